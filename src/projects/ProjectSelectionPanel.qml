import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tervoxa

// The add-to-project overlay: a card listing the projects; a tap on one adds
// the item just saved. Shown and hidden by the screen's controller.
Item {
    id: root
    objectName: "ProjectSelectionPanel"
    property var backButtons: "btnCloseProjectSelection"
    property ProjectsScene scene
    anchors.fill: parent
    visible: false

    Rectangle {
        anchors.fill: parent
        color: "#8c0b1a2b"
        // A tap beside the card closes the overlay, like its cancel button.
        MouseArea {
            anchors.fill: parent
            onClicked: root.scene.CloseProjectSelectionScreen()
        }
    }

    Rectangle {
        id: card
        objectName: "projectSelectionCard"
        width: Math.min(root.width - 2 * Theme.margin, 480)
        height: Math.min(root.height - 4 * Theme.margin, column.implicitHeight + 2 * Theme.margin)
        anchors.centerIn: parent
        radius: 14
        color: Theme.background
        Accessible.role: Accessible.Dialog
        Accessible.name: heading.text
        // Taps on the card stay on it.
        MouseArea { anchors.fill: parent }

        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: Theme.margin
            spacing: Theme.spacing

            Text {
                id: heading
                objectName: "lblAddToProject"
                Layout.fillWidth: true
                text: "Add to project"
                color: Theme.primary
                font.pixelSize: Theme.fontTitle
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }

            Flickable {
                id: list
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredHeight: projects.implicitHeight
                contentHeight: projects.implicitHeight
                clip: true
                ScrollIndicator.vertical: ScrollIndicator {}
                ColumnLayout {
                    id: projects
                    objectName: "ProjectsDataContainer"
                    width: list.width
                    spacing: 8
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacing
                ProjectsButton {
                    objectName: "btnCloseProjectSelection"
                    captionKey: "lblCancel"
                    caption: "Cancel"
                    primary: false
                    onClicked: root.scene.CloseProjectSelectionScreen()
                }
                ProjectsButton {
                    objectName: "btnNewProjectInOverlay"
                    captionKey: "lblNewProject"
                    caption: "New project"
                    onClicked: root.scene.ShowCreateProjectpanel()
                }
            }
        }
    }
}
