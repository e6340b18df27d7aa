import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tervoxa

// The project view: a panel over the project list with the project's saved
// documents and case studies.
Rectangle {
    id: root
    objectName: "ProjectViewPanel"
    property var backButtons: "btnCloseProjectView"
    property ProjectsManagementController controller
    color: Theme.background
    visible: false

    ProjectView { id: view }

    // Taps do not reach the list below.
    MouseArea { anchors.fill: parent }

    component SectionHeading: Text {
        Layout.fillWidth: true
        Layout.topMargin: 8
        color: Theme.mutedText
        font.pixelSize: Theme.fontSmall
        font.weight: Font.DemiBold
        font.capitalization: Font.AllUppercase
        font.letterSpacing: 0.6
        elide: Text.ElideRight
    }

    RowLayout {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        anchors.leftMargin: 4
        anchors.rightMargin: Theme.margin
        anchors.topMargin: 4
        spacing: 4

        Button {
            id: closeButton
            objectName: "btnCloseProjectView"
            flat: true
            Layout.preferredHeight: Theme.touch
            Layout.minimumWidth: Theme.touch
            Accessible.name: backCaption.text
            onClicked: {
                root.controller.HideProjectViewPanel()
                root.controller.UpdateList()
            }
            contentItem: Item {}
            Row {
                anchors.centerIn: parent
                spacing: 4
                Text {
                    text: "\u2039"
                    color: Theme.primary
                    font.pixelSize: 28
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    id: backCaption
                    objectName: "lblBack"
                    text: "Back"
                    color: Theme.primary
                    font.pixelSize: Theme.fontBody
                    font.weight: Font.DemiBold
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
        Item { Layout.fillWidth: true }
        ProjectsButton {
            objectName: "btnRenameProject"
            Layout.fillWidth: false
            primary: false
            captionKey: "lblRename"
            caption: "Rename"
            onClicked: root.controller.RenameShownProject()
        }
    }

    Flickable {
        id: list
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom }
        contentHeight: body.implicitHeight + 2 * Theme.margin
        clip: true
        ScrollIndicator.vertical: ScrollIndicator {}

        ColumnLayout {
            id: body
            x: Theme.margin
            width: list.width - 2 * Theme.margin
            spacing: 8

            Text {
                objectName: "txtTitle"
                Layout.fillWidth: true
                color: Theme.primary
                font.pixelSize: Theme.fontHeading
                font.weight: Font.DemiBold
                wrapMode: Text.WordWrap
                Accessible.role: Accessible.Heading
            }
            Text {
                objectName: "txtDescription"
                Layout.fillWidth: true
                visible: text.length > 0
                color: Theme.mutedText
                font.pixelSize: Theme.fontBody
                wrapMode: Text.WordWrap
            }

            Text {
                objectName: "lblProjectEmpty"
                Layout.fillWidth: true
                Layout.topMargin: Theme.margin
                visible: view.documentCount + view.caseStudyCount === 0
                text: "Nothing saved here yet. Add documents from a product page or case studies from the case-study search."
                color: Theme.mutedText
                font.pixelSize: Theme.fontBody
                wrapMode: Text.WordWrap
            }

            SectionHeading {
                objectName: "lblDocuments"
                visible: view.documentCount > 0
                text: "Documents"
            }
            ColumnLayout {
                objectName: "DocumentsDataContainer"
                Layout.fillWidth: true
                spacing: 8
            }

            SectionHeading {
                objectName: "lblCaseStudies"
                visible: view.caseStudyCount > 0
                text: "Case studies"
            }
            ColumnLayout {
                objectName: "PAVOsDataContainer"
                Layout.fillWidth: true
                spacing: 8
            }
        }
    }

    TemplateRef {
        objectName: "ProjectDocumentTemplate"
        ProjectItemRow {}
    }
    TemplateRef {
        objectName: "ProjectPAVOTemplate"
        ProjectItemRow { caseStudy: true }
    }
}
