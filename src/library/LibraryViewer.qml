import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
// The module's own style is defined once per control style, which the linter takes for two types.
import QtQuick.Pdf // qmllint disable import
import Tervoxa

// The reader of a saved document: every page, scrolled to the page of the hit
// with the words marked; pinch or Ctrl and the wheel zoom. Back closes it.
Rectangle {
    id: viewer
    objectName: "pnLibraryViewer"
    property var backButtons: "btnLibraryViewerBack"
    // Loaded alone (the layout check), it has no controller and stays hidden.
    property LibrarySceneManager controller
    visible: controller !== null && controller.viewerOpen
    color: "#eef1f5"
    focus: visible
    Keys.onBackPressed: if (controller) controller.CloseViewer()
    Keys.onEscapePressed: if (controller) controller.CloseViewer()

    MouseArea { anchors.fill: parent } // the list below takes no taps

    component BarButton: Button {
        id: control
        property string glyph
        property string caption
        flat: true
        implicitHeight: Theme.touch
        Accessible.name: caption
        contentItem: Row {
            spacing: 6
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: control.glyph
                color: "white"
                font.family: "DejaVu Sans"
                font.pixelSize: 18
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: control.caption
                color: "white"
                font.pixelSize: Theme.fontSmall
                font.weight: Font.DemiBold
                visible: text !== ""
            }
        }
        background: Rectangle {
            radius: Theme.radius
            color: control.down ? Theme.primaryLight : "transparent"
        }
    }

    Rectangle {
        id: bar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 64
        color: Theme.primary
        RowLayout {
            anchors { fill: parent; leftMargin: 4; rightMargin: 8 }
            spacing: 2
            BarButton {
                objectName: "btnLibraryViewerBack"
                glyph: "\u2190"
                caption: backText.text
                onClicked: viewer.controller.CloseViewer()
                LanguageText { id: backText; key: "lblLibraryBack"; fallback: "Back" }
            }
            Text {
                objectName: "txtLibraryViewerTitle"
                Layout.fillWidth: true
                text: viewer.controller ? viewer.controller.viewerTitle : ""
                color: "white"
                font.pixelSize: Theme.fontBody
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            BarButton {
                objectName: "btnLibraryOpenElsewhere"
                glyph: "\u2197"
                caption: viewer.width < 520 ? "" : openText.text
                Accessible.name: openText.text
                onClicked: viewer.controller.OpenInAnotherApp()
                LanguageText { id: openText; key: "lblLibraryOpenElsewhere"; fallback: "Open in another app" }
            }
            BarButton {
                objectName: "btnLibraryShare"
                glyph: "\u21EA"
                caption: viewer.width < 520 ? "" : shareText.text
                Accessible.name: shareText.text
                onClicked: viewer.controller.ShareDocument()
                LanguageText { id: shareText; key: "lblLibraryShare"; fallback: "Share" }
            }
        }
    }

    PdfDocument {
        id: document
        objectName: "pdfLibraryDocument"
        source: viewer.controller ? viewer.controller.viewerSource : ""
        // The hit's page once the pages are known and laid out.
        onStatusChanged: if (status === PdfDocument.Ready) laidOut.start()
    }
    Timer {
        id: laidOut
        interval: 0
        onTriggered: pages.showHit()
    }

    PdfMultiPageView {
        id: pages
        objectName: "pdfLibraryPages"
        anchors { left: parent.left; right: parent.right; top: bar.bottom; bottom: parent.bottom }
        document: document
        // The words are looked for once the pages are known: a search begun
        // while the document loads finds nothing and is not started again.
        function showHit() {
            pages.scaleToWidth(pages.width - 24, pages.height)
            pages.goToPage(viewer.controller.viewerPage)
            pages.searchString = ""
            pages.searchString = viewer.controller.viewerWords
            centring.start()
        }
        // The view puts each page in the middle of a cell wider than itself
        // (by its scroll bar, and by the page's width at the scale before
        // the fit until it lays out again): laid out anew and scrolled to the
        // cell's middle, the page is in the middle of the reader.
        function centre() {
            for (let i = 0; i < pages.children.length; ++i) {
                const child = pages.children[i]
                if (child.forceLayout === undefined) // the table of pages only
                    continue
                child.forceLayout()
                const middle = child.x + child.contentWidth / 2 - pages.width / 2
                child.contentX = Math.max(0, Math.min(middle, child.contentWidth - child.width))
            }
        }
        // A turned phone or a resized window fits the page to the new width.
        onWidthChanged: if (document.status === PdfDocument.Ready && viewer.visible) refitting.start()
    }
    // Both once the view has taken in what changed.
    Timer {
        id: centring
        interval: 0
        onTriggered: pages.centre()
    }
    Timer {
        id: refitting
        interval: 0
        onTriggered: {
            pages.scaleToWidth(pages.width - 24, pages.height)
            centring.start()
        }
    }
    // The jump to the words found may scroll sideways: the page comes back to the middle.
    Connections {
        target: pages.searchModel
        function onCurrentResultChanged() { centring.start() }
    }

    // Ctrl and the wheel zoom about the pages; the wheel alone scrolls them.
    Item {
        anchors.fill: pages
        WheelHandler {
            acceptedModifiers: Qt.ControlModifier
            target: null
            onWheel: (event) => {
                const factor = event.angleDelta.y > 0 ? 1.15 : 1 / 1.15
                pages.renderScale = Math.max(0.25, Math.min(8, pages.renderScale * factor))
            }
        }
    }

    Connections {
        target: viewer.controller
        function onViewerChanged() {
            if (viewer.controller && viewer.controller.viewerOpen && document.status === PdfDocument.Ready)
                pages.showHit()
        }
    }
}
