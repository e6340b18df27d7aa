import QtQuick
import QtQuick.Layouts
import Tervoxa

// One conversation entry: the user's on the right in the brand colour, the
// help desk's on the left in white, each with who wrote it.
Item {
    id: entry
    property bool mine: false
    Layout.fillWidth: true
    Layout.minimumHeight: 56 + manager.heightRaise
    implicitHeight: Math.max(bubble.height, Layout.minimumHeight)

    CommentListItem { id: manager }

    Rectangle {
        id: portraitFrame
        visible: !entry.mine
        anchors { left: parent.left; top: parent.top }
        width: 34
        height: 34
        radius: 17
        color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.12)
        // The writer's initial; the portrait, when one is set, covers it.
        Text {
            anchors.centerIn: parent
            text: /^[A-Za-z\u00C0-\uFFFF]/.test(author.text) ? author.text.charAt(0).toUpperCase() : "\u2022"
            color: Theme.primary
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }
        SpriteImage {
            objectName: "imPortrait"
            anchors.fill: parent
        }
    }

    Rectangle {
        id: bubble
        readonly property real widest: entry.width * 0.82
        x: entry.mine ? entry.width - width : portraitFrame.width + 8
        width: Math.min(widest, Math.max(author.implicitWidth, body.implicitWidth, status.implicitWidth) + 24)
        height: bubbleColumn.implicitHeight + 18
        radius: 14
        color: entry.mine ? Theme.primary : Theme.surface
        border.color: entry.mine ? Theme.primary : Theme.divider

        Column {
            id: bubbleColumn
            x: 12
            y: 9
            width: bubble.width - 24
            spacing: 4
            RichText {
                id: author
                objectName: "txtUserData"
                width: Math.min(implicitWidth, bubble.widest - 24)
                color: entry.mine ? "#d6e4f5" : Theme.primary
                font.pixelSize: Theme.fontSmall - 1
                font.weight: Font.DemiBold
            }
            RichText {
                id: body
                objectName: "txtCommentText"
                width: Math.min(implicitWidth, bubble.widest - 24)
                color: entry.mine ? "white" : Theme.text
                font.pixelSize: Theme.fontBody
            }
            // "Sent" under a comment the user has just sent.
            Text {
                id: status
                objectName: "txtCommentStatus"
                visible: text !== ""
                anchors.right: parent.right
                color: entry.mine ? "#d6e4f5" : Theme.mutedText
                font.pixelSize: Theme.fontSmall - 2
                textFormat: Text.PlainText
            }
        }
    }
}
