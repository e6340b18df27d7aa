import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tervoxa

// The series list: one card per series between the navigation bar's two bars.
// The product search field is the navigation bar's.
Rectangle {
    id: screen
    anchors.fill: parent
    color: Theme.background

    SeriesSelectionSceneManager { id: manager }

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
                objectName: "lblSeries"
                Layout.fillWidth: true
                text: "Product range"
                color: Theme.primary
                font.pixelSize: Theme.fontHeading
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            GridLayout {
                objectName: "DataContainer"
                Layout.fillWidth: true
                // One column on phones, more on wider screens; a card stays
                // near the width of the site's series picture.
                columns: Theme.columnsFor(width, 260, 380)
                rowSpacing: Theme.spacing
                columnSpacing: Theme.spacing
            }
        }
    }

    NavigationBar { id: navigation }

    TemplateRef {
        objectName: "TervoxaSeriesIconTemplate"
        SeriesTile {}
    }
}
