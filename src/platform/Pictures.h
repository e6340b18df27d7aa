#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace tvx {

class SpriteImage;

// Decoding of downloaded and cached pictures, safe on any thread.
namespace Pictures {

// How a picture fills the box it is shown in: whole inside it, or covering it
// (cropped by the element).
enum class Fit { Inside, Cover };

// True when the bytes decode without error; a JPEG must also reach its end
// marker, since a truncated one still decodes in part.
bool isWhole(const QByteArray &bytes);

// The picture decoded no larger than needed to fill `shown` (in device
// pixels) the way `fit` says; an invalid `shown` decodes at full size. Null
// when the bytes are not a whole picture.
QImage decode(const QByteArray &bytes, QSize shown = QSize(), Fit fit = Fit::Inside);

// The fit of an element's fill mode: a cropping element is covered.
Fit fitOf(const SpriteImage *element);

// Device pixels an element shows a picture at, from its size and its
// window's pixel ratio; `fallback` (logical pixels) while it has no size yet.
QSize shownSize(const SpriteImage *element, QSize fallback = QSize(512, 512));

} // namespace Pictures
} // namespace tvx
