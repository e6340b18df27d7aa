import QtQml

// What the grid sizer needs of a screen's scale: the layout size that the
// device's pixels are measured against, and how far the height rather than
// the width decides the scale (0 = width, 1 = height). Layouts usually give
// their own size, so that device pixels convert into layout units.
QtObject {
    property real referenceWidth: 1080
    property real referenceHeight: 1920
    property real matchWidthOrHeight: 0
}
