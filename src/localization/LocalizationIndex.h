#pragma once

#include <QHash>
#include <QJsonDocument>
#include <QList>
#include <QString>

namespace tvx {

// One language file listed by the localization index: where it is fetched
// from and where its copy is kept in the data folder.
struct LocalizationFileEntry
{
    QString url;
    QString path;
};

// The language files the index lists, in its order. The local name is the last
// segment of the remote address; an entry whose name is not a plain file name
// is left out, so a remote value never chooses a path outside "Loc/txt".
QList<LocalizationFileEntry> localizationFilesOf(const QJsonDocument &index);

// The languages the index offers, one per item in its order (repeats
// included): the item's "Initials" and, for the log, the item as written.
struct IndexLanguage
{
    QString code;
    QString item;
};
QList<IndexLanguage> languagesOf(const QJsonDocument &index);

// A language file's texts by key: member "Text" of each key's object. A key
// whose object, member or text is missing, of another kind or empty has none.
QHash<QString, QString> localizedTextsOf(const QJsonDocument &languageFile);

} // namespace tvx
