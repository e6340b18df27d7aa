import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tervoxa

// One saved document or case study of a project: a tap opens the PDF, the
// cross removes it from the project after a confirmation.
AbstractButton {
    id: rowButton
    objectName: "btnOpenItem"
    property bool caseStudy: false
    Layout.fillWidth: true
    implicitWidth: 320
    implicitHeight: Math.max(Theme.touch + 16, content.implicitHeight + 16)
    Accessible.name: title.text + (row.fileMissing ? ", " + row.missingText : "")
    onClicked: row.OpenItem()

    ProjectDocumentListItem { id: row }

    background: Rectangle {
        radius: Theme.radius
        color: rowButton.down ? Qt.darker(Theme.surface, 1.05) : Theme.surface
        border.color: row.fileMissing ? Qt.rgba(Theme.danger.r, Theme.danger.g, Theme.danger.b, 0.45) : Theme.divider
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: Theme.margin
        anchors.rightMargin: 4
        spacing: Theme.spacing

        Rectangle {
            Layout.preferredWidth: 38
            Layout.preferredHeight: 46
            radius: 6
            color: rowButton.caseStudy ? Qt.rgba(0.95, 0.66, 0, 0.16) : Qt.rgba(Theme.danger.r, Theme.danger.g, Theme.danger.b, 0.10)
            Text {
                anchors.centerIn: parent
                text: rowButton.caseStudy ? "\u2605" : "PDF"
                font.family: "DejaVu Sans"
                font.pixelSize: rowButton.caseStudy ? 20 : 11
                font.weight: Font.Bold
                color: rowButton.caseStudy ? "#9a6a00" : Theme.danger
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                id: title
                objectName: "txtTitle"
                Layout.fillWidth: true
                color: row.fileMissing ? Theme.mutedText : Theme.text
                font.pixelSize: Theme.fontBody
                font.weight: Font.Medium
                wrapMode: Text.WordWrap
                maximumLineCount: 3
                elide: Text.ElideRight
                // Case-study titles are kept as received: show them as plain text.
                textFormat: Text.PlainText
            }
            Text {
                objectName: "txtDescription"
                Layout.fillWidth: true
                visible: text.length > 0
                color: Theme.mutedText
                font.pixelSize: Theme.fontSmall
                elide: Text.ElideRight
            }
            Text {
                objectName: "txtFileMissing"
                Layout.fillWidth: true
                visible: row.fileMissing
                text: "\u26a0 " + row.missingText
                font.family: "DejaVu Sans"
                color: Theme.danger
                font.pixelSize: Theme.fontSmall
                elide: Text.ElideRight
            }
        }

        Button {
            objectName: "btnRemoveItem"
            flat: true
            Layout.preferredWidth: Theme.touch
            Layout.preferredHeight: Theme.touch
            Accessible.name: row.removeCaption + " " + title.text
            onClicked: row.RemoveItem()
            contentItem: Text {
                text: "\u2715"
                font.family: "DejaVu Sans"
                font.pixelSize: 18
                color: Theme.mutedText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
