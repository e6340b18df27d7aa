import QtQuick
import Tervoxa

// One picture of the product page's image strip.
Rectangle {
    implicitWidth: 260
    implicitHeight: 195
    radius: Theme.radius
    color: "white"
    border.color: Theme.divider
    clip: true
    Accessible.role: Accessible.Graphic
    Accessible.name: "Product picture"

    ProductGalleryItem { id: controller }

    Text {
        anchors.centerIn: parent
        visible: !picture.hasPicture
        text: "TERVOXA"
        color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.25)
        font.pixelSize: 14
        font.weight: Font.Bold
        font.letterSpacing: 2
    }
    SpriteImage {
        id: picture
        objectName: "imProductImage"
        anchors.fill: parent
        anchors.margins: 6
        fillMode: SpriteImage.PreserveAspectFit
    }
}
