import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tervoxa

// A text button of the project screens. Its caption is a label named by its
// language-file key, so the screen's relabelling translates it.
Button {
    id: control
    property string captionKey
    property string caption
    property bool primary: true
    property bool danger: false
    readonly property color tone: danger ? Theme.danger : Theme.primary
    Layout.fillWidth: true
    Layout.preferredHeight: Theme.touch
    implicitHeight: Theme.touch
    implicitWidth: Math.max(Theme.touch * 2, captionText.implicitWidth + 32)
    Accessible.name: captionText.text
    // The caption is a child rather than the content item, so that the
    // accessible name can follow it when it is relabelled.
    contentItem: Item {}
    Text {
        id: captionText
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        objectName: control.captionKey
        text: control.caption
        color: control.primary ? "white" : control.tone
        opacity: control.enabled ? 1 : 0.5
        font.pixelSize: Theme.fontBody
        font.weight: Font.DemiBold
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        radius: Theme.radius
        color: control.primary ? (control.down ? Qt.darker(control.tone, 1.15) : control.tone) : "transparent"
        border.color: control.tone
        border.width: control.primary ? 0 : 1
    }
}
