import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tervoxa

// Start-up: brand header, the registration form and the welcome panel.
Rectangle {
    id: screen
    anchors.fill: parent
    color: Theme.background

    LoginManager { id: manager }

    component FieldLabel: Text {
        color: Theme.mutedText
        font.pixelSize: Theme.fontSmall
        font.weight: Font.Medium
    }
    component ActionButton: Button {
        id: control
        property alias label: caption.text
        property alias labelName: caption.objectName
        Layout.fillWidth: true
        implicitHeight: Theme.touch
        // The aliases reach the caption through its id.
        contentItem: Text { // qmllint disable deferred-property-id
            id: caption
            text: ""
            color: "white"
            font.pixelSize: Theme.fontBody
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: Theme.radius
            color: control.down ? Theme.primaryLight : Theme.primary
        }
    }

    Rectangle {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: parent.height * 0.34
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.primary }
            GradientStop { position: 1; color: Theme.primaryLight }
        }
        ColumnLayout {
            anchors.centerIn: parent
            spacing: 6
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: "TERVOXA"
                color: "white"
                font.pixelSize: 34
                font.weight: Font.Bold
                font.letterSpacing: 4
            }
            Text {
                objectName: "lblTagline"
                Layout.alignment: Qt.AlignHCenter
                text: "Industrial repair and protection"
                color: "#d6e4f5"
                font.pixelSize: Theme.fontBody
            }
        }
    }

    Rectangle {
        id: card
        anchors { left: parent.left; right: parent.right; top: header.bottom; margins: Theme.margin }
        anchors.topMargin: -40
        radius: 14
        color: Theme.surface
        border.color: Theme.divider
        height: Math.max(form.visible ? form.implicitHeight : 0, welcome.visible ? welcome.implicitHeight : 0) + 2 * Theme.margin

        ColumnLayout {
            id: form
            objectName: "LoginScreen"
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.margin }
            spacing: 8

            Text {
                objectName: "lblRegisterTitle"
                text: "Register for support"
                color: Theme.text
                font.pixelSize: Theme.fontTitle
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "lblRegisterHint"
                Layout.fillWidth: true
                text: "Tell us who you are so that our engineers can answer your questions."
                color: Theme.mutedText
                font.pixelSize: Theme.fontSmall
                wrapMode: Text.WordWrap
            }
            FieldLabel { objectName: "lblFirstName"; text: "First name" }
            TextField { objectName: "txtFirstName"; Layout.fillWidth: true }
            FieldLabel { objectName: "lblLastName"; text: "Last name" }
            TextField { objectName: "txtLastName"; Layout.fillWidth: true }
            FieldLabel { objectName: "lblEmail"; text: "E-mail address" }
            TextField { objectName: "txtEmail"; Layout.fillWidth: true; inputMethodHints: Qt.ImhEmailCharactersOnly }
            FieldLabel { objectName: "lblPhone"; text: "Phone number (optional)" }
            TextField { objectName: "txtPhone"; Layout.fillWidth: true; inputMethodHints: Qt.ImhDialableCharactersOnly }
            Text {
                objectName: "txtFormMessage"
                Layout.fillWidth: true
                visible: text !== ""
                color: Theme.danger
                font.pixelSize: Theme.fontSmall
                wrapMode: Text.WordWrap
            }
            // No control here leaves the screen: the start-up downloads run on it
            // and it moves on by itself once they are done.
            ActionButton {
                Layout.topMargin: 6
                label: "Register"
                labelName: "lblRegister"
                onClicked: manager.SaveUserData()
            }
        }

        ColumnLayout {
            id: welcome
            objectName: "WelcomeScreen"
            visible: false
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.margin }
            spacing: 10
            Text {
                objectName: "lblWelcome"
                text: "Welcome"
                color: Theme.mutedText
                font.pixelSize: Theme.fontBody
            }
            Text {
                objectName: "txtUsername"
                Layout.fillWidth: true
                color: Theme.text
                font.pixelSize: Theme.fontHeading
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
        }
    }

    RowLayout {
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 24 }
        spacing: 10
        BusyIndicator { running: true; implicitWidth: 32; implicitHeight: 32 }
        Text {
            objectName: "lblLoadingCatalogue"
            text: "Updating the catalogue…"
            color: Theme.mutedText
            font.pixelSize: Theme.fontSmall
        }
    }
}
