import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tervoxa

// The navigation bar of most screens: a top bar with the home mark and the
// product search and settings, a bottom bar with the main sections. It covers the whole
// screen but only its two bars take taps; screens keep their content between
// `topBarHeight` and `bottomBarHeight`.
Item {
    id: bar
    objectName: "NavigationBar"
    anchors.fill: parent
    z: 50

    // The offline banner, while it shows, belongs to the top bar.
    readonly property int topBarHeight: topBar.height + (offlineBanner.visible ? offlineBanner.height : 0)
    readonly property int bottomBarHeight: bottomBar.height
    // On a phone the brand mark draws smaller, so that the search field keeps
    // room for its hint beside the settings and menu controls.
    readonly property bool narrow: width < 440
    // On the smallest phones the mark shrinks to its initial and the hint
    // takes two lines rather than losing its words.
    readonly property bool compact: width < 360

    NavigationManager { id: nav }

    component NavButton: Button {
        id: control
        property string glyph
        property string caption
        // The language-file key of the caption. The caption follows the
        // language file itself, so that it reads the same on every screen
        // whatever relabelling that screen does.
        property string captionName
        // The tab of the screen the bar is on.
        property bool current: false
        // Equal shares of the bar, whatever the caption.
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.fillHeight: true
        Layout.minimumWidth: Theme.touch
        flat: true
        padding: 0
        Accessible.name: captionLabel.text
        Accessible.selected: control.current
        LanguageText { id: captionText; key: control.captionName; fallback: control.caption }
        // The caption's id gives the accessible name its translated text.
        contentItem: Item { // qmllint disable deferred-property-id
            opacity: control.enabled ? 1 : 0.38
            // A bar over the current tab, in the colour of its caption.
            Rectangle {
                visible: control.current
                anchors { horizontalCenter: parent.horizontalCenter; top: parent.top }
                width: Math.min(parent.width - 12, 48)
                height: 3
                radius: 1.5
                color: "white"
            }
            Column {
                anchors.centerIn: parent
                spacing: 1
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: control.glyph
                    font.family: "DejaVu Sans"
                    font.pixelSize: 20
                    color: "white"
                }
                // Words stay whole: a caption that runs long takes a second
                // line, and a word wider than the tab a smaller size.
                Text {
                    id: captionLabel
                    objectName: control.captionName
                    width: control.width - 4
                    height: 2 * Theme.fontCaption + 4
                    anchors.horizontalCenter: parent.horizontalCenter
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignTop
                    text: captionText.text
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    fontSizeMode: Text.Fit
                    minimumPixelSize: Theme.fontCaptionSmallest
                    lineHeight: 0.95
                    font.pixelSize: Theme.fontCaption
                    // One weight for every tab: the current one is marked by its
                    // colour, bar and background, and its caption keeps its width.
                    font.weight: Font.Medium
                    color: control.current ? "white" : "#d6e4f5"
                }
            }
        }
        background: Rectangle {
            color: control.down || control.current ? Theme.primaryLight : "transparent"
        }
    }

    Rectangle {
        id: topBar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 64
        color: Theme.primary

        RowLayout {
            anchors { fill: parent; leftMargin: Theme.margin / 2; rightMargin: Theme.margin / 2 }
            spacing: bar.narrow ? 6 : Theme.spacing

            Button {
                id: homeTop
                objectName: "btnHomeTop"
                flat: true
                padding: bar.narrow ? 4 : 6
                Layout.preferredHeight: Theme.touch
                Layout.minimumWidth: Theme.touch
                Accessible.name: homeName.text
                onClicked: nav.OpenSeriesScreen()
                LanguageText { id: homeName; key: "lblNavHomeTop"; fallback: "Tervoxa, home page" }
                contentItem: Text {
                    text: bar.compact ? "T" : "TERVOXA"
                    horizontalAlignment: Text.AlignHCenter
                    color: "white"
                    opacity: homeTop.enabled ? 1 : 0.38
                    font.pixelSize: bar.narrow ? 15 : 17
                    font.weight: Font.Bold
                    font.letterSpacing: bar.narrow ? 1 : 2
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: Theme.radius
                    color: homeTop.down ? Theme.primaryLight : "transparent"
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 40
                radius: 20
                color: search.enabled ? "white" : "#4d6f93"

                TextField {
                    id: search
                    objectName: "imp_ProductSearch"
                    anchors { left: parent.left; right: searchButton.left; verticalCenter: parent.verticalCenter }
                    anchors.leftMargin: bar.narrow ? 10 : 14
                    // Taller than the white field: a whole finger's target.
                    height: Theme.touch
                    Accessible.name: searchHint.text
                    font.pixelSize: Theme.fontBody
                    color: Theme.text
                    background: null
                    topPadding: 0
                    bottomPadding: 0
                    inputMethodHints: Qt.ImhNoPredictiveText
                    onAccepted: nav.SearchProducts()

                    // The hint reads from the language file itself, as the
                    // tabs' captions do, so that it is the same on every screen
                    // and follows a language change while words are typed too.
                    LanguageText { id: hintText; key: "lblSearchProducts"; fallback: "Search products" }
                    Text {
                        id: searchHint
                        objectName: "lblSearchProducts"
                        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                        leftPadding: search.leftPadding
                        text: hintText.text
                        wrapMode: Text.WordWrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        lineHeight: 0.9
                        opacity: search.text.length === 0 && !search.preeditText ? 1 : 0
                        color: search.enabled ? Theme.mutedText : "#b7c8da"
                        font.family: search.font.family
                        font.pixelSize: bar.compact ? Theme.fontSmall : Theme.fontBody
                    }
                }

                // Magnifier drawn from a ring and a handle.
                AbstractButton {
                    id: searchButton
                    objectName: "btnSearchProducts"
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    width: Theme.touch
                    height: Theme.touch
                    enabled: search.enabled
                    Accessible.name: searchName.text
                    onClicked: nav.SearchProducts()
                    LanguageText { id: searchName; key: "lblNavSearch"; fallback: "Start the product search" }
                    contentItem: Item {
                        opacity: searchButton.enabled ? 1 : 0.38
                        Rectangle {
                            x: 14; y: 13
                            width: 15; height: 15
                            radius: 7.5
                            color: "transparent"
                            border.color: Theme.primary
                            border.width: 2.5
                        }
                        Rectangle {
                            x: 26; y: 27
                            width: 8; height: 3
                            radius: 1.5
                            rotation: 45
                            color: Theme.primary
                        }
                    }
                }
            }

            Button {
                id: settings
                objectName: "btnSettings"
                flat: true
                padding: 0
                Layout.preferredWidth: Theme.touch
                Layout.preferredHeight: Theme.touch
                Accessible.name: settingsName.text
                onClicked: nav.OpenSettingsScene()
                LanguageText { id: settingsName; key: "lblNavSettings"; fallback: "Language settings" }
                contentItem: Text {
                    text: "\u2699"
                    color: "white"
                    opacity: settings.enabled ? 1 : 0.38
                    font.family: "DejaVu Sans"
                    font.pixelSize: 24
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: Theme.touch / 2
                    color: settings.down ? Theme.primaryLight : "transparent"
                }
            }

            // The screens without a control of their own in the bars.
            Button {
                id: menuButton
                objectName: "btnMenu"
                flat: true
                padding: 0
                Layout.preferredWidth: Theme.touch
                Layout.preferredHeight: Theme.touch
                Accessible.name: menuPanel.visible ? menuCloseName.text : menuName.text
                onClicked: menuPanel.visible = !menuPanel.visible
                LanguageText { id: menuName; key: "lblMenu"; fallback: "More" }
                LanguageText { id: menuCloseName; key: "lblNavMenuClose"; fallback: "Close the menu" }
                contentItem: Text {
                    text: "\u2630"
                    color: "white"
                    font.family: "DejaVu Sans"
                    font.pixelSize: 24
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: Theme.touch / 2
                    color: menuButton.down || menuPanel.visible ? Theme.primaryLight : "transparent"
                }
            }
        }
    }

    // Shown by the manager while the device is offline, on every screen at once.
    Rectangle {
        id: offlineBanner
        objectName: "pnOfflineBanner"
        visible: false
        anchors { left: parent.left; right: parent.right; top: topBar.bottom }
        height: offlineCaption.implicitHeight + 12
        color: "#fff3d6"
        LanguageText {
            id: offlineText
            key: "lblOfflineBanner"
            fallback: "You are offline. Saved documents, projects, contacts and the last distributor list stay available."
        }
        Text {
            id: offlineCaption
            objectName: "txtOfflineBanner"
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
            anchors.leftMargin: Theme.margin
            anchors.rightMargin: Theme.margin
            text: offlineText.text
            wrapMode: Text.WordWrap
            color: "#6b4700"
            font.pixelSize: Theme.fontSmall
        }
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 1
            color: "#e8c98a"
        }
    }

    component MenuEntry: Button {
        id: entry
        property string glyph
        property string caption
        // The language-file key of the caption: the menu opens without a
        // relabelling, so the caption follows the language file itself.
        property string captionName
        // The menu it sits in: an inline component does not see this file's ids.
        property Item panel
        width: panel.width
        // Longer translations take a second line rather than lose their end.
        height: Math.max(52, entryCaption.implicitHeight + 16)
        flat: true
        padding: 0
        Accessible.name: entryCaption.text
        onClicked: panel.visible = false
        LanguageText { id: entryText; key: entry.captionName; fallback: entry.caption }
        // The caption's id gives the accessible name its localized text.
        contentItem: Row { // qmllint disable deferred-property-id
            leftPadding: Theme.margin
            spacing: Theme.spacing
            opacity: entry.enabled ? 1 : 0.38
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: 24
                text: entry.glyph
                font.family: "DejaVu Sans"
                font.pixelSize: 20
                color: Theme.primary
                horizontalAlignment: Text.AlignHCenter
            }
            Text {
                id: entryCaption
                anchors.verticalCenter: parent.verticalCenter
                width: entry.panel.width - 3 * Theme.margin - 24
                text: entryText.text
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: Theme.fontBody
                color: Theme.text
            }
        }
        background: Rectangle {
            color: entry.down ? Theme.background : "transparent"
        }
    }

    // A tap beside the open menu closes it.
    MouseArea {
        anchors.fill: parent
        visible: menuPanel.visible
        onClicked: menuPanel.visible = false
    }

    Rectangle {
        id: menuPanel
        objectName: "pnMenu"
        property bool closesOnBack: true
        visible: false
        z: 1
        anchors { right: parent.right; top: topBar.bottom; rightMargin: Theme.margin / 2; topMargin: 4 }
        width: Math.min(300, bar.width - Theme.margin)
        height: menuColumn.height + 8
        radius: Theme.radius
        color: Theme.surface
        border.color: Theme.divider

        Column {
            id: menuColumn
            y: 4
            MenuEntry {
                objectName: "btnMenuLibrary"
                panel: menuPanel
                glyph: "\u2261"
                caption: "On this device"
                captionName: "lblLibrary"
                onClicked: nav.OpenLibraryScene()
            }
            MenuEntry {
                objectName: "btnMenuGallery"
                panel: menuPanel
                glyph: "\u25A3"
                caption: "Gallery"
                captionName: "lblGallery"
                onClicked: nav.OpenGalleryScreen()
            }
            MenuEntry {
                objectName: "btnMenuTickets"
                panel: menuPanel
                glyph: "\u2709"
                caption: "Support"
                captionName: "lblSupport"
                onClicked: nav.OpenTicketsScreen()
            }
            MenuEntry {
                objectName: "btnMenuPAVOGenerator"
                panel: menuPanel
                glyph: "\u271A"
                caption: "Submit a case study"
                captionName: "lblSubmitPAVO"
                onClicked: nav.OpenPAVOGenerator()
            }
        }
    }

    Rectangle {
        id: bottomBar
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 64
        color: Theme.primary

        Rectangle {
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: 1
            color: Theme.primaryLight
        }

        RowLayout {
            anchors.fill: parent
            spacing: 0
            NavButton {
                objectName: "btnHome"
                current: nav.currentTab === objectName
                glyph: "\u2302"
                caption: "Home"
                captionName: "lblHome"
                onClicked: nav.OpenSeriesScreen()
            }
            NavButton {
                objectName: "btnDownloads"
                current: nav.currentTab === objectName
                glyph: "\u2B07"
                caption: "My projects"
                captionName: "lblProjects"
                onClicked: nav.OpenProjectsManagementScreen()
            }
            NavButton {
                objectName: "btnPAVOSearch"
                current: nav.currentTab === objectName
                glyph: "\u25A4"
                caption: "Case studies"
                // A tab's caption of its own, shorter than the screen's heading.
                captionName: "lblTabPAVOSearch"
                onClicked: nav.OpenPAVOSearch()
            }
            NavButton {
                objectName: "btnFindDistributor"
                current: nav.currentTab === objectName
                glyph: "\u25CE"
                caption: "Distributors"
                captionName: "lblTabFindDistributor"
                onClicked: nav.OpenDistributorFinder()
            }
            NavButton {
                objectName: "btnContact"
                current: nav.currentTab === objectName
                glyph: "\u260E"
                caption: "Contacts"
                captionName: "lblContacts"
                onClicked: nav.OpenContactScreen()
            }
        }
    }
}
