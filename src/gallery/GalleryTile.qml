import QtQuick
import QtQuick.Controls
import Tervoxa

// One thumbnail of the gallery grid: the item's whole picture in the cell
// (a wider video still gets dark bands above and below), a play mark on
// videos. Made by the grid only while its row is near the view and reused as
// it scrolls, so it is kept light: what only some tiles show is loaded only
// for them.
AbstractButton {
    id: tile
    // The GalleryItemManager shown, set by the grid; none in the cells past
    // the last item.
    property GalleryItemManager item: null
    visible: item !== null
    Accessible.name: tile.item ? tile.item.accessibleName : ""
    onClicked: if (tile.item) tile.item.ShowItem()
    // A reused cell is given another item.
    onItemChanged: if (tile.item && picture) tile.item.attachView(picture)
    background: null

    Rectangle {
        anchors.fill: parent
        color: tile.item && tile.item.isVideo ? "#1b2431" : "#e3e8ef"
        clip: true
        // Pressed, the tile lightens over the screen's light background.
        opacity: tile.down ? 0.75 : 1

        SpriteImage {
            id: picture
            objectName: "imGalleryItem"
            anchors.fill: parent
            fillMode: SpriteImage.PreserveAspectFit
            Component.onCompleted: if (tile.item) tile.item.attachView(picture)
        }
        // What only some tiles show is made only for them, and a cell given
        // another item as the grid scrolls lays out no text it does not show:
        // the mark of a video or of another kind of file, the title of a tile
        // without a picture.
        Loader {
            anchors.fill: parent
            active: tile.item ? tile.item.isVideo || tile.item.isOther : false
            sourceComponent: tile.item && tile.item.isVideo ? playMark : fileMark
        }
        Loader {
            anchors.fill: parent
            active: tile.item ? !tile.item.hasThumbnail && tile.item.title !== "" : false
            sourceComponent: Item {
                // A file's title under its mark, a video's along the foot.
                // qmllint disable unqualified
                // (Made inside this tile, so it reads the tile it is made for.)
                Text {
                    objectName: "txtGalleryTitle"
                    anchors { left: parent.left; right: parent.right; margins: 6 }
                    anchors.top: tile.item && tile.item.isOther ? parent.verticalCenter : undefined
                    anchors.topMargin: 4
                    anchors.bottom: tile.item && tile.item.isOther ? undefined : parent.bottom
                    anchors.bottomMargin: 6
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    text: tile.item ? tile.item.title : ""
                    color: tile.item && tile.item.isVideo ? "white" : Theme.text
                    font.pixelSize: Theme.fontSmall
                }
                // qmllint enable unqualified
            }
        }
        // A still mark while the picture loads: a spinner in every cell kept
        // the whole grid animating while it scrolled.
        Loader {
            anchors.centerIn: parent
            active: tile.item ? tile.item.loading : false
            sourceComponent: Text {
                text: "TERVOXA"
                color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.3)
                font.pixelSize: Theme.fontSmall
                font.weight: Font.Bold
                font.letterSpacing: 1
            }
        }
    }

    Component {
        id: fileMark
        Item {
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.verticalCenter
                width: 24
                height: 30
                radius: 2
                color: "white"
                border.color: Theme.mutedText
                border.width: 2
                Column {
                    anchors.centerIn: parent
                    spacing: 4
                    Repeater {
                        model: 3
                        Rectangle { width: 12; height: 2; color: Theme.mutedText }
                    }
                }
            }
        }
    }
    Component {
        id: playMark
        Item {
            Rectangle {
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
        }
    }
}
