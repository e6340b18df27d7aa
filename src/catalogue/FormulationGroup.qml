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

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 4
            spacing: 8
            Text {
                objectName: "lblFormulation"
                text: "Formulation"
                color: Theme.mutedText
                font.pixelSize: Theme.fontSmall
            }
            RichText {
                objectName: "txtProductSubtitle"
                Layout.fillWidth: true
                color: Theme.primary
                font.pixelSize: Theme.fontBody + 1
                font.weight: Font.DemiBold
            }
            // The primary mark: shown by the controller for the primary formulation.
            SpriteImage {
                id: primaryMark
                objectName: "imIsPrimary"
                visible: false
                implicitHeight: 28
                implicitWidth: primaryRow.implicitWidth + 16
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
