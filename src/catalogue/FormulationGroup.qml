import QtQuick
import QtQuick.Layouts
import Tervoxa

// One formulation's documents: its number, the primary mark, then its links.
Rectangle {
    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 2 * Theme.spacing
    radius: Theme.radius
    color: Theme.surface
    border.color: primaryMark.visible ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.7) : Theme.divider

    FormulationDocuments { id: controller }

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.spacing }
        spacing: 6

        // The primary mark moves under the number when both do not fit on one line.
        Item {
            id: heading
            Layout.fillWidth: true
            Layout.leftMargin: 4
            implicitHeight: primaryMark.visible ? Math.max(number.height, primaryMark.y + primaryMark.height) : number.height
            Text {
                id: formulationLabel
                objectName: "lblFormulation"
                height: 28
                verticalAlignment: Text.AlignVCenter
                text: "Formulation"
                color: Theme.mutedText
                font.pixelSize: Theme.fontSmall
            }
            RichText {
                id: number
                objectName: "txtProductSubtitle"
                x: formulationLabel.width + 8
                width: Math.max(0, Math.min(implicitWidth, heading.width - x))
                height: Math.max(28, contentHeight)
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                color: Theme.primary
                font.pixelSize: Theme.fontBody + 1
                font.weight: Font.DemiBold
            }
            // The primary mark: shown by the controller for the primary formulation.
            SpriteImage {
                id: primaryMark
                readonly property bool besideNumber: number.x + number.width + 8 + width <= heading.width
                objectName: "imIsPrimary"
                visible: false
                x: besideNumber ? number.x + number.width + 8 : 0
                y: besideNumber ? 0 : number.height + 6
                height: 28
                width: primaryRow.implicitWidth + 16
                Accessible.role: Accessible.StaticText
                Accessible.name: primaryText.text
                Rectangle {
                    anchors.fill: parent
                    radius: 14
                    color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.16)
                }
                Row {
                    id: primaryRow
                    anchors.centerIn: parent
                    spacing: 4
                    SpriteImage {
                        width: 16
                        height: 16
                        anchors.verticalCenter: parent.verticalCenter
                        source: "qrc:/Tervoxa/catalogue/resources/icon_primary.png"
                        tint: "#b07a00"
                    }
                    Text {
                        id: primaryText
                        objectName: "lblPrimaryFormulation"
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Primary"
                        color: "#8a5f00"
                        font.pixelSize: Theme.fontSmall
                        font.weight: Font.DemiBold
                    }
                }
            }
        }
        ColumnLayout {
            objectName: "tr_Documents"
            Layout.fillWidth: true
            spacing: 0
        }
    }
}
