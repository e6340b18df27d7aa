import QtQuick
import Tervoxa

// The short message that tells what an action did (Feedback): a dark card
// above the bottom bar, over whichever screen is open. Its controller shows
// it and takes it away again; it takes no taps, so nothing under it is blocked.
Rectangle {
    id: note
    objectName: "pnFeedback"
    // Clear of the bottom bar, which is 64 high on every screen that has one.
    readonly property int bottomBarClearance: 64 + Theme.spacing
    visible: false
    z: 1000
    width: Math.min((parent ? parent.width : 400) - 2 * Theme.margin, 420)
    height: message.implicitHeight + 2 * Theme.spacing
    x: ((parent ? parent.width : width) - width) / 2
    y: (parent ? parent.height : height) - height - bottomBarClearance
    radius: Theme.radius
    color: Theme.text
    opacity: visible ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 160 } }

    Accessible.role: Accessible.AlertMessage
    Accessible.name: message.text

    Text {
        id: message
        objectName: "txtFeedback"
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: Theme.margin }
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        color: "white"
        font.pixelSize: Theme.fontBody
    }
}
