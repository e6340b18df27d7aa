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

        // No control of the form leaves the screen: the start-up downloads run
        // on it and it moves on by itself once they are done.
        RegistrationForm {
            id: form
            objectName: "LoginScreen"
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.margin }
            onSubmitted: manager.SaveUserData()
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
