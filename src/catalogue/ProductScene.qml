import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tervoxa

// The product page, over the list it was opened from: name and subtitle, the
// image strip, the description sections, the documents by formulation in the
// language chosen, and the related case studies.
Rectangle {
    id: screen
    anchors.fill: parent
    color: Theme.background

    ProductSceneManager {
        id: manager
        // The languages of the settings screen, with its pictures.
        flagList: [
            { iso_code: "us", name: "English (US)", flagImage: ":/Tervoxa/startup/resources/flag_us.png" },
            { iso_code: "uk", name: "English (UK)", flagImage: ":/Tervoxa/startup/resources/flag_uk.png" },
            { iso_code: "e", name: "Espa\u00f1ol", flagImage: ":/Tervoxa/startup/resources/flag_e.png" },
            { iso_code: "p", name: "Portugu\u00eas", flagImage: ":/Tervoxa/startup/resources/flag_p.png" },
            { iso_code: "ru", name: "\u0420\u0443\u0441\u0441\u043a\u0438\u0439", flagImage: ":/Tervoxa/startup/resources/flag_ru.png" },
            { iso_code: "c", name: "\u4e2d\u6587", flagImage: ":/Tervoxa/startup/resources/flag_c.png" }
        ]
    }

    component FlagRow: RowLayout {
        property alias picture: flagPicture.source
        property alias label: name.text
        property bool current: false
        spacing: Theme.spacing
        Image {
            id: flagPicture
            Layout.preferredWidth: 30
            Layout.preferredHeight: 20
            sourceSize.width: 60
            sourceSize.height: 40
            fillMode: Image.PreserveAspectFit
            // Each option's picture has an address of its own that no later
            // list asks for again: kept in the image cache, it would only pile up.
            cache: false
        }
        Text {
            id: name
            Layout.fillWidth: true
            color: parent.current ? Theme.primary : Theme.text
            font.pixelSize: Theme.fontBody
            font.weight: parent.current ? Font.DemiBold : Font.Normal
            elide: Text.ElideRight
        }
    }

    component SectionHeading: Text {
        Layout.fillWidth: true
        Layout.topMargin: 8
        color: Theme.mutedText
        font.pixelSize: Theme.fontSmall
        font.weight: Font.DemiBold
        font.capitalization: Font.AllUppercase
        font.letterSpacing: 1
    }

    Flickable {
        id: page
        objectName: "svProductPage"
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: parent.bottom }
        anchors.topMargin: navigation.topBarHeight
        anchors.bottomMargin: navigation.bottomBarHeight
        contentHeight: body.implicitHeight + 2 * Theme.margin
        clip: true
        ScrollIndicator.vertical: ScrollIndicator {}

        // On a tablet or a desktop window the column stays readable and sits
        // in the middle.
        ColumnLayout {
            id: body
            x: Math.round((page.width - width) / 2)
            y: 4
            width: Math.min(page.width - 2 * Theme.margin, Theme.contentMaxWidth)
            spacing: Theme.spacing

            AbstractButton {
                id: back
                objectName: "btnBack"
                Layout.leftMargin: -8
                implicitHeight: Theme.touch
                implicitWidth: backRow.implicitWidth + 16
                Accessible.role: Accessible.Button
                Accessible.name: backLabel.text
                onClicked: manager.GetBack()
                background: Rectangle {
                    radius: Theme.touch / 2
                    color: back.down ? Theme.divider : "transparent"
                }
                RowLayout {
                    id: backRow
                    anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
                    spacing: 6
                    Text { text: "\u2039"; color: Theme.primary; font.pixelSize: 30 }
                    Text {
                        id: backLabel
                        objectName: "lblBack"
                        text: "Back"
                        color: Theme.primary
                        font.pixelSize: Theme.fontBody
                        font.weight: Font.Medium
                    }
                }
            }

            Text {
                objectName: "txtProductName"
                Layout.fillWidth: true
                color: Theme.primary
                font.pixelSize: Theme.fontHeading + 2
                font.weight: Font.Bold
                wrapMode: Text.WordWrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                objectName: "txtProductSubtitle"
                Layout.fillWidth: true
                Layout.topMargin: -6
                color: Theme.mutedText
                font.pixelSize: Theme.fontBody
                lineHeight: 1.15
                wrapMode: Text.WordWrap
            }

            // The image strip, swiped sideways.
            Flickable {
                id: strip
                objectName: "svProductImages"
                Layout.fillWidth: true
                Layout.preferredHeight: 195
                Layout.leftMargin: -Theme.margin
                Layout.rightMargin: -Theme.margin
                visible: images.children.length > 0
                contentWidth: images.implicitWidth + 2 * Theme.margin
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                Row {
                    id: images
                    objectName: "tr_GalleryContainer"
                    x: Theme.margin
                    spacing: 10
                }
            }

            ColumnLayout {
                objectName: "tr_AcordionContainer"
                Layout.fillWidth: true
                spacing: 10
            }

            // Documents: a heading with the language drop-down, then one group per formulation.
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: Theme.spacing
                Text {
                    objectName: "lblDocuments"
                    Layout.fillWidth: true
                    text: "Documents"
                    color: Theme.primary
                    font.pixelSize: Theme.fontTitle
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
            }
            Text {
                id: languageLabel
                objectName: "lblDocumentLanguage"
                text: "Document language"
                color: Theme.mutedText
                font.pixelSize: Theme.fontSmall
                font.weight: Font.Medium
            }
            ComboBox {
                id: languages
                objectName: "dp_Languages"
                Layout.fillWidth: true
                implicitHeight: Theme.touch + 4
                textRole: "text"
                Accessible.name: languageLabel.text
                onCurrentIndexChanged: manager.ShowLanguage(currentIndex)
                background: Rectangle {
                    radius: Theme.radius
                    color: Theme.surface
                    border.color: languages.activeFocus ? Theme.primary : Theme.divider
                }
                contentItem: FlagRow {
                    picture: languages.currentIndex >= 0 ? languages.model[languages.currentIndex].picture : ""
                    label: languages.displayText
                    x: 12
                }
                popup.background: Rectangle {
                    radius: Theme.radius
                    color: Theme.surface
                    border.color: Theme.divider
                }
                delegate: ItemDelegate {
                    id: option
                    required property var modelData
                    required property int index
                    // The popup's list follows the highlighted entry.
                    width: ListView.view.width
                    implicitHeight: Theme.touch
                    highlighted: ListView.isCurrentItem
                    Accessible.name: modelData.text
                    contentItem: FlagRow {
                        picture: option.modelData.picture
                        label: option.modelData.text
                        // A delegate may read its own drop-down.
                        current: languages.currentIndex === option.index // qmllint disable unqualified
                    }
                    background: Rectangle {
                        color: option.highlighted || option.down
                               ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.10) : "transparent"
                    }
                }
            }

            ColumnLayout {
                id: formulations
                objectName: "FormulationsContainer"
                Layout.fillWidth: true
                spacing: 10
            }
            // Offline there is no documents answer: the copies on this device instead.
            ColumnLayout {
                id: savedDocuments
                Layout.fillWidth: true
                spacing: 8
                visible: saved.count > 0
                Text {
                    objectName: "lblSavedOnDevice"
                    Layout.fillWidth: true
                    text: "Documents saved on this device"
                    color: Theme.primary
                    font.pixelSize: Theme.fontTitle
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }
                Repeater {
                    id: saved
                    model: manager.savedDocuments
                    delegate: Button {
                        id: savedRow
                        required property int index
                        required property string title
                        required property string detail
                        required property string formulation
                        required property bool outdated
                        objectName: "btnSavedDocument"
                        Layout.fillWidth: true
                        implicitHeight: savedColumn.implicitHeight + 20
                        flat: true
                        padding: 0
                        Accessible.name: title
                        onClicked: manager.OpenSavedDocument(index) // qmllint disable unqualified
                        contentItem: Item {}
                        background: Rectangle {
                            radius: Theme.radius
                            color: savedRow.down ? Theme.divider : Theme.surface
                            border.color: savedRow.outdated ? "#ff6912" : Theme.divider
                        }
                        ColumnLayout {
                            id: savedColumn
                            x: 14
                            y: 10
                            width: savedRow.width - 28
                            spacing: 2
                            Text {
                                Layout.fillWidth: true
                                text: savedRow.title
                                color: Theme.text
                                font.pixelSize: Theme.fontBody
                                font.weight: Font.DemiBold
                                wrapMode: Text.Wrap
                            }
                            Text {
                                Layout.fillWidth: true
                                text: savedRow.formulation !== "" ? savedRow.formulation + " \u00B7 " + savedRow.detail : savedRow.detail
                                color: Theme.mutedText
                                font.pixelSize: Theme.fontSmall
                                elide: Text.ElideRight
                            }
                        }
                    }
                }
            }
            Text {
                objectName: "lblNoDocuments"
                Layout.fillWidth: true
                visible: formulations.children.length === 0 && saved.count === 0
                text: "No documents in this language."
                color: Theme.mutedText
                font.pixelSize: Theme.fontBody
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }

            // The related case studies are placed here.
            ColumnLayout {
                objectName: "DataContainer"
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: 10
            }
        }
    }

    NavigationBar { id: navigation }

    SiteLoginPanel { scene: manager }

    ProjectsOverlay { scene: manager }

    // The download's progress over the loading overlay while a PDF is saved.
    Rectangle {
        objectName: "pnDownloadProgress"
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: parent.height / 2 - 110 }
        z: 70
        width: 220
        height: 34
        radius: 8
        color: Theme.surface
        visible: manager.downloadProgressText !== ""
        Accessible.role: Accessible.ProgressBar
        Accessible.name: manager.downloadProgressText
        ProgressBar {
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 8 }
            from: 0
            to: 1
            value: Math.max(0, manager.downloadProgress)
            indeterminate: manager.downloadProgress < 0
        }
        Text {
            anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 3 }
            text: manager.downloadProgressText
            color: Theme.mutedText
            font.pixelSize: 11
        }
    }

    RelatedPAVOTemplates {}

    TemplateRef {
        objectName: "SectionTemplate"
        DescriptionSectionView {}
    }
    TemplateRef {
        objectName: "GalleryItemTemplate"
        ProductGalleryImage {}
    }
    TemplateRef {
        objectName: "FormulationDocumentsTemplate"
        FormulationGroup {}
    }
    TemplateRef {
        objectName: "DocumentLinkTemplate"
        DocumentLink {}
    }
}
