import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tervoxa

// A product card: the product thumbnail beside the product name.
AbstractButton {
    id: tile
    objectName: "btnProduct"
    Layout.fillWidth: true
    // Cards side by side on wider screens end level, whatever their pictures and names.
    Layout.fillHeight: true
    implicitWidth: 360
    implicitHeight: row.implicitHeight + 2 * Theme.spacing
    onClicked: manager.ShowProduct()

    ProductIconManager { id: manager }

    background: Rectangle {
        radius: Theme.radius
        color: tile.down ? Qt.darker(Theme.surface, 1.04) : Theme.surface
        border.color: Theme.divider
    }

    RowLayout {
        id: row
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: Theme.spacing }
        spacing: Theme.spacing

        Rectangle {
            Layout.preferredWidth: 84
            Layout.preferredHeight: 84
            radius: Theme.radius - 2
            color: "white"
            border.color: Theme.divider
            clip: true
            Text {
                anchors.centerIn: parent
                // The mark stands in for the picture until it is shown, loading
                // or not: one still item rather than a spinner in every tile.
                visible: !picture.hasPicture
                text: "TERVOXA"
                color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.3)
                font.pixelSize: 10
                font.weight: Font.Bold
                font.letterSpacing: 1
            }
            SpriteImage {
                id: picture
                objectName: "imThumbnail"
                anchors.fill: parent
                anchors.margins: 4
                fillMode: SpriteImage.PreserveAspectFit
            }
        }
        Text {
            objectName: "txtProductName"
            Layout.fillWidth: true
            color: Theme.text
            font.pixelSize: Theme.fontBody + 1
            font.weight: Font.DemiBold
            // Whole, on as many lines as it takes; a word longer than the
            // line ("Высокотемпературная") breaks inside rather than run out.
            wrapMode: Text.Wrap
        }
        Text {
            text: "\u203a"
            color: Theme.primary
            font.pixelSize: 28
        }
    }
}
