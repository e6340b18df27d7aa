// The localization index and a language file, read by the very functions
// start-up and the screens call: the check before a cached copy is replaced,
// the files the index lists and where their copies go, the languages the
// settings screen offers, and the texts.
#include "FeedCheck.h"
#include "FuzzSupport.h"
#include "LocalizationIndex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = tvxfuzz::text(data, size);
    const QJsonDocument doc = QJsonDocument::fromJson(input.toUtf8());
    const bool index = tvx::acceptFeed(tvx::FeedKind::LocalizationIndex, input, QStringLiteral("Loc/loc.txt"));
    const bool language = tvx::acceptFeed(tvx::FeedKind::LanguageFile, input, QStringLiteral("Loc/txt/loc_us.txt"));
    // What is accepted is strict JSON, which Qt's reader reads too (but for
    // numbers past a double's range and its nesting bound, which it refuses);
    // every language file entry has its text.
    const QByteArray bytes = input.toUtf8();
    const bool strict = tvx::isStrictJson(bytes);
    tvxfuzz::check(!(index || language) || strict, "a loose answer is accepted");
    QJsonParseError error{};
    QJsonDocument::fromJson(bytes, &error);
    const QByteArray start = bytes.trimmed().left(1);
    tvxfuzz::check(!strict || (start != "{" && start != "[") || error.error == QJsonParseError::NoError
                       || error.error == QJsonParseError::IllegalNumber || error.error == QJsonParseError::DeepNesting,
                   "strict JSON that Qt does not read");
    for (const tvx::LocalizationFileEntry &file : tvx::localizationFilesOf(doc)) {
        const QString name = file.url.mid(file.url.lastIndexOf(QLatin1Char('/')) + 1);
        tvxfuzz::checkInsideDataFolder(file.path, {QStringLiteral("Loc"), QStringLiteral("txt"), name});
    }
    // The settings screen's languages: one per item.
    tvxfuzz::check(tvx::languagesOf(doc).size() == doc.object().value(QLatin1String("Items")).toArray().size(),
                   "not one language per index item");
    const QJsonObject file = doc.object();
    const QHash<QString, QString> texts = tvx::localizedTextsOf(doc);
    for (auto it = file.constBegin(); it != file.constEnd(); ++it) {
        tvxfuzz::check(texts.value(it.key()) == it.value().toObject().value(QLatin1String("Text")).toString(),
                       "a key's text is not the one the file gives");
        tvxfuzz::check(!language || it.value().toObject().value(QLatin1String("Text")).isString(),
                       "an accepted entry has no text");
    }
    for (auto it = texts.constBegin(); it != texts.constEnd(); ++it)
        tvxfuzz::check(file.contains(it.key()) && !it.value().isEmpty(), "a text for a key the file lacks, or an empty one");
    tvxfuzz::afterInput();
    return 0;
}
