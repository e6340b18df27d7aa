/*
 * Reads the two kinds of JSON the localization uses: the index, whose "Items" array yields
 * download entries and languages, and a language file, which becomes a flat key-to-text table.
 * Missing or mistyped members read as empty values, so a malformed document gives an empty or
 * shorter result instead of an error.
 */
#include "LocalizationIndex.h"

#include "DataFolder.h"

#include <QJsonArray>
#include <QJsonObject>

namespace tvx {

QList<LocalizationFileEntry> localizationFilesOf(const QJsonDocument &index)
{
    QList<LocalizationFileEntry> files;
    const QJsonArray items = index.object().value(QStringLiteral("Items")).toArray();
    for (const QJsonValue &item : items) {
        const QString url = item.toObject().value(QStringLiteral("FileURL")).toString();
        // For "a/b/en.json" the last slash is at 3, so the name starts at 4; without a slash, -1 +
        // 1 keeps the whole string.
        const QString name = url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
        const auto target = DataFolder::path({QStringLiteral("Loc"), QStringLiteral("txt"), name});
        if (target)
            files.append({url, *target});
    }
    return files;
}

QList<IndexLanguage> languagesOf(const QJsonDocument &index)
{
    QList<IndexLanguage> languages;
    for (const QJsonValue &item : index.object().value(QStringLiteral("Items")).toArray())
        languages.append({item.toObject().value(QStringLiteral("Initials")).toString(),
                          QString::fromUtf8(QJsonDocument(item.toObject()).toJson(QJsonDocument::Compact))});
    return languages;
}

QHash<QString, QString> localizedTextsOf(const QJsonDocument &languageFile)
{
    QHash<QString, QString> texts;
    const QJsonObject file = languageFile.object();
    for (auto it = file.constBegin(); it != file.constEnd(); ++it) {
        const QString text = it.value().toObject().value(QStringLiteral("Text")).toString();
        if (!text.isEmpty())
            texts.insert(it.key(), text);
    }
    return texts;
}

} // namespace tvx
