import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tervoxa

// One case study as a card: its picture (on the search screen), the title,
// the problem text, and the controls to read it on the web or to save it
// into a project.
Rectangle {
    id: card
    objectName: "PAVOResultItem"
    Layout.fillWidth: true
    // Cards side by side keep their own heights, their tops level.
    Layout.alignment: Qt.AlignTop
    implicitWidth: 360
    implicitHeight: column.implicitHeight
    radius: Theme.radius
    color: Theme.surface
    border.color: Theme.divider
    clip: true

    PAVO_ResultManager { id: manager }

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top }
        spacing: 0

        Rectangle {
            id: pictureArea
            visible: manager.withPicture
            Layout.fillWidth: true
            Layout.preferredHeight: Math.round(width * 3 / 4)
            color: "#e8edf3"
            radius: Theme.radius

            // The card's top corners stay round, the picture's lower edge straight.
            Rectangle {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: Theme.radius
                color: parent.color
            }
            Text {
                anchors.centerIn: parent
                visible: !picture.hasPicture && !manager.loadingPicture
                text: "TERVOXA"
                color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.25)
                font.pixelSize: 18
                font.weight: Font.Bold
                font.letterSpacing: 3
            }
            SpriteImage {
                id: picture
                objectName: "im_Pic"
                anchors.fill: parent
                fillMode: SpriteImage.PreserveAspectCrop
            }
            BusyIndicator {
                anchors.centerIn: parent
                running: manager.loadingPicture
                visible: running
                Material.accent: Theme.primary
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: Theme.margin
            spacing: 6

            Text {
                objectName: "txtTitle"
                Layout.fillWidth: true
                color: Theme.primary
                font.pixelSize: Theme.fontTitle - 2
                font.weight: Font.DemiBold
                wrapMode: Text.WordWrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }
            Text {
                objectName: "txtDescription"
                Layout.fillWidth: true
                color: Theme.mutedText
                font.pixelSize: Theme.fontSmall + 1
                lineHeight: 1.15
                wrapMode: Text.WordWrap
                maximumLineCount: 4
                elide: Text.ElideRight
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 6
                spacing: Theme.spacing

                AbstractButton {
                    id: openButton
                    objectName: "btnShowProduct"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.preferredHeight: Theme.touch
                    Accessible.name: readLabel.text
                    onClicked: manager.ShowProduct()
                    RowLayout {
                        anchors.fill: parent
                        spacing: 8
                        Item { Layout.fillWidth: true }
                        SpriteImage {
                            Layout.preferredWidth: 20
                            Layout.preferredHeight: 20
                            source: "qrc:/Tervoxa/casestudies/resources/open_web.png"
                            tint: Theme.primary
                        }
                        Text {
                            id: readLabel
                            objectName: "lblReadPAVO"
                            text: "Read online"
                            color: Theme.primary
                            font.pixelSize: Theme.fontBody
                            font.weight: Font.Medium
                            // On the narrowest phones and in the longer languages:
                            // two lines, then a smaller size, never a cut word.
                            Layout.maximumWidth: openButton.width - 20 - 8 - 2 * Theme.spacing
                            Layout.preferredHeight: 2 * Theme.fontBody + 4
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            wrapMode: Text.WordWrap
                            fontSizeMode: Text.Fit
                            minimumPixelSize: Theme.fontCaption
                        }
                        Item { Layout.fillWidth: true }
                    }
                    background: Rectangle {
                        radius: Theme.touch / 2
                        color: openButton.down ? Theme.divider : "transparent"
                        border.color: Theme.divider
                    }
                }
                AbstractButton {
                    id: saveButton
                    objectName: "btnAddToProject"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.preferredHeight: Theme.touch
                    enabled: !manager.saving
                    Accessible.name: saveLabel.text
                    onClicked: manager.AddToProject()
                    RowLayout {
                        anchors.fill: parent
                        spacing: 8
                        Item { Layout.fillWidth: true }
                        Item {
                            Layout.preferredWidth: 20
                            Layout.preferredHeight: 20
                            SpriteImage {
                                objectName: "btnDownloadImage"
                                anchors.fill: parent
                                visible: !manager.saving
                                source: "qrc:/Tervoxa/casestudies/resources/save_pdf.png"
                            }
                            BusyIndicator {
                                anchors.centerIn: parent
                                implicitWidth: 28
                                implicitHeight: 28
                                running: manager.saving
                                visible: running
                                Material.accent: "white"
                            }
                        }
                        Text {
                            id: saveLabel
                            objectName: "lblAddToProject"
                            text: "Add to project"
                            color: "white"
                            font.pixelSize: Theme.fontBody
                            font.weight: Font.Medium
                            // On the narrowest phones and in the longer languages:
                            // two lines, then a smaller size, never a cut word.
                            Layout.maximumWidth: saveButton.width - 20 - 8 - 2 * Theme.spacing
                            Layout.preferredHeight: 2 * Theme.fontBody + 4
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            wrapMode: Text.WordWrap
                            fontSizeMode: Text.Fit
                            minimumPixelSize: Theme.fontCaption
                        }
                        Item { Layout.fillWidth: true }
                    }
                    background: Rectangle {
                        radius: Theme.touch / 2
                        color: saveButton.down ? Theme.primaryLight : Theme.primary
                    }
                }
            }
            Text {
                objectName: "lblPAVOSaved"
                visible: manager.saved
                Layout.fillWidth: true
                text: "Saved on this device"
                color: "#b35a12"
                font.pixelSize: Theme.fontSmall
                horizontalAlignment: Text.AlignRight
            }
        }
    }
}
