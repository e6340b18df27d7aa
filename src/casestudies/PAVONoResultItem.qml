import QtQuick
import QtQuick.Layouts
import Tervoxa

// Shown instead of results when the query matches no case study.
Item {
    objectName: "PAVONoResultItem"
    Layout.fillWidth: true
    // The whole row of a grid of results.
    Layout.columnSpan: (parent as GridLayout)?.columns ?? 1
    implicitHeight: column.implicitHeight + 48

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
        spacing: 8
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "\u2315"
            font.family: "DejaVu Sans"
            font.pixelSize: 40
            color: Theme.divider
        }
        Text {
            objectName: "lblNoRecordsFound"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: "No records found"
            color: Theme.mutedText
            font.pixelSize: Theme.fontBody + 1
            font.weight: Font.Medium
        }
    }
}
