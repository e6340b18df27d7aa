#pragma once

// Shared static utilities: text files in the data folder, the case-study
// language of an app language, HTML to plain text, and showing a saved PDF.

#include "JsonHelper.h"

#include <QList>
#include <QString>

namespace tvx {

class Classes
{
public:
    // `aFolder` is a folder of the data folder ("Products", or "Loc/txt" for a
    // nested one); it is created if missing, also when only reading. A missing
    // file reads as the empty text. Names that are not safe path segments are
    // refused (logged): nothing is read or written.
    static QString LoadDataFile(const QString &aFolder, const QString &aName);
    static void SaveDataFile(const QString &Folder, const QString &aName, const QString &aData);

    static QString GetRealLanguageISO(const QString &CurrentAppLanguage);

    static QString StripHTML(const QString &source);

    // Shows the PDF at `url` (a full path) through an Android view request.
    // False when a step of the request failed (logged); the request object is
    // released either way.
    static bool OpenFileAndroid(const QString &url);
    static bool OpenPDFFile(const QString &url) { return OpenFileAndroid(url); }

    // As JsonHelper::getJsonArray.
    template <json::Record T>
    static QList<T> getJsonArray(const QString &json, bool *ok = nullptr)
    {
        return JsonHelper::getJsonArray<T>(json, ok);
    }
};

} // namespace tvx
