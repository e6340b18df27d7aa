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
    implicitHeight: Math.max(frame.height, name.implicitHeight, chevron.implicitHeight) + 2 * Theme.spacing
    onClicked: manager.ShowProduct()

    ProductIconManager { id: manager }

    background: Rectangle {
        radius: Theme.radius
        color: tile.down ? Qt.darker(Theme.surface, 1.04) : Theme.surface
        border.color: Theme.divider
    }

    // Placed by anchors, not a row layout: picture, name and arrow keep their
    // places without a layout pass of their own.
    Rectangle {
        id: frame
        anchors { left: parent.left; leftMargin: Theme.spacing; verticalCenter: parent.verticalCenter }
        width: 84
        height: 84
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
        id: name
        objectName: "txtProductName"
        anchors { left: frame.right; right: chevron.left; leftMargin: Theme.spacing; rightMargin: Theme.spacing }
        // Centred on whole pixels, as a layout places them.
        y: Math.round((parent.height - height) / 2)
        color: Theme.text
        font.pixelSize: Theme.fontBody + 1
        font.weight: Font.DemiBold
        // Whole, on as many lines as it takes; a word longer than the
        // line ("Высокотемпературная") breaks inside rather than run out.
        wrapMode: Text.Wrap
    }
    Text {
        id: chevron
        anchors { right: parent.right; rightMargin: Theme.spacing }
        width: Math.ceil(implicitWidth)
        y: Math.round((parent.height - height) / 2)
        text: "\u203a"
        color: Theme.primary
        font.pixelSize: 28
    }
}
