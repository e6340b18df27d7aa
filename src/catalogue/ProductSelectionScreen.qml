import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tervoxa

// The products of one series: back control, series title and subtitle, then
// one card per product, between the navigation bar's two bars.
Rectangle {
    id: screen
    anchors.fill: parent
    color: Theme.background

    ProductSelectionSceneManager { id: manager }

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
            spacing: 2

            AbstractButton {
                id: back
                objectName: "btnBack"
                Layout.leftMargin: -8
                implicitHeight: Theme.touch
                implicitWidth: backRow.implicitWidth + 16
                onClicked: manager.GetBack()
                background: Rectangle {
                    radius: Theme.touch / 2
                    color: back.down ? Theme.divider : "transparent"
                }
                RowLayout {
                    id: backRow
                    anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
                    spacing: 6
                    Text { text: "\u2039"; color: Theme.primary; font.pixelSize: 30 }
                    Text {
                        objectName: "lblBack"
                        text: "Back"
                        color: Theme.primary
                        font.pixelSize: Theme.fontBody
                        font.weight: Font.Medium
                    }
                }
            }
            Text {
                objectName: "txtSeriesName"
                Layout.fillWidth: true
                color: Theme.primary
                font.pixelSize: Theme.fontHeading
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "txtSeriesSubtitle"
                Layout.fillWidth: true
                color: Theme.mutedText
                font.pixelSize: Theme.fontSmall
                wrapMode: Text.Wrap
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

            Text {
                objectName: "lblProducts"
                text: "Products"
                color: Theme.mutedText
                font.pixelSize: Theme.fontSmall
                font.weight: Font.DemiBold
                font.capitalization: Font.AllUppercase
                font.letterSpacing: 1
            }
            GridLayout {
                id: tiles
                objectName: "DataContainer"
                Layout.fillWidth: true
                // One column on phones, more on wider screens.
                columns: Theme.columnsFor(width, 340, 520)
                rowSpacing: Theme.spacing
                columnSpacing: Theme.spacing
            }
            Text {
                objectName: "lblNoRecordsFound"
                Layout.fillWidth: true
                Layout.topMargin: 24
                visible: tiles.children.length === 0
                text: "No products in this series yet."
                color: Theme.mutedText
                font.pixelSize: Theme.fontBody
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
        }
    }

    NavigationBar { id: navigation }

    TemplateRef {
        objectName: "TervoxaProductsIcon"
        ProductTile {}
    }
}
