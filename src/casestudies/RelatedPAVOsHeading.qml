import QtQuick
import QtQuick.Layouts
import Tervoxa

// The heading over the product page's related case studies.
ColumnLayout {
    objectName: "RelatedPAVOsHeading"
    Layout.fillWidth: true
    Layout.topMargin: 12
    spacing: 6
    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: Theme.divider
    }
    Text {
        objectName: "lblRelatedPAVOs"
        Layout.fillWidth: true
        Layout.topMargin: 8
        text: "Related case studies"
        color: Theme.primary
        font.pixelSize: Theme.fontTitle
        font.weight: Font.DemiBold
        wrapMode: Text.WordWrap
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
}
