import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tervoxa

// The conversation of one ticket: back control and subject, the entries as
// bubbles (the user's on the right, the help desk's on the left), and a field
// to add a comment.
Rectangle {
    id: view
    property var backButtons: "btnCloseConversation"
    anchors.fill: parent
    color: Theme.background

    TicketConversationManager { id: conv }

    Rectangle {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: headerRow.implicitHeight + 8
        color: Theme.surface
        RowLayout {
            id: headerRow
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 8 }
            spacing: 4
            Button {
                id: back
                objectName: "btnCloseConversation"
                flat: true
                implicitWidth: Theme.touch
                implicitHeight: Theme.touch
                Accessible.name: backCaption.text
                onClicked: conv.Close()
                contentItem: Item {}
                Text {
                    anchors.centerIn: parent
                    text: "\u2039"
                    color: Theme.primary
                    font.pixelSize: 32
                }
                background: Rectangle {
                    radius: Theme.touch / 2
                    color: back.down ? Theme.divider : "transparent"
                }
                LanguageText { id: backCaption; key: "lblBackToTickets"; fallback: "Back to my tickets" }
            }
            Text {
                objectName: "txtTicketTitle"
                Layout.fillWidth: true
                color: Theme.text
                font.pixelSize: Theme.fontTitle - 1
                font.weight: Font.DemiBold
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
        }
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 1
            color: Theme.divider
        }
    }

    Flickable {
        id: entries
        objectName: "svConversation"
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: composer.top }
        contentHeight: column.implicitHeight + 2 * Theme.spacing
        clip: true
        // Set by the controller when the entries are filled and after a
        // comment went out: the newest entry stays in sight while the
        // entries arrive and settle, until the user scrolls.
        property bool keepAtEnd: false
        function showEnd() {
            if (keepAtEnd)
                contentY = originY + Math.max(0, contentHeight - height)
        }
        onKeepAtEndChanged: showEnd()
        onContentHeightChanged: showEnd()
        onHeightChanged: showEnd()
        onMovementStarted: keepAtEnd = false
        ScrollIndicator.vertical: ScrollIndicator {}
        ColumnLayout {
            id: column
            objectName: "DataContainer"
            x: Theme.spacing
            y: Theme.spacing
            width: entries.width - 2 * Theme.spacing
            spacing: 10
        }
    }

    Rectangle {
        id: composer
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: composerColumn.implicitHeight + 16
        color: Theme.surface
        Rectangle {
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: 1
            color: Theme.divider
        }
        ColumnLayout {
            id: composerColumn
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: Theme.spacing }
            spacing: 6
            Text {
                objectName: "txtConversationMessage"
                Layout.fillWidth: true
                visible: false
                color: Theme.mutedText
                font.pixelSize: Theme.fontSmall
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                TextField {
                    id: field
                    objectName: "txtCommentText"
                    Layout.fillWidth: true
                    Accessible.name: hintText.text
                    // The hint is a label of its own so that it is translated.
                    Text {
                        id: hintText
                        objectName: "lblAddComment"
                        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                        leftPadding: field.leftPadding
                        text: "Add a comment"
                        elide: Text.ElideRight
                        opacity: field.text.length === 0 && !field.preeditText ? 1 : 0
                        color: Theme.mutedText
                        font: field.font
                    }
                }
                Button {
                    id: send
                    objectName: "btnSend"
                    implicitWidth: Theme.touch
                    implicitHeight: Theme.touch
                    Accessible.name: sendCaption.text
                    onClicked: conv.AddComment()
                    contentItem: Item {}
                    Text {
                        anchors.centerIn: parent
                        text: "\u27A4"
                        color: "white"
                        opacity: send.enabled ? 1 : 0.5
                        font.family: "DejaVu Sans"
                        font.pixelSize: 20
                    }
                    background: Rectangle {
                        radius: Theme.touch / 2
                        color: send.down ? Theme.primaryLight : Theme.primary
                    }
                    LanguageText { id: sendCaption; key: "lblSend"; fallback: "Send" }
                }
            }
        }
    }

    TemplateRef {
        objectName: "userCommentTemplate"
        CommentBubble { mine: true }
    }
    TemplateRef {
        objectName: "agentCommentTemplate"
        CommentBubble { mine: false }
    }
}
