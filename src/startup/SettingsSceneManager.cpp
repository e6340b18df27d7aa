/*
 * Drives the settings screen, which has two independent parts: the user's support registration and
 * the language drop-down. The registration part switches between a summary panel and an edit form,
 * and a successful registration leads back to the summary through onRegistered. The language part
 * builds its options from the flags and the cached index, then turns a chosen option back into a
 * language code. Both reapply the localization after a change, because labels that were hidden
 * have not been translated yet.
 */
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
    m_registration.onRegistered = [this](const User &) { ShowRegistration(); };
    ShowRegistration();
    LoadAvailableDocsLanguages();
}

void SettingsSceneManager::ShowRegistration()
{
    // Works on a copy of the user, or on a default one when there is no AppManager, so the code
    // below needs no null checks.
    const User user = m_manager ? m_manager->m_user : User();
    const bool registered = !user.m_userZohoID.isEmpty();
    pnRegistration.setActive(false);
    pnRegistered.setActive(true);
    pnRegisteredAs.setActive(registered);
    lblNotRegisteredYet.setActive(!registered);
    txtRegisteredName.setText(registered ? user.m_userFirstName + QLatin1Char(' ') + user.m_userLastName : QString());
    txtRegisteredEmail.setText(registered ? user.m_userEmail : QString());
    btnChangeRegistration.setActive(registered);
    btnRegisterNow.setActive(!registered);
    ApplyLocalization();
}

void SettingsSceneManager::ChangeRegistration()
{
    if (m_manager)
        m_registration.fillFrom(m_manager->m_user);
    pnRegistered.setActive(false);
    pnRegistration.setActive(true);
    ApplyLocalization(); // the form's labels were hidden until now
}

void SettingsSceneManager::CancelRegistrationChange()
{
    // While a registration call is pending, cancelling does nothing and the form stays up until
    // the answer arrives.
    if (!m_registration.isRegistering())
        ShowRegistration();
}

void SettingsSceneManager::SaveUserData() { m_registration.SaveUserData(m_zoho); }

std::optional<DropdownOption> SettingsSceneManager::GetFlagByCode(const QString &iso_code) const
{
    return flagOptionFor(flags, iso_code);
}

QString SettingsSceneManager::GetIsoCodeForLanguage(const QString &LangName) const
{
    return isoCodeForLanguage(flags, LangName);
}

// Puts the current language first, then the index's other languages in index order, each once.
// With "de" current, flags for all and an index of en, de, fr, en, the options are de, en, fr. A
// code without a flag is left out, even the current one.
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
    // Ignores selections reported while the list is being filled, which are not the user's choice
    // and would otherwise switch the language. The range check also covers an index of -1.
    if (dp_Languages.isFilling() || value < 0 || value >= options.size())
        return;
    const QString code = GetIsoCodeForLanguage(options.at(value).text);
    Log::write(QStringLiteral("ShowLanguage ") + code);
    // The language has to be set before the file is loaded, because the localization manager loads
    // the file of the current language.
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
    // Replaces the flags only; the drop-down shows them after the next LoadAvailableDocsLanguages.
    flags = flagsFromVariant(list);
}

} // namespace tvx
