import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tervoxa

// Product search: a field for the text, the text searched for, then one card
// per matching product, between the navigation bar's two bars.
Rectangle {
    id: screen
    anchors.fill: parent
    color: Theme.background

    SearchManager { id: manager }

    Rectangle {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        anchors.topMargin: navigation.topBarHeight
        height: headerColumn.implicitHeight + Theme.margin
        color: Theme.surface

        ColumnLayout {
            id: headerColumn
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.margin }
            anchors.topMargin: 4
            spacing: 6

            AbstractButton {
                id: home
                objectName: "btnGoHome"
                Layout.leftMargin: -8
                implicitHeight: Theme.touch
                implicitWidth: homeRow.implicitWidth + 16
                Accessible.name: homeCaption.text
                onClicked: manager.GoHome()
                background: Rectangle {
                    radius: Theme.touch / 2
                    color: home.down ? Theme.divider : "transparent"
                }
                RowLayout {
                    id: homeRow
                    anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
                    spacing: 6
                    Text { text: "\u2039"; color: Theme.primary; font.pixelSize: 30 }
                    Text {
                        id: homeCaption
                        objectName: "lblBackToCatalogue"
                        text: "Catalogue"
                        color: Theme.primary
                        font.pixelSize: Theme.fontBody
                        font.weight: Font.Medium
                    }
                }
            }
            Text {
                objectName: "lblProductSearch"
                Layout.fillWidth: true
                text: "Product search"
                color: Theme.primary
                font.pixelSize: Theme.fontHeading
                font.weight: Font.DemiBold
                wrapMode: Text.WordWrap
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.touch
                radius: Theme.touch / 2
                color: Theme.background
                border.color: input.activeFocus ? Theme.primary : Theme.divider

                TextField {
                    id: input
                    objectName: "ChatInput"
                    anchors { fill: parent; leftMargin: 18; rightMargin: 18 }
                    font.pixelSize: Theme.fontBody
                    color: Theme.text
                    background: null
                    topPadding: 0
                    bottomPadding: 0
                    verticalAlignment: TextInput.AlignVCenter
                    inputMethodHints: Qt.ImhNoPredictiveText
                    Accessible.name: hint.text
                    // Only what the user types restarts the pause, not a text set by the screen.
                    onTextEdited: manager.SearchText()

                    Text {
                        id: hint
                        objectName: "lblSearchHint"
                        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                        leftPadding: input.leftPadding
                        text: "Type at least 3 characters"
                        elide: Text.ElideRight
                        opacity: input.text.length === 0 && !input.preeditText ? 1 : 0
                        color: Theme.mutedText
                        font: input.font
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                // Faded, not hidden, so that a language change reaches its caption.
                opacity: searched.text.length > 0 ? 1 : 0
                Text {
                    objectName: "lblResultsFor"
                    text: "Results for"
                    color: Theme.mutedText
                    font.pixelSize: Theme.fontSmall
                }
                Text {
                    id: searched
                    objectName: "txtSearchText"
                    Layout.fillWidth: true
                    color: Theme.text
                    font.pixelSize: Theme.fontSmall
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
            }
        }
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 1
            color: Theme.divider
        }
    }

    Flickable {
        id: list
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom }
        anchors.bottomMargin: navigation.bottomBarHeight
        contentHeight: body.implicitHeight + 2 * Theme.margin
        clip: true
        ScrollIndicator.vertical: ScrollIndicator {}

        ColumnLayout {
            id: body
            x: Theme.margin
            y: Theme.margin
            width: list.width - 2 * Theme.margin
            spacing: Theme.spacing

            GridLayout {
                id: results
                objectName: "DataContainer"
                Layout.fillWidth: true
                // One column on phones, more on wider screens.
                columns: Theme.columnsFor(width, 340, 520)
                rowSpacing: Theme.spacing
                columnSpacing: Theme.spacing
            }
            Text {
                objectName: "lblNoSearchResults"
                Layout.fillWidth: true
                Layout.topMargin: 24
                visible: manager.searched && manager.resultCount === 0
                text: "No products match this text."
                color: Theme.mutedText
                font.pixelSize: Theme.fontBody
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
            // The same words inside the documents saved on this device, offline too.
            Button {
                id: searchSaved
                objectName: "btnSearchSavedDocuments"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 8
                // No wider than the screen: a long caption takes two lines.
                Layout.preferredWidth: Math.min(implicitWidth, body.width)
                visible: manager.searched
                flat: true
                padding: 0
                topInset: 0
                bottomInset: 0
                implicitHeight: Math.max(Theme.touch, searchSavedCaption.implicitHeight + 12)
                Accessible.name: searchSavedCaption.text
                onClicked: manager.SearchSavedDocuments()
                // The caption's id gives the accessible name its translated text.
                contentItem: Text { // qmllint disable deferred-property-id
                    id: searchSavedCaption
                    objectName: "lblSearchSavedDocuments"
                    text: "Search inside saved documents"
                    color: Theme.primary
                    font.pixelSize: Theme.fontBody
                    font.weight: Font.DemiBold
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.WordWrap
                    leftPadding: 16
                    rightPadding: 16
                }
                background: Rectangle {
                    radius: Theme.touch / 2
                    color: searchSaved.down ? Theme.divider : "transparent"
                    border.color: Theme.primary
                    implicitWidth: searchSavedCaption.implicitWidth
                }
            }
        }
    }

    NavigationBar { id: navigation }

    LoadingIndicator {
        objectName: "LoadingScreen"
        visible: false
    }

    TemplateRef {
        objectName: "SearchResultTemplate"
        SearchResultItem {}
    }
}
