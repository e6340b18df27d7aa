import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tervoxa

// The gallery: a grid of thumbnails across the whole width between the
// navigation bar's two bars, the image viewer over all of it, and the video
// player's panel.
Rectangle {
    id: screen
    anchors.fill: parent
    color: Theme.background

    GallerySceneManager { id: manager }

    Text {
        id: title
        objectName: "lblGallery"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        anchors.topMargin: navigation.topBarHeight + Theme.spacing
        leftPadding: Theme.margin
        rightPadding: Theme.margin
        text: "Gallery"
        color: Theme.primary
        font.pixelSize: Theme.fontHeading
        font.weight: Font.DemiBold
        elide: Text.ElideRight
    }

    ListView {
        id: grid
        objectName: "DataContainer"
        anchors { left: parent.left; right: parent.right; top: title.bottom; bottom: parent.bottom }
        anchors.topMargin: Theme.spacing
        anchors.bottomMargin: navigation.bottomBarHeight
        leftMargin: 3
        rightMargin: 3
        // As many columns of about 180 px as fit (two on a phone), sharing the
        // width exactly, 2 px apart. The cells have the pictures' 3:2 and show
        // them whole: a square cut their sides, and the caption printed along
        // a picture's foot lost its first words. A cell is the picture's box,
        // whole pixels, so that a thumbnail decoded at its size is drawn as it
        // is, not scaled again.
        readonly property int gap: 2
        readonly property int columns: Math.max(2, Math.floor((width - 4) / 180))
        readonly property real cellWidth: Math.floor((width - 6 - gap * (columns - 1)) / columns)
        readonly property real cellHeight: Math.round(cellWidth * 2 / 3)
        spacing: gap
        clip: true
        cacheBuffer: Math.max(0, (cellHeight + gap) * 2)
        model: manager.items
        Binding { target: manager.items; property: "columns"; value: grid.columns }
        // A row of cells; the rows scrolled out are kept and given the rows
        // scrolled in, their cells with them.
        reuseItems: true
        delegate: CellRow {}
        ScrollIndicator.vertical: ScrollIndicator {}
        onAtYEndChanged: manager.GridMoved()
        onContentHeightChanged: manager.GridMoved()
    }

    // Why the grid is empty, in its middle.
    Text {
        objectName: "txtGalleryEmpty"
        visible: false
        anchors { left: grid.left; right: grid.right; verticalCenter: grid.verticalCenter }
        anchors.leftMargin: Theme.margin * 2
        anchors.rightMargin: Theme.margin * 2
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        color: Theme.mutedText
        font.pixelSize: Theme.fontBody
    }

    // The first page in the middle of the empty grid, later ones at its foot.
    BusyIndicator {
        objectName: "imGalleryLoading"
        anchors.horizontalCenter: grid.horizontalCenter
        y: grid.count === 0 ? grid.y + (grid.height - height) / 2 : grid.y + grid.height - height - Theme.spacing
        running: manager.loading
        visible: running
        Accessible.name: manager.loadingText
        Material.accent: Theme.primary
    }

    NavigationBar { id: navigation }

    // The full-size picture over the whole screen, bars included.
    Rectangle {
        objectName: "pnImageViewer"
        property var backButtons: "btnCloseImageViewer"
        anchors.fill: parent
        visible: false
        z: 50
        color: "#f0101418"

        MouseArea { anchors.fill: parent } // the grid below takes no taps

        SpriteImage {
            objectName: "imViwer"
            anchors.fill: parent
            anchors.margins: Theme.spacing
            anchors.topMargin: Theme.touch + 2 * Theme.spacing
            fillMode: SpriteImage.PreserveAspectFit
            Accessible.role: Accessible.Graphic
            Accessible.name: manager.viewerText
        }
        BusyIndicator {
            objectName: "imImageLoading"
            anchors.centerIn: parent
            running: visible
            Accessible.name: manager.loadingText
            Material.accent: "white"
        }
        Button {
            id: closeButton
            objectName: "btnCloseImageViewer"
            anchors { top: parent.top; right: parent.right; margins: Theme.spacing }
            height: Theme.touch
            flat: true
            Accessible.name: manager.closeText
            onClicked: manager.CloseImageViewer()
            contentItem: Row {
                spacing: 8
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: manager.closeText
                    color: "white"
                    font.pixelSize: Theme.fontBody
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "\u2715"
                    color: "white"
                    font.family: "DejaVu Sans"
                    font.pixelSize: 22
                }
            }
            background: Rectangle {
                implicitWidth: Theme.touch
                radius: Theme.touch / 2
                color: closeButton.down ? "#40ffffff" : "#20ffffff"
            }
        }
    }

    // The video player's panel; its controller lays it out and hides it.
    VideoPlayer {
        objectName: "pnVideoPlayer"
        visible: false
        z: 60
    }

    // A row of the grid: the items from `first` on, `filled` of them. It
    // and its cells read the grid they are made for.
    component CellRow: Row {
        required property int first
        required property int filled
        // qmllint disable unqualified
        // Sized by the grid, not by its cells: those past the last item are
        // hidden, and cells are handed their items one by one as a row is reused.
        width: grid.cellWidth * grid.columns + grid.gap * (grid.columns - 1)
        height: grid.cellHeight
        spacing: grid.gap
        Repeater {
            model: grid.columns
            delegate: itemTemplate.component
        }
        // qmllint enable unqualified
    }

    TemplateRef {
        id: itemTemplate
        objectName: "GalleryItemTemplate"
        GalleryTile {
            required property int index // the cell's column in its row
            readonly property var row: parent // its CellRow
            // qmllint disable unqualified
            width: grid.cellWidth
            height: grid.cellHeight
            item: row && index < row.filled ? manager.items.itemAt(row.first + index) : null
            // qmllint enable unqualified
        }
    }
}
