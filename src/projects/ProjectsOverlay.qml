import QtQuick
import Tervoxa

// Everything a screen needs to add a saved document or case study to a
// project: the overlay with the project list, the create panel, the loading
// screen, the dialog panel ("pnDialog") and the project item template. Place
// it last in the screen, with `scene` set to the screen's ProjectsScene.
Item {
    id: root
    property ProjectsScene scene
    anchors.fill: parent
    z: 60

    ProjectSelectionPanel { scene: root.scene }
    CreateProjectPanel { scene: root.scene }
    ProjectsLoadingScreen {}
    DialogPanelView {}

    TemplateRef {
        objectName: "ProjectListItemTemplate"
        ProjectTile {}
    }
}
