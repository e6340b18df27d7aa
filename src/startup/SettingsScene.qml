import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tervoxa

// Language settings: one card with the language drop-down of flags and names.
Rectangle {
    id: screen
    anchors.fill: parent
    color: Theme.background

    SettingsSceneManager {
        id: manager
        // The languages this screen knows; the codes are those of the
        // localization index and the product feed.
        flagList: [
            { iso_code: "us", name: "English (US)", flagImage: ":/Tervoxa/startup/resources/flag_us.png" },
            { iso_code: "uk", name: "English (UK)", flagImage: ":/Tervoxa/startup/resources/flag_uk.png" },
            { iso_code: "e", name: "Espa\u00f1ol", flagImage: ":/Tervoxa/startup/resources/flag_e.png" },
            { iso_code: "p", name: "Portugu\u00eas", flagImage: ":/Tervoxa/startup/resources/flag_p.png" },
            { iso_code: "ru", name: "\u0420\u0443\u0441\u0441\u043a\u0438\u0439", flagImage: ":/Tervoxa/startup/resources/flag_ru.png" },
            { iso_code: "c", name: "\u4e2d\u6587", flagImage: ":/Tervoxa/startup/resources/flag_c.png" }
        ]
    }

    component FlagRow: RowLayout {
        property alias picture: flagPicture.source
        property alias label: name.text
        property bool current: false
        spacing: Theme.spacing
        Image {
            id: flagPicture
            Layout.preferredWidth: 36
            Layout.preferredHeight: 24
            sourceSize.width: 72
            sourceSize.height: 48
            fillMode: Image.PreserveAspectFit
            // Each option's picture has an address of its own that no later
            // list asks for again: kept in the image cache, it would only pile up.
            cache: false
        }
        Text {
            id: name
            Layout.fillWidth: true
            color: parent.current ? Theme.primary : Theme.text
            font.pixelSize: Theme.fontBody
            font.weight: parent.current ? Font.DemiBold : Font.Normal
            elide: Text.ElideRight
        }
    }

    component LinkButton: Button {
        id: control
        property alias label: caption.text
        property alias labelName: caption.objectName
        flat: true
        implicitHeight: Theme.touch
        Accessible.name: caption.text
        // The aliases reach the caption through its id.
        contentItem: Text { // qmllint disable deferred-property-id
            id: caption
            color: Theme.primary
            font.pixelSize: Theme.fontBody
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: Theme.radius
            color: control.down ? Theme.divider : "transparent"
            border.color: Theme.primary
        }
    }

    Flickable {
        id: page
        anchors.fill: parent
        anchors.topMargin: navigation.topBarHeight
        anchors.bottomMargin: navigation.bottomBarHeight
        contentWidth: width
        contentHeight: registrationCard.y + registrationCard.height + Theme.margin
        clip: true
        ScrollIndicator.vertical: ScrollIndicator {}

        Text {
            id: title
            objectName: "lblSettings"
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.margin }
            text: "Settings"
            color: Theme.primary
            font.pixelSize: Theme.fontHeading
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }

        Rectangle {
            id: card
            anchors { left: parent.left; right: parent.right; top: title.bottom; margins: Theme.margin }
            height: cardColumn.implicitHeight + 2 * Theme.margin
            radius: Theme.radius
            color: Theme.surface
            border.color: Theme.divider

            ColumnLayout {
                id: cardColumn
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.margin }
                spacing: 8

                Text {
                    objectName: "lblLanguage"
                    text: "Language"
                    color: Theme.mutedText
                    font.pixelSize: Theme.fontSmall
                    font.weight: Font.Medium
                }
                ComboBox {
                    id: languages
                    objectName: "dp_Languages"
                    Layout.fillWidth: true
                    implicitHeight: Theme.touch + 8
                    textRole: "text"
                    onCurrentIndexChanged: manager.OnLanguageSelected(currentIndex)

                    contentItem: FlagRow {
                        picture: languages.currentIndex >= 0 ? languages.model[languages.currentIndex].picture : ""
                        label: languages.displayText
                    }
                    popup.background: Rectangle {
                        radius: Theme.radius
                        color: Theme.surface
                        border.color: Theme.divider
                    }
                    delegate: ItemDelegate {
                        id: option
                        required property var modelData
                        required property int index
                        // The popup's list follows the highlighted entry.
                        width: ListView.view.width
                        implicitHeight: Theme.touch
                        highlighted: ListView.isCurrentItem
                        contentItem: FlagRow {
                            picture: option.modelData.picture
                            label: option.modelData.text
                            // A delegate may read its own drop-down.
                            current: languages.currentIndex === option.index // qmllint disable unqualified
                        }
                        background: Rectangle {
                            color: option.highlighted || option.down
                                   ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.10) : "transparent"
                        }
                    }
                }
            }
        }

        // Who the help desk knows the user as, and the form to change it.
        Rectangle {
            id: registrationCard
            anchors { left: parent.left; right: parent.right; top: card.bottom; margins: Theme.margin }
            height: registrationColumn.implicitHeight + 2 * Theme.margin
            radius: Theme.radius
            color: Theme.surface
            border.color: Theme.divider

            ColumnLayout {
                id: registrationColumn
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.margin }
                spacing: 8

                ColumnLayout {
                    objectName: "pnRegistered"
                    Layout.fillWidth: true
                    spacing: 6
                    ColumnLayout {
                        objectName: "pnRegisteredAs"
                        Layout.fillWidth: true
                        spacing: 6
                        Text {
                            objectName: "lblSupportRegistration"
                            text: "Registered for support as"
                            color: Theme.mutedText
                            font.pixelSize: Theme.fontSmall
                            font.weight: Font.Medium
                        }
                        Text {
                            objectName: "txtRegisteredName"
                            Layout.fillWidth: true
                            color: Theme.text
                            font.pixelSize: Theme.fontBody
                            font.weight: Font.DemiBold
                            wrapMode: Text.WordWrap
                            textFormat: Text.PlainText
                        }
                        Text {
                            objectName: "txtRegisteredEmail"
                            Layout.fillWidth: true
                            color: Theme.mutedText
                            font.pixelSize: Theme.fontBody
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                        }
                    }
                    Text {
                        objectName: "lblNotRegisteredYet"
                        Layout.fillWidth: true
                        visible: false
                        text: "Not registered for support yet"
                        color: Theme.text
                        font.pixelSize: Theme.fontBody
                        wrapMode: Text.WordWrap
                    }
                    LinkButton {
                        objectName: "btnChangeRegistration"
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        label: "Change"
                        labelName: "lblChangeRegistration"
                        onClicked: manager.ChangeRegistration()
                    }
                    LinkButton {
                        objectName: "btnRegisterNow"
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        visible: false
                        label: "Register"
                        labelName: "lblRegister"
                        onClicked: manager.ChangeRegistration()
                    }
                }

                ColumnLayout {
                    objectName: "pnRegistration"
                    property var backButtons: "btnCancelRegistration"
                    Layout.fillWidth: true
                    visible: false
                    spacing: 8
                    RegistrationForm {
                        Layout.fillWidth: true
                        onSubmitted: manager.SaveUserData()
                    }
                    LinkButton {
                        objectName: "btnCancelRegistration"
                        Layout.fillWidth: true
                        label: "Cancel"
                        labelName: "lblCancel"
                        onClicked: manager.CancelRegistrationChange()
                    }
                }
            }
        }
    }

    NavigationBar { id: navigation }
}
