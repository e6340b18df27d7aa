import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tervoxa

// One accordion section of the product page: a header that opens and closes
// it, and its rich text.
Rectangle {
    id: section
    Layout.fillWidth: true
    implicitHeight: column.implicitHeight
    radius: Theme.radius
    color: Theme.surface
    border.color: Theme.divider
    clip: true

    DescriptionSection { id: controller }

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top }
        spacing: 0

        AbstractButton {
            id: toggle
            objectName: "tgAccordion"
            Layout.fillWidth: true
            implicitHeight: Math.max(Theme.touch + 8, header.implicitHeight + 2 * Theme.spacing)
            checkable: true
            Accessible.role: Accessible.Button
            Accessible.name: title.text
            Accessible.description: checked ? "expanded" : "collapsed"
            background: Rectangle {
                color: toggle.down ? Qt.darker(Theme.surface, 1.04) : "transparent"
                radius: Theme.radius
            }
            RowLayout {
                id: header
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: Theme.margin }
                spacing: Theme.spacing
                Rectangle {
                    Layout.preferredWidth: 4
                    Layout.preferredHeight: 22
                    radius: 2
                    color: Theme.accent
                }
                Text {
                    id: title
                    objectName: "txtTitle"
                    Layout.fillWidth: true
                    color: Theme.primary
                    font.pixelSize: Theme.fontTitle - 2
                    font.weight: Font.DemiBold
                    wrapMode: Text.WordWrap
                }
                Text {
                    text: "\u203a"
                    color: Theme.primary
                    font.pixelSize: 26
                    rotation: toggle.checked ? 90 : 0
                    Behavior on rotation { NumberAnimation { duration: 150 } }
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.margin
            Layout.rightMargin: Theme.margin
            implicitHeight: 1
            visible: toggle.checked
            color: Theme.divider
        }
        RichText {
            objectName: "txtLongDescription"
            Layout.fillWidth: true
            Layout.margins: Theme.margin
            visible: toggle.checked
            color: Theme.text
            font.pixelSize: Theme.fontBody
            lineHeight: 1.2
            onLinkActivated: link => controller.OpenLink(link)
        }
    }
}
