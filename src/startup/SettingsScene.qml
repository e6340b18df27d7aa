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

    Text {
        id: title
        objectName: "lblSettings"
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.margin }
        anchors.topMargin: navigation.topBarHeight + Theme.margin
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

    NavigationBar { id: navigation }
}
