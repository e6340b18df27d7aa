import QtQuick
import Tervoxa

// The first screen: creates the long-lived object that carries the shared state.
Item {
    anchors.fill: parent

    Item {
        objectName: "AppManager"
        AppManager {
            loadScene: true
        }
        LocalizationFilesManager {}
        UserCredentialsManager {}
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.primary
        Text {
            anchors.centerIn: parent
            text: "Tervoxa"
            color: "white"
            font.pixelSize: 34
            font.weight: Font.DemiBold
        }
    }
}
