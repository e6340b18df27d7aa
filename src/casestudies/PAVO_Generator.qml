import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tervoxa

// Case-study submission: a description, a photo in every slot (camera or
// gallery), then the whole handed to the share sheet.
Rectangle {
    id: screen
    anchors.fill: parent
    color: Theme.background

    PAVOGeneratorController { id: manager }

    component OutlineButton: Button {
        id: control
        property alias label: caption.text
        property alias labelName: caption.objectName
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
            radius: Theme.touch / 2
            color: control.down ? Theme.divider : "transparent"
            border.color: Theme.primary
        }
    }

    Flickable {
        id: page
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: parent.bottom }
        anchors.topMargin: navigation.topBarHeight
        anchors.bottomMargin: navigation.bottomBarHeight
        contentHeight: body.implicitHeight + 2 * Theme.margin
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollIndicator.vertical: ScrollIndicator {}

        ColumnLayout {
            id: body
            objectName: "pnPAVOContent"
            width: Math.min(page.width - 2 * Theme.margin, Theme.contentMaxWidth)
            x: (page.width - width) / 2
            y: Theme.margin
            spacing: Theme.spacing

            Text {
                objectName: "lblSubmitPAVO"
                Layout.fillWidth: true
                text: "Submit a case study"
                color: Theme.primary
                font.pixelSize: Theme.fontHeading - 2
                font.weight: Font.DemiBold
                wrapMode: Text.WordWrap
            }
            Text {
                objectName: "lblPAVOSubmitIntro"
                Layout.fillWidth: true
                text: "Tell us about a repair you made with our products."
                color: Theme.mutedText
                font.pixelSize: Theme.fontSmall + 1
                lineHeight: 1.15
                wrapMode: Text.WordWrap
            }

            Text {
                objectName: "lblPAVODescription"
                Layout.topMargin: 4
                text: "Description"
                color: Theme.mutedText
                font.pixelSize: Theme.fontSmall
                font.weight: Font.DemiBold
                font.capitalization: Font.AllUppercase
                font.letterSpacing: 1
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 132
                radius: Theme.radius
                color: Theme.surface
                border.color: description.activeFocus ? Theme.primary : Theme.divider
                border.width: description.activeFocus ? 2 : 1

                ScrollView {
                    anchors.fill: parent
                    anchors.margins: 4
                    TextArea {
                        id: description
                        objectName: "txtDescription"
                        wrapMode: TextEdit.Wrap
                        font.pixelSize: Theme.fontBody
                        color: Theme.text
                        background: null
                        Accessible.name: descriptionHint.text
                        Text {
                            id: descriptionHint
                            objectName: "lblPAVODescriptionHint"
                            anchors { left: parent.left; right: parent.right; top: parent.top }
                            leftPadding: description.leftPadding
                            rightPadding: description.rightPadding
                            topPadding: description.topPadding
                            text: "What was repaired, with which products, and how did it go?"
                            wrapMode: Text.WordWrap
                            opacity: description.text.length === 0 && !description.preeditText ? 1 : 0
                            color: Theme.mutedText
                            font: description.font
                        }
                    }
                }
            }
            // What the description counts against, in the user's language.
            LanguageText { id: countMany; key: "lblPAVODescriptionCount"; fallback: "{0} characters, at least {1}" }
            LanguageText { id: countOne; key: "lblPAVODescriptionCountOne"; fallback: "{0} character, at least {1}" }
            Text {
                objectName: "txtDescriptionCount"
                Layout.alignment: Qt.AlignRight
                text: (description.text.length === 1 ? countOne.text : countMany.text)
                      .replace("{0}", description.text.length).replace("{1}", manager.minimumDescription)
                color: description.text.length >= manager.minimumDescription ? "#2e7d32" : Theme.mutedText
                font.pixelSize: Theme.fontSmall
            }

            Text {
                objectName: "lblPhotos"
                text: "Photos"
                color: Theme.mutedText
                font.pixelSize: Theme.fontSmall
                font.weight: Font.DemiBold
                font.capitalization: Font.AllUppercase
                font.letterSpacing: 1
            }
            // Two photos a row on a phone, all four in one row when there is room.
            GridLayout {
                id: photoGrid
                Layout.fillWidth: true
                columns: body.width >= 560 ? 4 : 2
                rowSpacing: Theme.spacing
                columnSpacing: Theme.spacing
                PAVOPhotoSlot { index: 0 }
                PAVOPhotoSlot { index: 1 }
                PAVOPhotoSlot { index: 2 }
                PAVOPhotoSlot { index: 3 }
            }

            AbstractButton {
                id: send
                objectName: "btnSendPAVO"
                Layout.fillWidth: true
                Layout.topMargin: 4
                Layout.preferredHeight: Theme.touch + 4
                Accessible.name: sendLabel.text
                onClicked: manager.SharePAVO()
                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: send.down ? Theme.primaryLight : Theme.primary
                }
                Text {
                    id: sendLabel
                    objectName: "lblSend"
                    anchors.centerIn: parent
                    text: "Send"
                    color: "white"
                    font.pixelSize: Theme.fontBody + 1
                    font.weight: Font.DemiBold
                }
            }

            // No program on the device to send from: whom to send the photos to, and where they are.
            Rectangle {
                objectName: "pnNoMailProgram"
                visible: false
                Layout.fillWidth: true
                Layout.preferredHeight: noMail.implicitHeight + 2 * Theme.margin
                radius: Theme.radius
                color: Theme.surface
                border.color: Theme.divider
                ColumnLayout {
                    id: noMail
                    anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.margin }
                    spacing: 8
                    Text {
                        objectName: "lblPAVONoMailProgram"
                        Layout.fillWidth: true
                        text: "No e-mail program was found on this device. Please send your description and the photos to:"
                        color: Theme.text
                        font.pixelSize: Theme.fontBody
                        wrapMode: Text.WordWrap
                    }
                    Text {
                        objectName: "txtMakerAddress"
                        Layout.fillWidth: true
                        color: Theme.primary
                        font.pixelSize: Theme.fontBody + 1
                        font.weight: Font.DemiBold
                        wrapMode: Text.WrapAnywhere
                        textFormat: Text.PlainText
                    }
                    Text {
                        objectName: "txtPhotoFolder"
                        Layout.fillWidth: true
                        color: Theme.mutedText
                        font.pixelSize: Theme.fontSmall
                        wrapMode: Text.WrapAnywhere
                        textFormat: Text.PlainText
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: Theme.spacing
                        OutlineButton {
                            objectName: "btnCopyMakerAddress"
                            label: "Copy address"
                            labelName: "lblPAVOCopyAddress"
                            onClicked: manager.CopyMakerAddress()
                        }
                        OutlineButton {
                            objectName: "btnOpenPhotoFolder"
                            label: "Open photo folder"
                            labelName: "lblPAVOOpenPhotoFolder"
                            onClicked: manager.OpenPhotoFolder()
                        }
                    }
                    Text {
                        objectName: "txtNoMailStatus"
                        Layout.fillWidth: true
                        visible: text !== ""
                        color: Theme.mutedText
                        font.pixelSize: Theme.fontSmall
                        wrapMode: Text.WordWrap
                        textFormat: Text.PlainText
                    }
                }
            }
        }
    }

    NavigationBar { id: navigation }

    // The camera: its live picture, and the capture, gallery and cancel controls.
    Rectangle {
        id: frame
        objectName: "PhotoFrame"
        property var backButtons: "btnCloseCamera"
        anchors.fill: parent
        z: 80
        color: "#0b1a2b"
        MouseArea { anchors.fill: parent }

        SpriteImage {
            objectName: "rawimage"
            anchors { left: parent.left; right: parent.right; top: parent.top; bottom: controls.top }
            anchors.margins: Theme.margin
            fillMode: SpriteImage.PreserveAspectFit
        }
        SpriteImage {
            objectName: "SelectedPhoto"
            visible: false
        }
        Column {
            anchors.centerIn: parent
            width: parent.width - 4 * Theme.margin
            spacing: Theme.spacing
            visible: manager.cameraState !== PAVOGeneratorController.Live
            BusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                running: manager.cameraState === PAVOGeneratorController.Starting
                visible: running
                Material.accent: "white"
            }
            Text {
                objectName: "txtCameraStatus"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                color: "white"
                font.pixelSize: Theme.fontBody + 1
            }
        }

        RowLayout {
            id: controls
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: Theme.margin }
            height: 96
            spacing: Theme.spacing

            component FrameButton: AbstractButton {
                id: fb
                property alias label: fbLabel.text
                property alias labelName: fbLabel.objectName
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.touch
                Accessible.name: fbLabel.text
                opacity: enabled ? 1 : 0.4
                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: fb.down ? "#33ffffff" : "transparent"
                    border.color: "#80ffffff"
                }
                Text {
                    id: fbLabel
                    anchors.centerIn: parent
                    color: "white"
                    font.pixelSize: Theme.fontBody
                }
            }

            FrameButton {
                objectName: "btnCloseCamera"
                label: "Cancel"
                labelName: "lblCancel"
                onClicked: manager.CloseCamera()
            }
            AbstractButton {
                id: shutter
                objectName: "btnTakePicture"
                Layout.preferredWidth: 76
                Layout.preferredHeight: 76
                enabled: manager.cameraState === PAVOGeneratorController.Live
                opacity: enabled ? 1 : 0.35
                Accessible.name: shutterName.text
                onClicked: manager.TakePicture()
                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: "transparent"
                    border.color: "white"
                    border.width: 4
                }
                Rectangle {
                    anchors.centerIn: parent
                    width: shutter.down ? 54 : 60
                    height: width
                    radius: width / 2
                    color: "white"
                }
                Text { id: shutterName; objectName: "lblTakePhoto"; opacity: 0; text: "Take a photo" }
            }
            FrameButton {
                objectName: "btnCameraGallery"
                label: "Gallery"
                labelName: "lblPAVOFromGallery"
                onClicked: manager.PrepareToSelectPicture(manager.photoIndex)
            }
        }
    }

    DialogPanelView {}
}
