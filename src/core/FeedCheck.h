#pragma once

// The check a feed's answer passes before it may replace its cached copy.
// Kept apart from the app's state so that the fuzz targets run it.

#include <QByteArray>
#include <QString>

namespace tvx {

// The feeds kept as cached files, each with what a valid answer holds: the
// members the screens read, of the kinds they read them as.
enum class FeedKind {
    LocalizationIndex, // an object with its "Items": objects, each with a text "FileURL"
    LanguageFile,      // an object of entries, each key with an object holding its "Text"
    ProductFeed,       // an array of products, each with texts "number" (not empty) and "name"
    Contacts,          // an object with its "array" of offices, each with a text "Name"
};

// True when `answer` is strict JSON (what Qt's reader lets through, such as
// unknown escapes or raw control characters in a text, is refused) of the
// shape `kind` has. Otherwise writes one log line naming the refused feed and
// `where` it would have gone.
bool acceptFeed(FeedKind kind, const QString &answer, const QString &where);

// Whether `json` is one JSON value by the standard's grammar, and nothing else.
bool isStrictJson(const QByteArray &json);

} // namespace tvx
