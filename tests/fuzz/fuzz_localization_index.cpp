// The localization index: the language files it lists and where their copies go,
// and a language file read as the screens read their texts.
#include "FuzzSupport.h"
#include "LocalizationIndex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument doc = QJsonDocument::fromJson(tvxfuzz::bytes(data, size));
    for (const tvx::LocalizationFileEntry &file : tvx::localizationFilesOf(doc)) {
        const QString name = file.url.mid(file.url.lastIndexOf(QLatin1Char('/')) + 1);
        tvxfuzz::checkInsideDataFolder(file.path, {QStringLiteral("Loc"), QStringLiteral("txt"), name});
    }
    // As a language file: member "Text" of each key.
    const QJsonObject language = doc.object();
    for (auto it = language.constBegin(); it != language.constEnd(); ++it)
        (void)it.value().toObject().value(QLatin1String("Text")).toString();
    tvxfuzz::afterInput();
    return 0;
}
