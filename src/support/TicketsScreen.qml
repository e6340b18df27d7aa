import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tervoxa

// Support: the user's tickets, the sheet to raise one, and the conversation
// of the ticket opened, between the navigation bar's two bars.
Rectangle {
    id: screen
    anchors.fill: parent
    color: Theme.background

    ContactSupportSceneManager {
        id: manager
        objectName: "SceneManager"
    }

    component PillButton: Button {
        id: control
        property alias label: caption.text
        property alias labelName: caption.objectName
        property string glyph
        property bool filled: true
        implicitHeight: Theme.touch
        implicitWidth: captionRow.implicitWidth + 28
        Accessible.name: caption.text
        contentItem: Item {}
        RowLayout {
            id: captionRow
            anchors.centerIn: parent
            spacing: 6
            Text {
                visible: control.glyph !== ""
                text: control.glyph
                color: control.filled ? "white" : Theme.primary
                font.family: "DejaVu Sans"
                font.pixelSize: 16
            }
            Text {
                id: caption
                color: control.filled ? "white" : Theme.primary
                font.pixelSize: Theme.fontBody
                font.weight: Font.DemiBold
            }
        }
        opacity: enabled ? 1 : 0.6
        background: Rectangle {
            radius: Theme.touch / 2
            color: control.filled ? (control.down ? Theme.primaryLight : Theme.primary)
                                  : (control.down ? Theme.divider : "transparent")
            border.color: control.filled ? "transparent" : Theme.primary
        }
    }

    Item {
        id: area
        anchors.fill: parent
        anchors.topMargin: navigation.topBarHeight
        anchors.bottomMargin: navigation.bottomBarHeight

        ColumnLayout {
            id: header
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.margin }
            spacing: 8
            // The buttons go under the heading when a language's words need the room.
            Flow {
                Layout.fillWidth: true
                spacing: 8
                Text {
                    objectName: "lblMyTickets"
                    width: Math.min(implicitWidth, parent.width)
                    height: Theme.touch
                    verticalAlignment: Text.AlignVCenter
                    text: "My tickets"
                    color: Theme.primary
                    font.pixelSize: Theme.fontHeading
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
                Row {
                    spacing: 8
                    Button {
                        id: refresh
                        objectName: "btnRefresh"
                        flat: true
                        implicitWidth: Theme.touch
                        implicitHeight: Theme.touch
                        Accessible.name: refreshCaption.text
                        onClicked: manager.ShowMyTickets()
                        contentItem: Item {}
                        Text {
                            anchors.centerIn: parent
                            text: "\u21BB"
                            color: Theme.primary
                            font.family: "DejaVu Sans"
                            font.pixelSize: 22
                        }
                        background: Rectangle {
                            radius: Theme.touch / 2
                            color: refresh.down ? Theme.divider : "transparent"
                        }
                        LanguageText { id: refreshCaption; key: "lblRefresh"; fallback: "Refresh" }
                    }
                    PillButton {
                        objectName: "btnNewTicket"
                        glyph: "+"
                        label: "New ticket"
                        labelName: "lblNewTicket"
                        onClicked: manager.ShowCreateTicketScreen()
                    }
                }
            }
            Text {
                objectName: "txtTicketsMessage"
                Layout.fillWidth: true
                visible: false
                color: Theme.mutedText
                font.pixelSize: Theme.fontSmall + 1
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
            }
            BusyIndicator {
                objectName: "pnListLoading"
                Layout.alignment: Qt.AlignHCenter
                visible: false
                running: visible
            }
        }

        Flickable {
            id: list
            anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom }
            anchors.topMargin: Theme.spacing
            contentHeight: (registrationCard.visible ? registrationCard.height + Theme.margin : 0) + rows.implicitHeight
                           + Theme.margin
            clip: true
            ScrollIndicator.vertical: ScrollIndicator {}
            // For a user the help desk does not know yet: the registration form.
            Rectangle {
                id: registrationCard
                objectName: "pnRegistration"
                visible: false
                x: Theme.margin
                width: list.width - 2 * Theme.margin
                height: registration.implicitHeight + 2 * Theme.margin
                radius: Theme.radius
                color: Theme.surface
                border.color: Theme.divider
                RegistrationForm {
                    id: registration
                    anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.margin }
                    onSubmitted: manager.SaveUserData()
                }
            }
            ColumnLayout {
                id: rows
                objectName: "DataContainer"
                x: Theme.margin
                y: registrationCard.visible ? registrationCard.height + Theme.margin : 0
                width: list.width - 2 * Theme.margin
                spacing: 10
            }
        }
    }

    // The conversation view is placed here from its template when the screen opens.
    Item {
        objectName: "ConversationHolder"
        anchors.fill: area
        z: 10
    }

    // The create-ticket sheet over a dimmed list.
    Rectangle {
        id: sheet
        objectName: "CreateTicketScreen"
        property var backButtons: "btnCancelTicket"
        anchors.fill: area
        z: 20
        visible: false
        color: "#660b1a2b"
        MouseArea { anchors.fill: parent; onClicked: manager.CancelTicketCreation() }

        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: Math.min(parent.height, form.implicitHeight + 2 * Theme.margin)
            radius: 16
            color: Theme.surface
            MouseArea { anchors.fill: parent } // taps on the sheet stay on it

            ColumnLayout {
                id: form
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.margin }
                spacing: 8
                Text {
                    objectName: "lblNewTicket"
                    text: "New ticket"
                    color: Theme.text
                    font.pixelSize: Theme.fontTitle
                    font.weight: Font.DemiBold
                }
                Text {
                    objectName: "lblNewTicketHint"
                    Layout.fillWidth: true
                    text: "Tell our engineers about the product, the application and what happened."
                    color: Theme.mutedText
                    font.pixelSize: Theme.fontSmall
                    wrapMode: Text.WordWrap
                }
                Text {
                    id: subjectCaption
                    objectName: "lblSubject"
                    text: "Subject"
                    color: Theme.mutedText
                    font.pixelSize: Theme.fontSmall
                    font.weight: Font.Medium
                }
                TextField {
                    objectName: "txtTicketSubject"
                    Layout.fillWidth: true
                    Accessible.name: subjectCaption.text
                    onTextChanged: manager.KeepTicketDraft()
                }
                Text {
                    id: bodyCaption
                    objectName: "lblMessage"
                    text: "Message"
                    color: Theme.mutedText
                    font.pixelSize: Theme.fontSmall
                    font.weight: Font.Medium
                }
                ScrollView {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 140
                    TextArea {
                        objectName: "txtTicketBody"
                        wrapMode: TextArea.Wrap
                        Accessible.name: bodyCaption.text
                        onTextChanged: manager.KeepTicketDraft()
                    }
                }
                Text {
                    objectName: "txtTicketSheetMessage"
                    Layout.fillWidth: true
                    visible: false
                    color: Theme.danger
                    font.pixelSize: Theme.fontSmall
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    spacing: Theme.spacing
                    PillButton {
                        objectName: "btnCancelTicket"
                        Layout.fillWidth: true
                        filled: false
                        label: "Cancel"
                        labelName: "lblCancel"
                        onClicked: manager.CancelTicketCreation()
                    }
                    PillButton {
                        objectName: "btnSendTicket"
                        Layout.fillWidth: true
                        glyph: "\u27A4"
                        label: "Send"
                        labelName: "lblSend"
                        onClicked: manager.PrepareTicket()
                    }
                }
            }
        }
    }

    Item {
        anchors.fill: area
        z: 30
        LoadingIndicator {
            objectName: "LoadingScreen"
            visible: false
        }
    }

    NavigationBar { id: navigation }

    TemplateRef {
        objectName: "TicketResultTemplate"
        TicketRow {}
    }
    TemplateRef {
        objectName: "ConversationViewTemplate"
        ConversationView {}
    }
}
