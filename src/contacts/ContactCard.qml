import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tervoxa

// One office: name, address, then its telephone and e-mail as tappable rows
// and the fax number.
Rectangle {
    id: card
    Layout.fillWidth: true
    Layout.fillHeight: true
    implicitWidth: 360
    implicitHeight: column.implicitHeight + 2 * Theme.margin
    radius: Theme.radius
    color: Theme.surface
    border.color: Theme.divider

    ContactInfoManager { id: manager }

    component LinkRow: AbstractButton {
        id: row
        property string glyph
        property alias value: valueText.text
        property alias valueName: valueText.objectName
        Layout.fillWidth: true
        implicitHeight: Math.max(Theme.touch, valueText.implicitHeight + 8)
        visible: valueText.text !== ""
        Accessible.role: Accessible.Link
        background: Rectangle {
            radius: Theme.radius - 4
            color: row.down ? Theme.background : "transparent"
        }
        contentItem: Item {}
        RowLayout {
            anchors.fill: parent
            spacing: 10
            Rectangle {
                Layout.preferredWidth: 34
                Layout.preferredHeight: 34
                radius: 17
                color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.1)
                Text {
                    anchors.centerIn: parent
                    text: row.glyph
                    color: Theme.primary
                    font.family: "DejaVu Sans"
                    font.pixelSize: 16
                }
            }
            Text {
                id: valueText
                textFormat: Text.PlainText
                Layout.fillWidth: true
                color: Theme.primary
                font.pixelSize: Theme.fontBody
                font.weight: Font.Medium
                wrapMode: Text.WrapAnywhere
            }
        }
    }

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.margin }
        spacing: 4

        Text {
            objectName: "txtName"
            textFormat: Text.PlainText
            Layout.fillWidth: true
            color: Theme.text
            font.pixelSize: Theme.fontBody + 2
            font.weight: Font.DemiBold
            wrapMode: Text.WordWrap
        }
        Text {
            objectName: "txtAddress"
            textFormat: Text.PlainText
            Layout.fillWidth: true
            Layout.bottomMargin: 4
            color: Theme.mutedText
            font.pixelSize: Theme.fontSmall + 1
            wrapMode: Text.WordWrap
        }
        LinkRow {
            objectName: "btnPhone"
            glyph: "\u260E"
            valueName: "txtPhone"
            Accessible.name: phoneCaption.text + " " + value
            onClicked: manager.PhoneClick()
        }
        LinkRow {
            objectName: "btnEmail"
            glyph: "\u2709"
            valueName: "txtEmail"
            Accessible.name: emailCaption.text + " " + value
            onClicked: manager.EmailClick()
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 6
            spacing: 8
            visible: fax.text !== ""
            Text {
                objectName: "lblFax"
                text: "Fax"
                color: Theme.mutedText
                font.pixelSize: Theme.fontSmall
                font.weight: Font.DemiBold
            }
            Text {
                id: fax
                objectName: "txtFax"
                textFormat: Text.PlainText
                Layout.fillWidth: true
                color: Theme.text
                font.pixelSize: Theme.fontSmall + 1
                wrapMode: Text.WrapAnywhere
            }
        }
    }

    // Spoken captions of the two tappable rows: never seen, but translated like
    // every shown label (hidden labels are not).
    LanguageText { id: phoneCaption; key: "lblCall"; fallback: "Call" }
    LanguageText { id: emailCaption; key: "lblWriteTo"; fallback: "Write to" }
}
