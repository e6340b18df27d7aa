import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tervoxa

// The projects screen: every project, a new-project control, and the project
// view over the list. Everything on it is local and works offline.
Rectangle {
    id: screen
    anchors.fill: parent
    color: Theme.background

    ProjectsManagementController { id: manager }

    Flickable {
        id: list
        anchors.fill: parent
        anchors.topMargin: navigation.topBarHeight
        anchors.bottomMargin: navigation.bottomBarHeight
        contentHeight: body.implicitHeight + 2 * Theme.margin
        clip: true
        ScrollIndicator.vertical: ScrollIndicator {}

        ColumnLayout {
            id: body
            objectName: "DataContainer"
            x: Theme.margin
            y: Theme.margin
            width: list.width - 2 * Theme.margin
            spacing: Theme.spacing

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacing
                Text {
                    objectName: "lblProjects"
                    Layout.fillWidth: true
                    text: "My projects"
                    color: Theme.primary
                    font.pixelSize: Theme.fontHeading
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    Accessible.role: Accessible.Heading
                }
                ProjectsButton {
                    objectName: "btnNewProject"
                    Layout.fillWidth: false
                    captionKey: "lblNewProject"
                    caption: "New project"
                    onClicked: manager.ShowCreateProjectpanel()
                }
            }

            // Every saved document, in a project or not, and the search inside them.
            ProjectsButton {
                objectName: "btnLibrary"
                primary: false
                captionKey: "lblLibraryOpen"
                caption: "Documents on this device"
                onClicked: manager.OpenLibrary()
            }

            ColumnLayout {
                objectName: "ProjectsDataContainer"
                Layout.fillWidth: true
                spacing: 8
            }
        }
    }

    ProjectViewPanel {
        controller: manager
        anchors.fill: parent
        anchors.topMargin: navigation.topBarHeight
        anchors.bottomMargin: navigation.bottomBarHeight
    }

    NavigationBar { id: navigation }

    CreateProjectPanel {
        scene: manager
        z: 60
    }
    ProjectsLoadingScreen { z: 60 }
    DialogPanelView {}

    TemplateRef {
        objectName: "ProjectListItemTemplate"
        ProjectTile {}
    }
}
