import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tervoxa

// The registration for support: name, e-mail address and phone number. The
// screen that shows it handles `submitted` with its controller's registration.
ColumnLayout {
    id: form
    signal submitted()
    spacing: 8

    component FieldLabel: Text {
        color: Theme.mutedText
        font.pixelSize: Theme.fontSmall
        font.weight: Font.Medium
    }

    Text {
        objectName: "lblRegisterTitle"
        Layout.fillWidth: true
        text: "Register for support"
        color: Theme.text
        font.pixelSize: Theme.fontTitle
        font.weight: Font.DemiBold
        wrapMode: Text.WordWrap
    }
    Text {
        objectName: "lblRegisterHint"
        Layout.fillWidth: true
        text: "Tell us who you are so that our engineers can answer your questions."
        color: Theme.mutedText
        font.pixelSize: Theme.fontSmall
        wrapMode: Text.WordWrap
    }
    FieldLabel { id: firstCaption; objectName: "lblFirstName"; text: "First name" }
    TextField { objectName: "txtFirstName"; Layout.fillWidth: true; Accessible.name: firstCaption.text }
    FieldLabel { id: lastCaption; objectName: "lblLastName"; text: "Last name" }
    TextField { objectName: "txtLastName"; Layout.fillWidth: true; Accessible.name: lastCaption.text }
    FieldLabel { id: emailCaption; objectName: "lblEmail"; text: "E-mail address" }
    TextField {
        objectName: "txtEmail"
        Layout.fillWidth: true
        inputMethodHints: Qt.ImhEmailCharactersOnly
        Accessible.name: emailCaption.text
    }
    FieldLabel { id: phoneCaption; objectName: "lblPhone"; text: "Phone number (optional)" }
    TextField {
        objectName: "txtPhone"
        Layout.fillWidth: true
        inputMethodHints: Qt.ImhDialableCharactersOnly
        Accessible.name: phoneCaption.text
    }
    Text {
        objectName: "txtFormMessage"
        Layout.fillWidth: true
        visible: text !== ""
        color: Theme.danger
        font.pixelSize: Theme.fontSmall
        wrapMode: Text.WordWrap
        textFormat: Text.PlainText
    }
    Button {
        id: register
        objectName: "btnRegister"
        Layout.fillWidth: true
        Layout.topMargin: 6
        implicitHeight: Theme.touch
        Accessible.name: caption.text
        onClicked: form.submitted()
        // The button reads its caption through the id.
        contentItem: Text { // qmllint disable deferred-property-id
            id: caption
            objectName: "lblRegister"
            text: "Register"
            color: "white"
            opacity: register.enabled ? 1 : 0.6
            font.pixelSize: Theme.fontBody
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: Theme.radius
            color: register.down ? Theme.primaryLight : Theme.primary
        }
    }
}
