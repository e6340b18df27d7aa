import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tervoxa

// The full-screen loading overlay shown while a PDF is being saved; it takes
// every tap until the controller hides it.
Rectangle {
    id: root
    objectName: "LoadingScreen"
    anchors.fill: parent
    visible: false
    color: "#800b1a2b"

    MouseArea { anchors.fill: parent }

    Rectangle {
        anchors.centerIn: parent
        width: Math.max(160, caption.implicitWidth + 2 * Theme.margin)
        height: column.implicitHeight + 2 * Theme.margin
        radius: 14
        color: Theme.surface
        Accessible.role: Accessible.AlertMessage
        Accessible.name: caption.text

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
                objectName: "lblLoading"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Loading…"
                color: Theme.mutedText
                font.pixelSize: Theme.fontBody
            }
        }
    }
}
