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

        // On a tablet or a desktop window the list keeps a readable column
        // in the middle.
        ColumnLayout {
            id: body
            objectName: "DataContainer"
            x: Math.round((list.width - width) / 2)
            y: Theme.margin
            width: Math.min(list.width - 2 * Theme.margin, Theme.contentMaxWidth)
            spacing: Theme.spacing

            // The button goes under the heading where both do not fit.
            GridLayout {
                Layout.fillWidth: true
                columns: heading.implicitWidth + newProject.implicitWidth + Theme.spacing > body.width ? 1 : 2
                columnSpacing: Theme.spacing
                rowSpacing: 8
                Text {
                    id: heading
                    objectName: "lblProjects"
                    Layout.fillWidth: true
                    text: "My projects"
                    color: Theme.primary
                    font.pixelSize: Theme.fontHeading
                    font.weight: Font.DemiBold
                    // A long heading takes a second line beside the button.
                    wrapMode: Text.WordWrap
                    Accessible.role: Accessible.Heading
                }
                ProjectsButton {
                    id: newProject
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
