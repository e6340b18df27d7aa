import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tervoxa

// Case-study search: the query field, the number of hits and the page
// counter, then the results as cards; the next page loads when the list is
// scrolled to its end.
Rectangle {
    id: screen
    anchors.fill: parent
    color: Theme.background

    InputSearch { id: manager }

    component PageButton: Button {
        id: control
        property string glyph
        implicitWidth: Theme.touch
        implicitHeight: Theme.touch
        flat: true
        padding: 0
        contentItem: Text {
            text: control.glyph
            color: Theme.primary
            opacity: control.enabled ? 1 : 0.3
            font.pixelSize: 28
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: Theme.touch / 2
            color: control.down ? Theme.divider : "transparent"
        }
    }

    Rectangle {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        anchors.topMargin: navigation.topBarHeight
        height: headerColumn.implicitHeight + Theme.spacing
        color: Theme.surface

        ColumnLayout {
            id: headerColumn
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.margin }
            anchors.topMargin: Theme.spacing
            spacing: 8

            Text {
                objectName: "txtSearchQuery"
                Layout.fillWidth: true
                text: "Case study search"
                color: Theme.primary
                font.pixelSize: Theme.fontHeading - 2
                font.weight: Font.DemiBold
                // A long heading takes a second line rather than lose its end.
                wrapMode: Text.WordWrap
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.touch
                radius: Theme.touch / 2
                color: Theme.background
                border.color: input.activeFocus ? Theme.primary : Theme.divider
                border.width: input.activeFocus ? 2 : 1

                Item {
                    id: magnifier
                    anchors { left: parent.left; leftMargin: 14; verticalCenter: parent.verticalCenter }
                    width: 20
                    height: 20
                    Rectangle {
                        x: 0; y: 0
                        width: 14; height: 14
                        radius: 7
                        color: "transparent"
                        border.color: Theme.mutedText
                        border.width: 2
                    }
                    Rectangle {
                        x: 11; y: 14
                        width: 8; height: 2.5
                        radius: 1.2
                        rotation: 45
                        color: Theme.mutedText
                    }
                }
                TextField {
                    id: input
                    objectName: "SearchInput"
                    anchors { left: magnifier.right; right: parent.right; verticalCenter: parent.verticalCenter }
                    anchors.leftMargin: 6
                    anchors.rightMargin: 14
                    font.pixelSize: Theme.fontBody
                    color: Theme.text
                    background: null
                    topPadding: 0
                    bottomPadding: 0
                    inputMethodHints: Qt.ImhNoPredictiveText
                    Accessible.name: hint.text
                    onTextChanged: manager.ValueChangeCheck()

                    Text {
                        id: hint
                        objectName: "lblPAVOSearchHint"
                        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                        leftPadding: input.leftPadding
                        text: "Search by word or product number"
                        wrapMode: Text.WordWrap
                        maximumLineCount: 2
                        lineHeight: 0.9
                        opacity: input.text.length === 0 && !input.preeditText ? 1 : 0
                        color: Theme.mutedText
                        font: input.font
                    }
                }
            }

            // The pager goes under the number of hits where both do not fit.
            GridLayout {
                Layout.fillWidth: true
                columns: amount.implicitWidth + pager.implicitWidth + 4 > header.width - 2 * Theme.margin ? 1 : 2
                columnSpacing: 4
                rowSpacing: 0

                Text {
                    id: amount
                    objectName: "txtResultAmount"
                    Layout.fillWidth: true
                    color: Theme.mutedText
                    font.pixelSize: Theme.fontSmall
                    wrapMode: Text.WordWrap
                }
                // Shown once there is an answer to page through.
                RowLayout {
                    id: pager
                    objectName: "pnPager"
                    Layout.alignment: Qt.AlignRight
                    spacing: 4
                    PageButton {
                        objectName: "btnPrev"
                        glyph: "\u2039"
                        Accessible.name: prevName.text
                        onClicked: manager.GoToPrevResultPage()
                        Text { id: prevName; objectName: "lblPreviousPage"; opacity: 0; text: "Previous page" }
                    }
                    Rectangle {
                        Layout.preferredHeight: 28
                        Layout.preferredWidth: Math.max(56, pageText.implicitWidth + 20)
                        radius: 14
                        color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.08)
                        Text {
                            id: pageText
                            objectName: "txtResultPageAmount"
                            anchors.centerIn: parent
                            text: "0"
                            color: Theme.primary
                            font.pixelSize: Theme.fontSmall
                            font.weight: Font.DemiBold
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                    PageButton {
                        objectName: "btnNext"
                        glyph: "\u203a"
                        Accessible.name: nextName.text
                        onClicked: manager.GoToNextResultPage()
                        Text { id: nextName; objectName: "lblNextPage"; opacity: 0; text: "Next page" }
                    }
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
        objectName: "scrollRect"
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom }
        anchors.bottomMargin: navigation.bottomBarHeight
        contentHeight: body.implicitHeight + 2 * Theme.margin
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollIndicator.vertical: ScrollIndicator {}
        onContentYChanged: manager.OnDragScroll()

        ColumnLayout {
            id: body
            x: Theme.margin
            y: Theme.margin
            width: list.width - 2 * Theme.margin
            spacing: Theme.spacing

            Text {
                id: status
                objectName: "txtSearchStatus"
                Layout.fillWidth: true
                padding: Theme.spacing
                wrapMode: Text.WordWrap
                color: Theme.danger
                font.pixelSize: Theme.fontBody
                Rectangle {
                    anchors.fill: parent
                    z: -1
                    radius: Theme.radius
                    color: "#fdecea"
                    border.color: "#f5c2bd"
                }
            }

            // One column on phones, more on wider screens: a card's picture
            // is decoded at most 480 px wide.
            GridLayout {
                id: results
                objectName: "DataContainer"
                Layout.fillWidth: true
                columns: Theme.columnsFor(body.width, 340, 560)
                rowSpacing: Theme.spacing
                columnSpacing: Theme.spacing
            }

            Text {
                objectName: "lblPAVOSearchStart"
                visible: results.children.length === 0 && !manager.loading && input.text.length === 0 && !status.visible
                Layout.fillWidth: true
                Layout.topMargin: 40
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: "Find repairs like yours: type a word, an industry or a product number."
                color: Theme.mutedText
                font.pixelSize: Theme.fontBody
            }

            BusyIndicator {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 8
                running: manager.loading
                visible: running
                Material.accent: Theme.primary
                Accessible.name: loadingName.text
                Text { id: loadingName; objectName: "lblLoading"; opacity: 0; text: "Loading" }
            }
        }
    }

    NavigationBar { id: navigation }

    TemplateRef {
        objectName: "resultTemplate"
        PAVOResultItem {}
    }
    TemplateRef {
        objectName: "no_resultTemplate"
        PAVONoResultItem {}
    }

    ProjectsOverlay { scene: manager }
}
