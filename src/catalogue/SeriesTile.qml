import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tervoxa

// A series card: the series picture across the top, its name and subtitle below.
AbstractButton {
    id: tile
    objectName: "btnSeries"
    Layout.fillWidth: true
    // Cards side by side on wider screens end level, whatever their pictures and names.
    Layout.fillHeight: true
    implicitWidth: 360
    implicitHeight: card.implicitHeight
    onClicked: manager.ShowSeriesProducts()

    SeriesIconManager { id: manager }

    background: Rectangle {
        radius: Theme.radius
        color: tile.down ? Qt.darker(Theme.surface, 1.04) : Theme.surface
        border.color: Theme.divider
    }

    Text {
        id: chevron
        anchors { right: parent.right; rightMargin: Theme.margin }
        y: texts.y + (texts.height - height) / 2
        text: "\u203a"
        color: Theme.primary
        font.pixelSize: 30
    }

    ColumnLayout {
        id: card
        width: parent.width
        spacing: 0

        Rectangle {
            id: pictureArea
            Layout.fillWidth: true
            // The whole picture for the usual shapes, 4:3 to 2.4:1; only
            // taller or wider ones are cropped. 4:3 until it has come.
            readonly property real shape: picture.hasPicture ? Math.min(2.4, Math.max(4 / 3, picture.pictureAspect)) : 4 / 3
            Layout.preferredHeight: Math.round(tile.width / shape)
            color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.08)

            Text {
                anchors.centerIn: parent
                // The mark stands in for the picture until it is shown, loading
                // or not: one still item rather than a spinner in every tile.
                visible: !picture.hasPicture
                text: "TERVOXA"
                color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.25)
                font.pixelSize: Theme.fontTitle
                font.weight: Font.Bold
                font.letterSpacing: 3
            }
            SpriteImage {
                id: picture
                objectName: "imThumbnail"
                anchors.fill: parent
                fillMode: SpriteImage.PreserveAspectCrop
            }
            // Rounds the picture's top corners to the card's: a ring in the
            // screen colour whose inner edge is the card outline.
            Item {
                anchors { left: parent.left; right: parent.right; top: parent.top }
                height: 2 * Theme.radius
                clip: true
                Rectangle {
                    x: -Theme.radius
                    y: -Theme.radius
                    width: parent.width + 2 * Theme.radius
                    height: pictureArea.height + 2 * Theme.radius
                    radius: 2 * Theme.radius
                    color: "transparent"
                    border.color: Theme.background
                    border.width: Theme.radius
                }
            }
        }

        // Name and subtitle beside the arrow, which is placed by anchors
        // rather than in a row layout of its own.
        Column {
            id: texts
            Layout.fillWidth: true
            Layout.margins: Theme.margin
            Layout.rightMargin: Theme.margin + Theme.spacing + chevron.implicitWidth
            spacing: 4
            Text {
                objectName: "txtSeriesName"
                width: parent.width
                color: Theme.primary
                font.pixelSize: Theme.fontTitle
                font.weight: Font.DemiBold
                // Names and subtitles whole, in every language, on as many lines as they take.
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "txtSeriesSubtitle"
                width: parent.width
                color: Theme.mutedText
                font.pixelSize: Theme.fontSmall
                wrapMode: Text.Wrap
            }
        }
    }
}
