import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tervoxa

// One document of a formulation: its title and date, then open, save, save
// to a project and share. The save icon's colour tells the copy's state: grey
// none, blue saved, orange a newer revision is served.
Item {
    id: link
    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 12

    DocumentLinkManager { id: manager }

    component LinkButton: AbstractButton {
        id: control
        property url iconSource
        property color iconTint: Theme.primary
        property alias iconItem: glyph
        property alias captionText: label.text
        property alias captionName: label.objectName
        // What the button acts on, for its accessible name: an inline component
        // does not see this file's ids.
        property string subject
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 56
        Layout.minimumWidth: Theme.touch
        Accessible.role: Accessible.Button
        Accessible.name: label.text + " \u2013 " + subject
        background: Rectangle {
            radius: 8
            color: control.down ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.10) : "transparent"
        }
        Column {
            anchors.centerIn: parent
            spacing: 2
            SpriteImage {
                id: glyph
                anchors.horizontalCenter: parent.horizontalCenter
                width: 26
                height: 26
                source: control.iconSource
                tint: control.iconTint
            }
            // Words stay whole on the narrowest phones: a second line, then
            // a smaller size, as the bottom bar's captions do.
            Text {
                id: label
                anchors.horizontalCenter: parent.horizontalCenter
                width: control.width - 4
                height: 2 * Theme.fontCaption + 4
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                fontSizeMode: Text.Fit
                minimumPixelSize: Theme.fontCaptionSmallest
                lineHeight: 0.95
                color: Theme.mutedText
                font.pixelSize: Theme.fontCaption
                font.weight: Font.Medium
            }
        }
    }

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 6 }
        spacing: 2

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.divider
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 6
            Layout.leftMargin: 4
            Layout.rightMargin: 4
            spacing: 8
            SpriteImage {
                Layout.preferredWidth: 18
                Layout.preferredHeight: 18
                visible: manager.locked
                source: "qrc:/Tervoxa/catalogue/resources/icon_lock.png"
                tint: Theme.mutedText
                Accessible.role: Accessible.Graphic
                Accessible.name: "Restricted document"
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Text {
                    id: title
                    objectName: "txtDocumentName"
                    Layout.fillWidth: true
                    color: Theme.text
                    font.pixelSize: Theme.fontBody
                    font.weight: Font.DemiBold
                    wrapMode: Text.WordWrap
                }
                Text {
                    objectName: "txtDocumentDate"
                    Layout.fillWidth: true
                    color: Theme.mutedText
                    font.pixelSize: Theme.fontSmall
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 2

            LinkButton {
                objectName: "btnOpenDocument"
                // Locked until the site login: it asks for the login instead.
                opacity: manager.locked ? 0.4 : 1
                iconSource: "qrc:/Tervoxa/catalogue/resources/icon_open.png"
                captionName: "lblOpen"
                captionText: "Open"
                subject: title.text
                onClicked: manager.OpenDocument()
            }
            AbstractButton {
                id: save
                objectName: "btnDownload"
                // Locked until the site login: it asks for the login instead.
                opacity: manager.locked ? 0.4 : 1
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.minimumWidth: Theme.touch
                implicitHeight: 56
                Accessible.role: Accessible.Button
                Accessible.name: (manager.saveState === "outdated" ? updateLabel.text
                                  : manager.saveState === "current" ? savedLabel.text : saveLabel.text)
                                 + " \u2013 " + title.text
                onClicked: manager.DownloadDocument()
                background: Rectangle {
                    radius: 8
                    color: save.down ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.10) : "transparent"
                }
                Column {
                    anchors.centerIn: parent
                    spacing: 2
                    SpriteImage {
                        objectName: "btnDownloadImage"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 26
                        height: 26
                        source: "qrc:/Tervoxa/catalogue/resources/icon_save.png"
                    }
                    // The three captions fade rather than hide, so that every one is translated.
                    // As high as the other actions' two-line captions, so that
                    // the four icons stand level.
                    Item {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.max(saveLabel.implicitWidth, savedLabel.implicitWidth, updateLabel.implicitWidth)
                        height: 2 * Theme.fontCaption + 4
                    Text {
                        id: saveLabel
                        objectName: "lblSave"
                        anchors { horizontalCenter: parent.horizontalCenter; top: parent.top }
                        opacity: manager.saveState === "none" ? 1 : 0
                        text: "Save"
                        color: Theme.mutedText
                        font.pixelSize: 11
                        font.weight: Font.Medium
                    }
                    Text {
                        id: savedLabel
                        objectName: "lblSaved"
                        anchors { horizontalCenter: parent.horizontalCenter; top: parent.top }
                        opacity: manager.saveState === "current" ? 1 : 0
                        text: "Saved"
                        color: "#0a6ed1"
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                    }
                    Text {
                        id: updateLabel
                        objectName: "lblUpdate"
                        anchors { horizontalCenter: parent.horizontalCenter; top: parent.top }
                        opacity: manager.saveState === "outdated" ? 1 : 0
                        text: "Update"
                        color: "#c2540a"
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                    }
                    }
                }
            }
            LinkButton {
                objectName: "btnSaveToProject"
                // Locked until the site login: it asks for the login instead.
                opacity: manager.locked ? 0.4 : 1
                iconSource: "qrc:/Tervoxa/catalogue/resources/icon_project.png"
                captionName: "lblToProject"
                captionText: "To project"
                subject: title.text
                onClicked: manager.SaveToProject()
            }
            LinkButton {
                objectName: "btnShareDocument"
                // Locked until the site login: it asks for the login instead.
                opacity: manager.locked ? 0.4 : 1
                iconSource: "qrc:/Tervoxa/catalogue/resources/icon_share.png"
                captionName: "lblShare"
                captionText: "Share"
                subject: title.text
                onClicked: manager.ShareDocument()
            }
        }
    }
}
