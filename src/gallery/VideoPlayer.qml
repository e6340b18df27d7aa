import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtMultimedia
import Tervoxa

// The video player panel: the video, and under it the seek bar and the
// controls. Its place in the parent comes from the controller's anchors
// (fractions, y upwards): a band of the screen, or all of it in full screen.
Rectangle {
    id: panel
    // Back leaves full screen first, then closes the player.
    property var backButtons: manager.fullScreen ? ["btnFullScreen"] : ["btnCloseVideo"]
    x: parent ? parent.width * manager.anchorMin.x : 0
    y: parent ? parent.height * (1 - manager.anchorMax.y) : 0
    width: parent ? parent.width * (manager.anchorMax.x - manager.anchorMin.x) : 0
    height: parent ? parent.height * (manager.anchorMax.y - manager.anchorMin.y) : 0
    color: "#0b1a2b"
    clip: true

    ShowVideosHandler { id: manager }

    // Taps on the panel stay on the panel.
    MouseArea { anchors.fill: parent }

    component IconButton: AbstractButton {
        id: control
        property string shape
        // A dark disc under the icon where it lies over the picture.
        property bool backdrop: false
        implicitWidth: Theme.touch
        implicitHeight: Theme.touch
        Accessible.role: Accessible.Button
        background: Rectangle {
            radius: width / 2
            color: control.down ? Qt.rgba(1, 1, 1, 0.25) : control.backdrop ? "#990b1a2b" : "transparent"
        }
        contentItem: Canvas {
            opacity: control.enabled ? 1 : 0.35
            property string drawn: control.shape
            onDrawnChanged: requestPaint()
            onPaint: {
                const c = getContext("2d");
                const w = width, h = height;
                c.reset();
                c.fillStyle = "white";
                c.strokeStyle = "white";
                c.lineWidth = 3;
                c.lineCap = "round";
                const s = Math.min(w, h) / 48;
                c.translate((w - 48 * s) / 2, (h - 48 * s) / 2);
                c.scale(s, s);
                c.beginPath();
                switch (drawn) {
                case "play":
                    c.moveTo(17, 13); c.lineTo(35, 24); c.lineTo(17, 35); c.closePath(); c.fill();
                    break;
                case "pause":
                    c.fillRect(15, 13, 6, 22); c.fillRect(27, 13, 6, 22);
                    break;
                case "next":
                    c.moveTo(14, 14); c.lineTo(28, 24); c.lineTo(14, 34); c.closePath(); c.fill();
                    c.fillRect(30, 14, 4, 20);
                    break;
                case "prev":
                    c.moveTo(34, 14); c.lineTo(20, 24); c.lineTo(34, 34); c.closePath(); c.fill();
                    c.fillRect(14, 14, 4, 20);
                    break;
                case "full":
                    c.moveTo(13, 20); c.lineTo(13, 13); c.lineTo(20, 13);
                    c.moveTo(28, 13); c.lineTo(35, 13); c.lineTo(35, 20);
                    c.moveTo(35, 28); c.lineTo(35, 35); c.lineTo(28, 35);
                    c.moveTo(20, 35); c.lineTo(13, 35); c.lineTo(13, 28);
                    c.stroke();
                    break;
                case "unfull":
                    c.moveTo(20, 13); c.lineTo(20, 20); c.lineTo(13, 20);
                    c.moveTo(28, 13); c.lineTo(28, 20); c.lineTo(35, 20);
                    c.moveTo(35, 28); c.lineTo(28, 28); c.lineTo(28, 35);
                    c.moveTo(13, 28); c.lineTo(20, 28); c.lineTo(20, 35);
                    c.stroke();
                    break;
                case "close":
                    c.moveTo(16, 16); c.lineTo(32, 32); c.moveTo(32, 16); c.lineTo(16, 32);
                    c.stroke();
                    break;
                }
            }
        }
    }

    // Made while the panel shows: under OpenGL the video output alone took
    // most of the time the gallery screen needs to be built, at every opening.
    Loader {
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: bar.top }
        active: panel.visible
        sourceComponent: VideoOutput {
            objectName: "m_videoOutput"
            // qmllint disable unqualified
            visible: !manager.softwareFrames
            // qmllint enable unqualified
            fillMode: VideoOutput.PreserveAspectFit
        }
    }
    SpriteImage {
        objectName: "imVideoFrame"
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: bar.top }
        visible: manager.softwareFrames
        fillMode: SpriteImage.PreserveAspectFit
    }

    BusyIndicator {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -bar.height / 2
        running: panel.visible && !manager.framesArrived && !manager.failed
        visible: running
    }

    // In place of a black box when the address cannot be played.
    Text {
        objectName: "txtVideoCannotPlay"
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: Theme.margin }
        anchors.verticalCenterOffset: -bar.height / 2
        visible: manager.failed
        text: manager.label("lblVideoCannotPlay", "This video cannot be played.")
        color: "white"
        font.pixelSize: Theme.fontBody
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
    }

    IconButton {
        objectName: "btnCloseVideo"
        anchors { right: parent.right; top: parent.top; margins: 4 }
        shape: "close"
        backdrop: true
        Accessible.name: manager.label("lblVideoClose", "Close video")
        onClicked: manager.Close()
    }

    Rectangle {
        id: bar
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: controls.implicitHeight + 8
        color: "#cc0b1a2b"

        ColumnLayout {
            id: controls
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 4 }
            spacing: 0

            Slider {
                id: seek
                objectName: "sldVideoSeek"
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.touch
                from: 0
                to: Math.max(1, manager.frameCount)
                enabled: manager.frameCount > 0
                Accessible.name: manager.label("lblVideoSeek", "Position in the video")
                onMoved: manager.Seek(value)
                Binding on value {
                    value: manager.frame
                    when: !seek.pressed
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 4
                IconButton {
                    objectName: "btn_Prev"
                    shape: "prev"
                    Accessible.name: manager.label("lblVideoPrevious", "Previous video")
                    onClicked: manager.ShowPrev()
                }
                IconButton {
                    objectName: "btnPlayPause"
                    shape: manager.playing ? "pause" : "play"
                    Accessible.name: manager.playing ? manager.label("lblVideoPause", "Pause")
                                                     : manager.label("lblVideoPlay", "Play")
                    onClicked: manager.playing ? manager.Stop() : manager.Play()
                }
                IconButton {
                    objectName: "btn_Next"
                    shape: "next"
                    Accessible.name: manager.label("lblVideoNext", "Next video")
                    onClicked: manager.ShowNext()
                }
                Item { Layout.fillWidth: true }
                AbstractButton {
                    id: mute
                    objectName: "btnMuteButton"
                    implicitWidth: Theme.touch
                    implicitHeight: Theme.touch
                    Accessible.role: Accessible.Button
                    Accessible.name: manager.muted ? manager.label("lblVideoUnmute", "Sound on")
                                                   : manager.label("lblVideoMute", "Mute")
                    onClicked: manager.HandleAudio()
                    background: Rectangle {
                        radius: width / 2
                        color: mute.down ? Qt.rgba(1, 1, 1, 0.25) : "transparent"
                    }
                    contentItem: Item {
                        SpriteImage {
                            objectName: "btnMute"
                            anchors.centerIn: parent
                            width: 28
                            height: 28
                            fillMode: SpriteImage.PreserveAspectFit
                        }
                    }
                }
                IconButton {
                    objectName: "btnFullScreen"
                    shape: manager.fullScreen ? "unfull" : "full"
                    Accessible.name: manager.fullScreen ? manager.label("lblVideoExitFullScreen", "Leave full screen")
                                                        : manager.label("lblVideoFullScreen", "Full screen")
                    onClicked: manager.HandleFullScreen()
                }
            }
        }
    }
}
