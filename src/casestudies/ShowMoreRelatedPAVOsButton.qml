import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tervoxa

// Opens the case-study search for the product's number.
AbstractButton {
    id: button
    objectName: "btnShowMoreRelatedPAVOs"
    Layout.fillWidth: true
    Layout.preferredHeight: Theme.touch
    Accessible.name: label.text
    onClicked: manager.ShowRelatedPAVOs()

    ShowMoreRelatedPAVOsManager { id: manager }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: button.down ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.12) : "transparent"
        border.color: Theme.primary
        border.width: 1.5
    }
    Row {
        anchors.centerIn: parent
        spacing: 8
        Text {
            id: label
            objectName: "lblMoreRelatedPAVOs"
            anchors.verticalCenter: parent.verticalCenter
            text: "More case studies"
            color: Theme.primary
            font.pixelSize: Theme.fontBody
            font.weight: Font.DemiBold
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "\u203a"
            color: Theme.primary
            font.pixelSize: 24
        }
    }
}
