#pragma once

// The check a feed's answer passes before it may replace its cached copy.
// Kept apart from the app's state so that the fuzz targets run it.

#include <QString>

namespace tvx {

// The feeds kept as cached files, each with the JSON kind a valid answer has.
enum class FeedKind {
    LocalizationIndex, // an object with its "Items" array
    LanguageFile,      // an object
    ProductFeed,       // an array
    Contacts,          // an object with its "array"
};

// True when `answer` parses as JSON of the kind `kind` has. Otherwise writes
// one log line naming the refused feed and `where` it would have gone.
bool acceptFeed(FeedKind kind, const QString &answer, const QString &where);

} // namespace tvx
