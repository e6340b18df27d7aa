pragma Singleton
import QtQuick

// The app's colours, sizes and type scale, shared by every layout.
QtObject {
    readonly property color primary: Qt.rgba(0, 0.235, 0.443, 1)
    readonly property color primaryLight: Qt.rgba(0.16, 0.39, 0.62, 1)
    readonly property color accent: "#f2a900"
    readonly property color background: "#f4f6f9"
    readonly property color surface: "#ffffff"
    readonly property color text: "#1c2430"
    readonly property color mutedText: "#5d6b7d"
    readonly property color divider: "#dde3ea"
    readonly property color danger: "#c62828"

    readonly property int spacing: 12
    readonly property int margin: 16
    readonly property int radius: 10
    readonly property int touch: 48
    // The widest a screen's column of text and cards grows: on a tablet or a
    // desktop window the column stays readable and sits in the middle.
    readonly property int contentMaxWidth: 720

    // The columns of a grid of cards over `available` px: as few as keep each
    // card at most `widest` px, so that wider screens take more columns
    // rather than blowing the cards' pictures up, and as many as keep it at
    // least `narrowest` px.
    function columnsFor(available: real, narrowest: real, widest: real): int {
        const most = Math.floor((available + spacing) / (narrowest + spacing))
        const fewest = Math.ceil((available + spacing) / (widest + spacing))
        return Math.max(1, Math.min(most, fewest))
    }

    // Captions under the bottom bar's icons; a long word may go down to
    // the smallest size, never below.
    readonly property int fontCaption: 11
    readonly property int fontCaptionSmallest: 9
    readonly property int fontSmall: 13
    readonly property int fontBody: 15
    readonly property int fontTitle: 19
    readonly property int fontHeading: 24
}
