import QtQuick
import QtQuick.Controls
import Tervoxa

// One thumbnail of the gallery grid: the item's picture filling the cell, a
// play mark on videos. Made by the grid only while visible.
AbstractButton {
    id: tile
    // The GalleryItemManager shown; set by the grid.
    property QtObject item: null
    width: GridView.view ? GridView.view.cellWidth : 120
    height: GridView.view ? GridView.view.cellHeight : 120
    Accessible.name: tile.item ? tile.item.accessibleName : ""
    onClicked: if (tile.item) tile.item.ShowItem()

    Rectangle {
        anchors.fill: parent
        anchors.margins: 1
        color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.08)
        clip: true

        SpriteImage {
            id: picture
            objectName: "imGalleryItem"
            anchors.fill: parent
            fillMode: SpriteImage.PreserveAspectCrop
            Component.onCompleted: if (tile.item) tile.item.attachView(picture)
        }
        Text {
            visible: tile.item ? tile.item.isOther : false
            anchors.centerIn: parent
            width: parent.width - 8
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: tile.item ? tile.item.extension : ""
            color: Theme.mutedText
            font.pixelSize: Theme.fontSmall
        }
        BusyIndicator {
            anchors.centerIn: parent
            implicitWidth: 32
            implicitHeight: 32
            running: tile.item ? tile.item.loading : false
            visible: running
        }
        Rectangle {
            visible: tile.item ? tile.item.isVideo : false
            anchors.centerIn: parent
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
        Rectangle {
            anchors.fill: parent
            color: "white"
            opacity: tile.down ? 0.25 : 0
        }
    }
    background: Rectangle { color: Theme.background }
}
