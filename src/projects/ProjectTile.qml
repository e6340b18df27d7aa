import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tervoxa

// One project in a list: a folder mark, the name and how many items it holds,
// and the delete control where the project may be deleted.
AbstractButton {
    id: tile
    objectName: "btnProject"
    Layout.fillWidth: true
    implicitWidth: 320
    implicitHeight: Math.max(Theme.touch + 20, row.implicitHeight + 20)
    Accessible.name: title.text
    Accessible.description: item.countText
    Accessible.selected: item.chosen
    onClicked: item.ShowProject()

    ProjectListItem { id: item }

    background: Rectangle {
        radius: Theme.radius
        color: tile.down ? Qt.darker(Theme.surface, 1.05) : Theme.surface
        border.color: item.chosen ? Theme.primary : Theme.divider
        border.width: item.chosen ? 2 : 1
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: Theme.margin
        anchors.rightMargin: 4
        spacing: Theme.spacing

        Rectangle {
            Layout.preferredWidth: 42
            Layout.preferredHeight: 42
            radius: 9
            color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.10)
            Text {
                anchors.centerIn: parent
                visible: !picture.hasPicture
                text: "\u25a4"
                font.family: "DejaVu Sans"
                font.pixelSize: 22
                color: Theme.primary
            }
            SpriteImage {
                id: picture
                objectName: "im_Pic"
                anchors.fill: parent
                fillMode: SpriteImage.PreserveAspectCrop
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                id: title
                objectName: "txtTitle"
                Layout.fillWidth: true
                color: Theme.text
                font.pixelSize: Theme.fontBody + 1
                font.weight: Font.DemiBold
                // A long name shows whole: the row grows.
                wrapMode: Text.WordWrap
            }
            Text {
                Layout.fillWidth: true
                text: item.countText
                color: Theme.mutedText
                font.pixelSize: Theme.fontSmall
                wrapMode: Text.WordWrap
            }
            Text {
                objectName: "txtDescription"
                Layout.fillWidth: true
                visible: text.length > 0
                color: Theme.mutedText
                font.pixelSize: Theme.fontSmall
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }

        Button {
            id: deleteButton
            objectName: "btnDeleteProject"
            // Shown only where the project can be deleted.
            visible: enabled
            flat: true
            Layout.preferredWidth: Theme.touch
            Layout.preferredHeight: Theme.touch
            Accessible.name: item.deleteCaption + " " + title.text
            onClicked: item.DeleteProject()
            contentItem: Text {
                text: "\u2715"
                font.family: "DejaVu Sans"
                font.pixelSize: 18
                color: Theme.danger
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }

        Text {
            visible: !deleteButton.visible
            text: "\u203a"
            color: Theme.primary
            font.pixelSize: 28
            Layout.rightMargin: Theme.margin - 4
        }
    }
}
