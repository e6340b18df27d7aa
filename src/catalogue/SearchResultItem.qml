import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tervoxa

// One search result: the product picture beside its name and texts.
AbstractButton {
    id: result
    objectName: "btnSearchResult"
    Layout.fillWidth: true
    implicitWidth: 360
    implicitHeight: Math.max(96, column.implicitHeight) + 2 * Theme.spacing
    Accessible.name: name.text
    onClicked: manager.ShowProduct()

    UISearchResultManager { id: manager }

    background: Rectangle {
        radius: Theme.radius
        color: result.down ? Qt.darker(Theme.surface, 1.04) : Theme.surface
        border.color: Theme.divider
    }

    RowLayout {
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.spacing }
        spacing: Theme.spacing

        Rectangle {
            Layout.preferredWidth: 96
            Layout.preferredHeight: 96
            Layout.alignment: Qt.AlignTop
            radius: Theme.radius - 2
            color: "white"
            border.color: Theme.divider
            clip: true
            Text {
                anchors.centerIn: parent
                // The mark stands in for the picture until it is shown, loading
                // or not: one still item rather than a spinner in every tile.
                visible: !picture.hasPicture
                text: "TERVOXA"
                color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.3)
                font.pixelSize: 10
                font.weight: Font.Bold
                font.letterSpacing: 1
            }
            SpriteImage {
                id: picture
                objectName: "im_ProdImage"
                anchors.fill: parent
                anchors.margins: 4
                fillMode: SpriteImage.PreserveAspectFit
            }
        }

        ColumnLayout {
            id: column
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 4
            Text {
                id: name
                objectName: "txtName"
                Layout.fillWidth: true
                color: Theme.primary
                font.pixelSize: Theme.fontBody + 1
                font.weight: Font.DemiBold
                // The name whole, as on the product cards; the texts below it are the preview.
                wrapMode: Text.Wrap
            }
            // The name and texts run on; three lines of them are shown.
            RichText {
                objectName: "txtTitle"
                Layout.fillWidth: true
                // The lighter markup form, which can stop after a few lines.
                textFormat: Text.StyledText
                maximumLineCount: 3
                elide: Text.ElideRight
                color: Theme.mutedText
                font.pixelSize: Theme.fontSmall
            }
        }
        Text {
            Layout.alignment: Qt.AlignVCenter
            text: "\u203a"
            color: Theme.primary
            font.pixelSize: 28
        }
    }
}
