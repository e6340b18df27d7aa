import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tervoxa

// Shown wherever the app waits (e.g. as "pnLoadingScreen"): dims the screen,
// takes its taps and spins until the controller hides it again.
Rectangle {
    id: root
    property alias text: caption.text
    anchors.fill: parent
    z: 90
    color: "#800b1a2b"

    MouseArea { anchors.fill: parent }

    Rectangle {
        anchors.centerIn: parent
        width: Math.max(148, caption.implicitWidth + 2 * Theme.margin)
        height: column.implicitHeight + 2 * Theme.margin
        radius: 14
        color: Theme.surface

        Column {
            id: column
            anchors.centerIn: parent
            spacing: Theme.spacing
            BusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                running: root.visible
                Material.accent: Theme.primary
            }
            Text {
                id: caption
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Loading…"
                color: Theme.mutedText
                font.pixelSize: Theme.fontBody
            }
        }
    }
}
