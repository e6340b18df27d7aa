import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tervoxa

// The dialog panel of a screen: a card over a dimmed screen. Its controller
// plays the states "PanelIn" and "PanelOut"; the transitions animate the card
// and the dimming, and show or hide the whole panel around them.
Item {
    id: root
    objectName: "pnDialog"
    property var backButtons: ["btnCancel", "btnAccept"]
    anchors.fill: parent
    z: 100
    visible: false

    DialogPanel { id: panel }

    component DialogButton: Button {
        id: control
        property bool primary: true
        Layout.fillWidth: true
        Layout.preferredHeight: Theme.touch
        contentItem: Text {
            text: control.text
            color: control.primary ? "white" : Theme.primary
            font.pixelSize: Theme.fontBody
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: Theme.radius
            color: control.primary ? (control.down ? Theme.primaryLight : Theme.primary) : "transparent"
            border.color: Theme.primary
            border.width: control.primary ? 0 : 1
        }
    }

    Rectangle {
        id: scrim
        objectName: "dialogScrim"
        anchors.fill: parent
        color: "#8c0b1a2b"
        opacity: 0
        // Taps outside the card do nothing while the panel is shown.
        MouseArea { anchors.fill: parent }
    }

    Rectangle {
        id: card
        objectName: "dialogCard"
        width: Math.min(root.width - 2 * Theme.margin, 420)
        height: content.implicitHeight + 2 * Theme.margin
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.height
        opacity: 0
        radius: 14
        color: Theme.surface
        border.color: Theme.divider

        ColumnLayout {
            id: content
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.margin }
            spacing: Theme.margin

            Text {
                objectName: "txtWarning"
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                color: Theme.text
                font.pixelSize: Theme.fontBody + 1
                lineHeight: 1.15
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacing
                DialogButton {
                    objectName: "btnCancel"
                    text: panel.cancelText
                    Accessible.name: text
                    primary: false
                    onClicked: panel.Cancel()
                }
                DialogButton {
                    objectName: "btnConfirm"
                    text: panel.confirmText
                    Accessible.name: text
                    onClicked: panel.Confirm()
                }
                DialogButton {
                    objectName: "btnAccept"
                    text: panel.acceptText
                    Accessible.name: text
                    onClicked: panel.Confirm()
                }
            }
        }
    }

    states: [
        State {
            name: "PanelIn"
            PropertyChanges { target: root; visible: true }
            PropertyChanges { target: scrim; opacity: 1 }
            PropertyChanges { target: card; y: (root.height - card.height) / 2; opacity: 1 }
        },
        State {
            name: "PanelOut"
            PropertyChanges { target: root; visible: false }
            PropertyChanges { target: scrim; opacity: 0 }
            PropertyChanges { target: card; y: root.height; opacity: 0 }
        }
    ]

    transitions: [
        Transition {
            to: "PanelIn"
            SequentialAnimation {
                PropertyAction { target: root; property: "visible" }
                ParallelAnimation {
                    NumberAnimation { target: scrim; property: "opacity"; duration: 180 }
                    NumberAnimation { target: card; properties: "y,opacity"; duration: 260; easing.type: Easing.OutCubic }
                }
            }
        },
        Transition {
            to: "PanelOut"
            SequentialAnimation {
                ParallelAnimation {
                    NumberAnimation { target: scrim; property: "opacity"; duration: 180 }
                    NumberAnimation { target: card; properties: "y,opacity"; duration: 200; easing.type: Easing.InCubic }
                }
                PropertyAction { target: root; property: "visible" }
            }
        }
    ]
}
