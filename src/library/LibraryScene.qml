import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tervoxa

// The documents saved on this device, grouped by product, with a search inside
// them that answers as the user types; a document opens in the reader over the
// list, at the page of its hit. Everything on it works offline.
Rectangle {
    id: screen
    anchors.fill: parent
    color: Theme.background

    LibrarySceneManager { id: manager }

    // On a tablet or a desktop window the list keeps a readable column in
    // the middle.
    ColumnLayout {
        id: header
        anchors { horizontalCenter: parent.horizontalCenter; top: parent.top }
        anchors.topMargin: navigation.topBarHeight + Theme.margin
        width: Math.min(parent.width - 2 * Theme.margin, Theme.contentMaxWidth)
        spacing: 8

        Text {
            objectName: "lblLibrary"
            Layout.fillWidth: true
            text: "On this device"
            color: Theme.primary
            font.pixelSize: Theme.fontHeading
            font.weight: Font.DemiBold
            wrapMode: Text.WordWrap
            Accessible.role: Accessible.Heading
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.touch
            radius: Theme.touch / 2
            color: Theme.surface
            border.color: search.activeFocus ? Theme.primary : Theme.divider

            TextField {
                id: search
                objectName: "ifLibrarySearch"
                anchors { fill: parent; leftMargin: 16; rightMargin: 16 }
                background: null
                font.pixelSize: Theme.fontBody
                color: Theme.text
                inputMethodHints: Qt.ImhNoPredictiveText
                Accessible.name: searchHint.text
                onTextChanged: manager.Search(text)
                Text {
                    id: searchHint
                    objectName: "lblLibrarySearchHint"
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                    leftPadding: search.leftPadding
                    text: "Search inside saved documents"
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    lineHeight: 0.9
                    color: Theme.mutedText
                    font: search.font
                    opacity: search.text.length === 0 && !search.preeditText ? 1 : 0
                }
            }
        }
    }

    ListView {
        id: list
        objectName: "lvLibrary"
        anchors { horizontalCenter: parent.horizontalCenter; top: header.bottom; bottom: parent.bottom }
        width: Math.min(parent.width, Theme.contentMaxWidth + 2 * Theme.margin)
        anchors.topMargin: Theme.spacing
        anchors.bottomMargin: navigation.bottomBarHeight
        clip: true
        model: manager.rows
        spacing: 6
        reuseItems: true
        ScrollIndicator.vertical: ScrollIndicator {}
        section.property: "group"
        section.delegate: Text {
            required property string section
            width: ListView.view.width
            leftPadding: Theme.margin
            rightPadding: Theme.margin
            topPadding: Theme.spacing
            bottomPadding: 2
            text: section
            visible: section !== ""
            height: visible ? implicitHeight : 0
            color: Theme.primary
            font.pixelSize: Theme.fontTitle
            font.weight: Font.DemiBold
            wrapMode: Text.WordWrap
            Accessible.role: Accessible.Heading
        }

        delegate: Item {
            id: row
            required property int index
            required property string title
            required property string detail
            required property string formulation
            required property bool firstOfFormulation
            required property bool outdated
            required property bool unsearchable
            required property string snippet
            width: ListView.view.width
            height: card.y + card.height

            Text {
                id: formulationLine
                x: Theme.margin
                width: parent.width - 2 * Theme.margin
                visible: row.firstOfFormulation && row.formulation !== ""
                height: visible ? implicitHeight + 4 : 0
                text: row.formulation
                color: Theme.mutedText
                font.pixelSize: Theme.fontSmall
                font.weight: Font.DemiBold
                wrapMode: Text.WordWrap
            }

            Button {
                id: card
                objectName: "btnLibraryDocument"
                x: Theme.margin
                y: formulationLine.height
                width: parent.width - 2 * Theme.margin
                height: column.implicitHeight + 20
                flat: true
                padding: 0
                Accessible.name: row.title
                onClicked: manager.OpenDocument(row.index) // qmllint disable unqualified
                contentItem: Item {}
                background: Rectangle {
                    radius: Theme.radius
                    color: card.down ? Theme.divider : Theme.surface
                    border.color: row.outdated ? "#ff6912" : Theme.divider
                }
                ColumnLayout {
                    id: column
                    x: 14
                    y: 10
                    width: card.width - 28
                    spacing: 3
                    Text {
                        Layout.fillWidth: true
                        text: row.title
                        color: Theme.text
                        font.pixelSize: Theme.fontBody
                        font.weight: Font.DemiBold
                        // Titles and details show whole: the card grows.
                        wrapMode: Text.WordWrap
                    }
                    Text {
                        Layout.fillWidth: true
                        text: row.detail
                        color: Theme.mutedText
                        font.pixelSize: Theme.fontSmall
                        wrapMode: Text.WordWrap
                    }
                    Text {
                        Layout.fillWidth: true
                        visible: row.snippet !== ""
                        text: row.snippet
                        textFormat: Text.StyledText
                        color: Theme.text
                        font.pixelSize: Theme.fontSmall
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        visible: row.outdated || row.unsearchable
                        spacing: 10
                        Text {
                            visible: row.outdated
                            text: "\u25CF " + manager.outdatedText // qmllint disable unqualified
                            color: "#ff6912"
                            font.pixelSize: Theme.fontSmall
                            font.weight: Font.DemiBold
                        }
                        Text {
                            visible: row.unsearchable
                            text: manager.unsearchableText // qmllint disable unqualified
                            color: Theme.mutedText
                            font.pixelSize: Theme.fontSmall
                            font.italic: true
                        }
                    }
                }
            }
        }
    }

    Text {
        objectName: "txtLibraryEmpty"
        anchors { left: parent.left; right: parent.right; top: header.bottom; margins: Theme.margin }
        anchors.topMargin: 2 * Theme.margin
        visible: text !== ""
        text: manager.emptyText
        color: Theme.mutedText
        font.pixelSize: Theme.fontBody
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }

    NavigationBar { id: navigation }

    // Made when the first document opens, so that the list opens without the
    // reader's weight; then kept, and closing it closes its document.
    Loader {
        id: reader
        anchors.fill: parent
        z: 60
        active: false
        sourceComponent: LibraryViewer { controller: manager } // qmllint disable unqualified
    }
    Connections {
        target: manager
        function onViewerChanged() {
            if (manager.viewerOpen)
                reader.active = true
        }
    }
}
