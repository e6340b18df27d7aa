import QtQuick
import QtQuick.Controls
import Tervoxa

// One thumbnail of the gallery grid: the item's whole picture in the cell
// (a wider video still gets dark bands above and below), a play mark on videos. Made by the grid only while visible, so it is kept
// light: what only some tiles show is loaded only for them.
AbstractButton {
    id: tile
    // The GalleryItemManager shown; set by the grid.
    property GalleryItemManager item: null
    readonly property GridView grid: GridView.view as GridView
    width: grid ? grid.cellWidth : 120
    height: grid ? grid.cellHeight : 120
    Accessible.name: tile.item ? tile.item.accessibleName : ""
    onClicked: if (tile.item) tile.item.ShowItem()
    background: null

    Rectangle {
        anchors.fill: parent
        anchors.margins: 1
        color: tile.item && tile.item.isVideo ? "#1b2431" : "#e3e8ef"
        clip: true

        SpriteImage {
            id: picture
            objectName: "imGalleryItem"
            anchors.fill: parent
            fillMode: SpriteImage.PreserveAspectFit
            Component.onCompleted: if (tile.item) tile.item.attachView(picture)
        }
        Text {
            anchors.centerIn: parent
            visible: tile.item ? tile.item.isOther : false
            width: tile.width - 8
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: tile.item ? tile.item.extension : ""
            color: Theme.mutedText
            font.pixelSize: Theme.fontSmall
        }
        Loader {
            anchors.centerIn: parent
            active: tile.item ? tile.item.loading : false
            sourceComponent: BusyIndicator {
                implicitWidth: 32
                implicitHeight: 32
                running: true
            }
        }
        Loader {
            anchors.centerIn: parent
            active: tile.item ? tile.item.isVideo : false
            sourceComponent: Rectangle {
                width: 44
                height: 44
                radius: 22
                color: "#99000000"
                border.color: "white"
                border.width: 2
                Text {
                    anchors.centerIn: parent
                    anchors.horizontalCenterOffset: 2
                    text: "\u25B6"
                    color: "white"
                    font.pixelSize: 18
                }
            }
        }
        Rectangle {
            anchors.fill: parent
            visible: tile.down
            color: "#40ffffff"
        }
    }
}
