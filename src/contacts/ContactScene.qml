import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tervoxa

// The maker's offices: the web site and general e-mail on top, then one card
// per office, between the navigation bar's two bars.
Rectangle {
    id: screen
    anchors.fill: parent
    color: Theme.background

    ContactSceneManager { id: manager }

    component ActionButton: Button {
        id: control
        property alias label: caption.text
        property alias labelName: caption.objectName
        property string glyph
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: Theme.touch
        Accessible.name: caption.text
        contentItem: Item {}
        RowLayout {
            anchors.fill: parent
            spacing: 8
            Item { Layout.fillWidth: true }
            Text {
                text: control.glyph
                color: "white"
                font.family: "DejaVu Sans"
                font.pixelSize: 17
            }
            Text {
                id: caption
                color: "white"
                font.pixelSize: Theme.fontBody
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                Layout.maximumWidth: control.width - 56
            }
            Item { Layout.fillWidth: true }
        }
        background: Rectangle {
            radius: Theme.radius
            color: control.down ? Theme.primaryLight : Theme.primary
        }
    }

    Flickable {
        id: list
        anchors.fill: parent
        anchors.topMargin: navigation.topBarHeight
        anchors.bottomMargin: navigation.bottomBarHeight
        contentHeight: body.implicitHeight + 2 * Theme.margin
        clip: true
        ScrollIndicator.vertical: ScrollIndicator {}

        ColumnLayout {
            id: body
            x: Theme.margin
            y: Theme.margin
            width: list.width - 2 * Theme.margin
            spacing: Theme.spacing

            Text {
                objectName: "lblContacts"
                Layout.fillWidth: true
                text: "Contacts"
                color: Theme.primary
                font.pixelSize: Theme.fontHeading
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            // Side by side where both captions fit, else one above the other.
            GridLayout {
                Layout.fillWidth: true
                columns: width >= 560 ? 2 : 1
                rowSpacing: 8
                columnSpacing: Theme.spacing
                ActionButton {
                    objectName: "btnVisitWebsite"
                    glyph: "\u25CE"
                    label: "Visit our website"
                    labelName: "lblVisitWebsite"
                    onClicked: manager.VisitWebsite()
                }
                ActionButton {
                    objectName: "btnEmailUs"
                    glyph: "\u2709"
                    label: "E-mail us"
                    labelName: "lblEmailUs"
                    onClicked: manager.EmailClick()
                }
            }
            Text {
                objectName: "lblOffices"
                Layout.topMargin: 4
                text: "Our offices"
                color: Theme.mutedText
                font.pixelSize: Theme.fontSmall
                font.weight: Font.DemiBold
                font.capitalization: Font.AllUppercase
                font.letterSpacing: 1
            }
            GridLayout {
                id: cards
                objectName: "DataContainer"
                Layout.fillWidth: true
                columns: Theme.columnsFor(width, 340, 520)
                rowSpacing: Theme.spacing
                columnSpacing: Theme.spacing
            }
            Text {
                objectName: "lblNoOffices"
                Layout.fillWidth: true
                Layout.topMargin: 24
                visible: cards.children.length === 0
                text: "The office list has not been downloaded yet. Connect to the internet and start the app again."
                color: Theme.mutedText
                font.pixelSize: Theme.fontBody
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
        }
    }

    NavigationBar { id: navigation }

    TemplateRef {
        objectName: "ContactItemTemplate"
        ContactCard {}
    }
}
