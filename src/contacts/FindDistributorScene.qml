import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tervoxa

// The distributor finder: the state of the location search and a control to
// search again on top, then one card per distributor.
Rectangle {
    id: screen
    anchors.fill: parent
    color: Theme.background

    FindDistributor { id: manager }

    Flickable {
        id: list
        anchors.fill: parent
        anchors.topMargin: navigation.topBarHeight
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
                objectName: "lblFindDistributor"
                Layout.fillWidth: true
                text: "Find a distributor"
                color: Theme.primary
                font.pixelSize: Theme.fontHeading
                font.weight: Font.DemiBold
                wrapMode: Text.WordWrap
            }
            Text {
                objectName: "lblDistributorsNearYou"
                Layout.fillWidth: true
                text: "Distributors near your position, the nearest first."
                color: Theme.mutedText
                font.pixelSize: Theme.fontSmall + 1
                wrapMode: Text.WordWrap
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: statusRow.implicitHeight + 16
                radius: Theme.radius
                color: Theme.surface
                border.color: Theme.divider
                // The button goes under the location line on the narrowest
                // phones, so that the line is read whole.
                GridLayout {
                    id: statusRow
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 8 }
                    readonly property bool stacked: again.implicitWidth + 220 > body.width - 16
                    columns: stacked ? 2 : 3
                    columnSpacing: 8
                    rowSpacing: 8
                    Text {
                        text: "\u25CE"
                        color: Theme.primary
                        font.family: "DejaVu Sans"
                        font.pixelSize: 20
                        Layout.leftMargin: 4
                    }
                    Text {
                        objectName: "MyLocation"
                        Layout.fillWidth: true
                        color: Theme.mutedText
                        font.pixelSize: Theme.fontSmall
                        wrapMode: Text.Wrap
                    }
                    Button {
                        id: again
                        objectName: "btnSearchAgain"
                        Layout.columnSpan: statusRow.stacked ? 2 : 1
                        Layout.alignment: Qt.AlignRight
                        implicitHeight: Theme.touch
                        Accessible.name: againCaption.text
                        onClicked: manager.GetMyLocation()
                        implicitWidth: againCaption.implicitWidth + 24
                        contentItem: Item {}
                        Text {
                            id: againCaption
                            objectName: "lblSearchAgain"
                            anchors.centerIn: parent
                            text: "Search again"
                            color: "white"
                            font.pixelSize: Theme.fontSmall + 1
                            font.weight: Font.DemiBold
                        }
                        background: Rectangle {
                            radius: Theme.radius
                            color: again.down ? Theme.primaryLight : Theme.primary
                        }
                    }
                }
            }
            Text {
                objectName: "txtSavedList"
                Layout.fillWidth: true
                visible: false
                color: "#8a5a00"
                font.pixelSize: Theme.fontSmall
                wrapMode: Text.WordWrap
            }
            Text {
                objectName: "txtDistributorsEmpty"
                Layout.fillWidth: true
                Layout.topMargin: Theme.margin
                visible: false
                horizontalAlignment: Text.AlignHCenter
                color: Theme.mutedText
                font.pixelSize: Theme.fontBody
                wrapMode: Text.WordWrap
            }
            GridLayout {
                id: cards
                objectName: "DataContainer"
                Layout.fillWidth: true
                columns: Theme.columnsFor(width, 340, 520)
                rowSpacing: Theme.spacing
                columnSpacing: Theme.spacing
            }
        }
    }

    // Covers the list while a search runs; the bars stay usable.
    Item {
        anchors.fill: parent
        anchors.topMargin: navigation.topBarHeight
        anchors.bottomMargin: navigation.bottomBarHeight
        LoadingIndicator {
            objectName: "pnLoadingScreen"
            visible: false
        }
    }

    NavigationBar { id: navigation }

    TemplateRef {
        objectName: "DistributorInfoTemplate"
        DistributorCard {}
    }
}
