import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tervoxa

// One ticket of the list: its subject; a tap opens its conversation.
AbstractButton {
    id: row
    objectName: "btnTicket"
    Layout.fillWidth: true
    implicitHeight: Math.max(Theme.touch + 16, column.implicitHeight + 2 * Theme.spacing)
    Accessible.name: subject.text
    onClicked: manager.ShowDetails()

    TicketListItem { id: manager }

    background: Rectangle {
        radius: Theme.radius
        color: row.down ? Qt.darker(Theme.surface, 1.04) : Theme.surface
        border.color: Theme.divider
    }

    RowLayout {
        anchors { fill: parent; leftMargin: Theme.margin; rightMargin: Theme.spacing }
        spacing: Theme.spacing
        Rectangle {
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            radius: 20
            color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.1)
            Text {
                anchors.centerIn: parent
                text: "\u2709"
                color: Theme.primary
                font.family: "DejaVu Sans"
                font.pixelSize: 18
            }
        }
        ColumnLayout {
            id: column
            Layout.fillWidth: true
            spacing: 2
            Text {
                id: subject
                objectName: "txtSubject"
                Layout.fillWidth: true
                color: Theme.text
                font.pixelSize: Theme.fontBody + 1
                font.weight: Font.DemiBold
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
            Text {
                objectName: "txtDescription"
                Layout.fillWidth: true
                text: hint.text
                color: Theme.mutedText
                font.pixelSize: Theme.fontSmall
                elide: Text.ElideRight
            }
        }
        Text {
            text: "\u203a"
            color: Theme.primary
            font.pixelSize: 28
        }
    }
    // The row's second line, in the current language.
    LanguageText { id: hint; key: "lblReadConversation"; fallback: "Read the conversation" }
}
