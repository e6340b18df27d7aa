import QtQuick

// A rich-text label. `markup` holds the app's markup ("<b>", "<br>",
// "<indent=3em>"); the controller sets `text` to the same as Qt rich text.
Text {
    property string markup
    textFormat: Text.RichText
    wrapMode: Text.WordWrap
    Component.onCompleted: if (text === "" && markup !== "") text = markup
}
