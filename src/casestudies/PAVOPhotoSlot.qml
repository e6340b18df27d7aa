import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tervoxa

// One photo slot: its photo once it has one, otherwise an invitation to add
// one; a tap offers the camera and the gallery.
Rectangle {
    id: root
    property int index: 0
    readonly property bool ready: slot.ready
    Layout.fillWidth: true
    Layout.preferredHeight: width * 3 / 4
    radius: Theme.radius
    color: slot.ready ? "#1c2430" : Theme.surface
    border.color: slot.ready ? "transparent" : Theme.primaryLight
    border.width: slot.ready ? 0 : 1.5
    clip: true

    PAVO_PhotoManager { id: slot; photoIndex: root.index }

    AbstractButton {
        id: tapArea
        objectName: "btnPhotoSlot"
        anchors.fill: parent
        Accessible.name: caption.text + " " + (root.index + 1)
        onClicked: slot.ShowSourceSelection()

        SpriteImage {
            objectName: "imPhotoContainer"
            anchors.fill: parent
            fillMode: SpriteImage.PreserveAspectCrop
        }
        Column {
            anchors.centerIn: parent
            visible: !slot.ready
            spacing: 4
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "+"
                color: Theme.primary
                font.pixelSize: 34
                font.weight: Font.Light
            }
            Text {
                objectName: "lblPAVOAddPhoto"
                width: tapArea.width - 16
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: "Tap to add a photo"
                color: Theme.mutedText
                font.pixelSize: Theme.fontSmall
            }
        }
        Rectangle {
            anchors { left: parent.left; top: parent.top; margins: 8 }
            width: badge.implicitWidth + 14
            height: 24
            radius: 12
            color: slot.ready ? "#cc0b1a2b" : Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.08)
            Row {
                id: badge
                anchors.centerIn: parent
                spacing: 4
                Text {
                    id: caption
                    objectName: "lblPAVOPhoto"
                    text: "Photo"
                    color: slot.ready ? "white" : Theme.primary
                    font.pixelSize: Theme.fontSmall
                    font.weight: Font.DemiBold
                }
                Text {
                    text: (root.index + 1) + (slot.ready ? "  \u2713" : "")
                    color: slot.ready ? "white" : Theme.primary
                    font.pixelSize: Theme.fontSmall
                    font.weight: Font.DemiBold
                }
            }
        }
    }

    // The two sources, over the slot while it is being filled.
    Rectangle {
        anchors.fill: parent
        visible: slot.choosing
        color: "#e60b1a2b"
        MouseArea { anchors.fill: parent }
        ColumnLayout {
            anchors.centerIn: parent
            width: parent.width - 20
            spacing: 8
            component SourceButton: AbstractButton {
                id: source
                property string iconSource
                property alias label: sourceLabel.text
                property alias labelName: sourceLabel.objectName
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.touch
                Accessible.name: sourceLabel.text
                Rectangle {
                    anchors.fill: parent
                    radius: Theme.touch / 2
                    color: source.down ? Theme.primaryLight : Theme.primary
                    border.color: "#4d6f93"
                }
                Row {
                    anchors.centerIn: parent
                    spacing: 8
                    SpriteImage {
                        width: 22
                        height: 22
                        anchors.verticalCenter: parent.verticalCenter
                        source: source.iconSource
                    }
                    Text {
                        id: sourceLabel
                        anchors.verticalCenter: parent.verticalCenter
                        color: "white"
                        font.pixelSize: Theme.fontBody
                        font.weight: Font.Medium
                    }
                }
            }
            SourceButton {
                objectName: "btnFromCamera"
                iconSource: "qrc:/Tervoxa/casestudies/resources/camera.png"
                label: "Camera"
                labelName: "lblPAVOFromCamera"
                onClicked: slot.PrepareToTakePicture()
            }
            SourceButton {
                objectName: "btnFromLibrary"
                iconSource: "qrc:/Tervoxa/casestudies/resources/gallery.png"
                label: "Gallery"
                labelName: "lblPAVOFromGallery"
                onClicked: slot.PrepareToTakeGetPictureFromLibrary()
            }
        }
    }
}
