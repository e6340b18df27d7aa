import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tervoxa

// One distributor: name and address, telephone, e-mail and fax, with call
// and e-mail controls.
Rectangle {
    id: card
    Layout.fillWidth: true
    Layout.fillHeight: true
    implicitWidth: 360
    implicitHeight: column.implicitHeight + 2 * Theme.margin
    radius: Theme.radius
    color: Theme.surface
    border.color: Theme.divider

    DistributorInfoManager { id: manager }

    component Detail: RowLayout {
        id: detail
        property string glyph
        property alias value: valueText.text
        property alias valueName: valueText.objectName
        Layout.fillWidth: true
        spacing: 8
        Text {
            Layout.preferredWidth: 18
            Layout.alignment: Qt.AlignTop
            text: detail.glyph
            color: Theme.mutedText
            font.family: "DejaVu Sans"
            font.pixelSize: 14
        }
        Text {
            id: valueText
            textFormat: Text.PlainText
            Layout.fillWidth: true
            color: Theme.text
            font.pixelSize: Theme.fontSmall + 1
            wrapMode: Text.WrapAnywhere
        }
    }

    component CardButton: Button {
        id: control
        property alias label: caption.text
        property alias labelName: caption.objectName
        property string glyph
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: Theme.touch
        Accessible.name: caption.text
        contentItem: Item {}
        RowLayout {
            anchors.centerIn: parent
            spacing: 6
            opacity: control.enabled ? 1 : 0.4
            Text {
                text: control.glyph
                color: Theme.primary
                font.family: "DejaVu Sans"
                font.pixelSize: 16
            }
            Text {
                id: caption
                color: Theme.primary
                font.pixelSize: Theme.fontBody
                font.weight: Font.DemiBold
            }
        }
        background: Rectangle {
            radius: Theme.radius
            color: control.down ? Theme.background : "transparent"
            border.color: Theme.primary
            opacity: control.enabled ? 1 : 0.4
        }
    }

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.margin }
        spacing: 4

        Text {
            id: name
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
            color: Theme.mutedText
            font.pixelSize: Theme.fontSmall + 1
            wrapMode: Text.WordWrap
        }
        Text {
            objectName: "txtExtAddress"
            textFormat: Text.PlainText
            Layout.fillWidth: true
            Layout.bottomMargin: 4
            color: Theme.mutedText
            font.pixelSize: Theme.fontSmall + 1
            wrapMode: Text.WordWrap
        }
        Detail { glyph: "\u260E"; valueName: "txtPhone" }
        Detail { glyph: "\u2709"; valueName: "txtEmail" }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            visible: fax.text !== ""
            Text {
                objectName: "lblFax"
                Layout.preferredWidth: implicitWidth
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
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 6
            spacing: Theme.spacing
            CardButton {
                objectName: "btnCall"
                glyph: "\u260E"
                label: "Call"
                labelName: "lblCall"
                enabled: manager.canCall
                Accessible.name: label + " " + name.text
                onClicked: manager.CallClick()
            }
            CardButton {
                objectName: "btnWrite"
                glyph: "\u2709"
                label: "E-mail"
                labelName: "lblEmailDistributor"
                enabled: manager.canMail
                Accessible.name: label + " " + name.text
                onClicked: manager.EmailClick()
            }
        }
    }
}
