#include "SettingsSceneManager.h"
#include "FlagList.h"

#include "AppManager.h"
#include "LocalizationFilesManager.h"
#include "LocalizationIndex.h"
#include "Log.h"

#include <QImage>
#include <QVariantMap>

namespace tvx {

SettingsSceneManager::SettingsSceneManager(QObject *parent) : LocalizedScene(parent) {}

void SettingsSceneManager::start()
{
    Init();
    LoadAvailableDocsLanguages();
}

std::optional<DropdownOption> SettingsSceneManager::GetFlagByCode(const QString &iso_code) const
{
    return flagOptionFor(flags, iso_code);
}

QString SettingsSceneManager::GetIsoCodeForLanguage(const QString &LangName) const
{
    return isoCodeForLanguage(flags, LangName);
}

void SettingsSceneManager::LoadAvailableDocsLanguages()
{
    QStringList addedCodes;
    QList<DropdownOption> entries;
    const QString current = m_manager ? m_manager->CurrentLanguage : QString();
    const auto index = m_LocManager ? m_LocManager->GetAvailableLocalizationsFile() : std::nullopt;
    if (const auto entry = GetFlagByCode(current))
        entries.append(*entry);
    if (index) {
        for (const auto &[code, item] : languagesOf(*index)) {
            const auto entry = GetFlagByCode(code);
            Log::write(item + QStringLiteral("    ") + code);
            if (entry && code != current && !addedCodes.contains(code)) {
                addedCodes.append(code);
                entries.append(*entry);
                Log::write(QStringLiteral("   addedLanguages  ") + code);
            }
        }
    }
    dp_Languages.addOptions(entries);
    ApplyLocalization();
}

void SettingsSceneManager::OnLanguageSelected(int value)
{
    const QList<DropdownOption> options = dp_Languages.options();
    if (dp_Languages.isFilling() || value < 0 || value >= options.size())
        return;
    const QString code = GetIsoCodeForLanguage(options.at(value).text);
    Log::write(QStringLiteral("ShowLanguage ") + code);
    if (m_manager)
        m_manager->SetLanguage(code);
    if (m_LocManager)
        m_LocManager->LoadCurrentLocalizationFile();
    ApplyLocalization();
}

QVariantList SettingsSceneManager::flagList() const
{
    return flagsToVariant(flags);
}

void SettingsSceneManager::setFlagList(const QVariantList &list)
{
    flags = flagsFromVariant(list);
}

} // namespace tvx
