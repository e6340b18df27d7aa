import QtQuick
import Tervoxa

// A grid of tiles sized by ScreenHelper; tiles take `cellWidth` by `cellHeight`.
Grid {
    property real cellWidth: 320
    property real cellHeight: cellWidth / 1.77
    columns: 1
    columnSpacing: Theme.spacing
    rowSpacing: Theme.spacing
}
