import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tervoxa

// The panel in which a project is named, a new one or one being renamed. It
// stays open, with the reason under the field, on a name that is refused.
Item {
    id: root
    objectName: "CreateProjectPanel"
    property var backButtons: "btnCancelProject"
    property ProjectsScene scene
    readonly property bool renaming: scene !== null && scene.renaming
    anchors.fill: parent
    visible: false
    // The first keys typed go into the name.
    onVisibleChanged: if (visible) {
        nameField.forceActiveFocus()
        nameField.selectAll()
    }

    Rectangle {
        anchors.fill: parent
        color: "#8c0b1a2b"
        MouseArea { anchors.fill: parent }
    }

    Rectangle {
        id: card
        width: Math.min(root.width - 2 * Theme.margin, 440)
        height: column.implicitHeight + 2 * Theme.margin
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.max(Theme.margin, (root.height - height) / 3)
        radius: 14
        color: Theme.surface
        border.color: Theme.divider
        Accessible.role: Accessible.Dialog
        Accessible.name: root.renaming ? renameHeading.text : heading.text

        ColumnLayout {
            id: column
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.margin }
            spacing: Theme.spacing

            Text {
                id: heading
                objectName: "lblNewProject"
                visible: !root.renaming
                Layout.fillWidth: true
                text: "New project"
                color: Theme.primary
                font.pixelSize: Theme.fontTitle
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Text {
                id: renameHeading
                objectName: "lblRenameProject"
                visible: root.renaming
                Layout.fillWidth: true
                text: "Rename project"
                color: Theme.primary
                font.pixelSize: Theme.fontTitle
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Text {
                id: fieldLabel
                objectName: "lblProjectName"
                Layout.fillWidth: true
                text: "Project name"
                color: Theme.mutedText
                font.pixelSize: Theme.fontSmall
                font.weight: Font.Medium
            }
            TextField {
                id: nameField
                objectName: "ifProjectName"
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.touch + 4
                font.pixelSize: Theme.fontBody
                Accessible.name: fieldLabel.text
                Accessible.description: nameError.text
                onAccepted: root.scene.CreateProject()
            }
            Text {
                id: nameError
                objectName: "txtProjectNameError"
                Layout.fillWidth: true
                visible: text.length > 0
                color: Theme.danger
                font.pixelSize: Theme.fontSmall
                wrapMode: Text.WordWrap
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacing
                ProjectsButton {
                    objectName: "btnCancelProject"
                    captionKey: "lblCancel"
                    caption: "Cancel"
                    primary: false
                    onClicked: root.scene.HideCreateProjectpanel()
                }
                ProjectsButton {
                    objectName: "btnCreateProject"
                    captionKey: "lblSave"
                    caption: "Save"
                    onClicked: root.scene.CreateProject()
                }
            }
        }
    }
}
