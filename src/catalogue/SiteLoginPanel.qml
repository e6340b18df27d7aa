import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tervoxa

// The site login for restricted documents, as a sheet rising from the bottom
// over the dimmed page.
Item {
    id: root
    objectName: "m_LoginPanel"
    property var backButtons: "btnCloseLogin"
    property ProductSceneManager scene
    anchors.fill: parent
    visible: false
    z: 55

    Rectangle {
        anchors.fill: parent
        color: "#990b1a2b"
        MouseArea {
            anchors.fill: parent
            onClicked: root.scene.HideLoginScreen()
        }
    }

    Rectangle {
        id: sheet
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        anchors.leftMargin: Math.max(0, (parent.width - 560) / 2)
        anchors.rightMargin: anchors.leftMargin
        height: form.implicitHeight + 2 * Theme.margin + 20
        radius: 18
        color: Theme.surface
        Accessible.role: Accessible.Dialog
        Accessible.name: heading.text
        MouseArea { anchors.fill: parent }

        // Square off the bottom corners.
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: parent.radius
            color: parent.color
        }

        ColumnLayout {
            id: form
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.margin }
            spacing: 10

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 40
                implicitHeight: 4
                radius: 2
                color: Theme.divider
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacing
                SpriteImage {
                    Layout.preferredWidth: 28
                    Layout.preferredHeight: 28
                    source: "qrc:/Tervoxa/catalogue/resources/icon_lock.png"
                    tint: Theme.primary
                }
                Text {
                    id: heading
                    objectName: "lblLoginTitle"
                    Layout.fillWidth: true
                    text: "Log in to open restricted documents"
                    color: Theme.primary
                    font.pixelSize: Theme.fontTitle
                    font.weight: Font.DemiBold
                    wrapMode: Text.WordWrap
                }
                AbstractButton {
                    id: close
                    objectName: "btnCloseLogin"
                    implicitWidth: Theme.touch
                    implicitHeight: Theme.touch
                    Accessible.role: Accessible.Button
                    Accessible.name: closeLabel.text
                    onClicked: root.scene.HideLoginScreen()
                    background: Rectangle {
                        radius: Theme.touch / 2
                        color: close.down ? Theme.divider : Theme.background
                    }
                    Text {
                        anchors.centerIn: parent
                        text: "\u2715"
                        color: Theme.mutedText
                        font.pixelSize: 18
                    }
                    Text {
                        id: closeLabel
                        objectName: "lblClose"
                        text: "Close"
                        opacity: 0
                        font.pixelSize: 1
                    }
                }
            }
            Text {
                objectName: "lblLoginHint"
                Layout.fillWidth: true
                text: "Safety data sheets are for registered customers. Use the account of the Tervoxa web site."
                color: Theme.mutedText
                font.pixelSize: Theme.fontSmall
                wrapMode: Text.WordWrap
            }
            Text {
                id: emailLabel
                objectName: "lblEmail"
                text: "E-mail"
                color: Theme.text
                font.pixelSize: Theme.fontSmall
                font.weight: Font.Medium
            }
            TextField {
                id: email
                objectName: "txtEmail"
                Layout.fillWidth: true
                implicitHeight: Theme.touch
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                font.pixelSize: Theme.fontBody
                Accessible.name: emailLabel.text
                KeyNavigation.tab: password
                onAccepted: password.forceActiveFocus()
            }
            Text {
                id: passwordLabel
                objectName: "lblPassword"
                text: "Password"
                color: Theme.text
                font.pixelSize: Theme.fontSmall
                font.weight: Font.Medium
            }
            TextField {
                id: password
                objectName: "txtPassword"
                Layout.fillWidth: true
                implicitHeight: Theme.touch
                // What is typed stays hidden.
                echoMode: TextInput.Password
                inputMethodHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                font.pixelSize: Theme.fontBody
                Accessible.name: passwordLabel.text
                onAccepted: root.scene.SendLoginRequest()
            }
            Text {
                objectName: "txtServerResponse"
                Layout.fillWidth: true
                visible: text !== ""
                color: Theme.danger
                font.pixelSize: Theme.fontSmall
                font.weight: Font.Medium
                wrapMode: Text.WordWrap
            }
            AbstractButton {
                id: login
                objectName: "btnLogin"
                Layout.fillWidth: true
                Layout.topMargin: 4
                implicitHeight: Theme.touch + 4
                Accessible.role: Accessible.Button
                Accessible.name: loginLabel.text
                onClicked: root.scene.SendLoginRequest()
                background: Rectangle {
                    radius: Theme.radius
                    color: login.down ? Theme.primaryLight : Theme.primary
                }
                Text {
                    id: loginLabel
                    objectName: "lblLogin"
                    anchors.centerIn: parent
                    text: "Log in"
                    color: "white"
                    font.pixelSize: Theme.fontBody
                    font.weight: Font.DemiBold
                }
            }
        }
    }
}
