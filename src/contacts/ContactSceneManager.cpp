/*
 * Lists contacts as cards and opens the maker's website or mail address. start() parses the
 * contacts text held by the AppManager, so it sends no request itself. The two addresses come from
 * Settings instead.
 */
#include "ContactSceneManager.h"

#include "AppManager.h"
#include "ContactInfoManager.h"
#include "Feedback.h"
#include "JsonHelper.h"
#include "Log.h"
#include "Settings.h"

namespace tvx {

ContactSceneManager::ContactSceneManager(QObject *parent) : LocalizedScene(parent) {}

void ContactSceneManager::start()
{
    Init();
    // Without an AppManager the contacts list is left as it was, and the loop below places cards
    // for whatever it holds.
    if (m_manager)
        contacts = JsonHelper::FromJson<Contact>(m_manager->ContactsData);
    else
        Log::write(QStringLiteral("ContactScene: no AppManager"));
    for (const Contact &contact : std::as_const(contacts))
        if (auto *card = ContactItemTemplate.place<ContactInfoManager>(DataContainer))
            card->SetData(contact);
    ApplyLocalization();
}

void ContactSceneManager::VisitWebsite()
{
    Feedback::Open(Settings::instance().text(QStringLiteral("MakerWebsiteAddress")));
}

void ContactSceneManager::EmailClick()
{
    // Uses the card's helper so that both mail links are built alike.
    Feedback::Open(ContactInfoManager::mailAddress(Settings::instance().text(QStringLiteral("MakerContactEmail"))));
}

QString ContactSceneManager::MyEscapeURL(const QString &url) { return ContactInfoManager::MyEscapeURL(url); }

} // namespace tvx
