/*
 * Checks the registration form, stores what was entered and registers the user as a help-desk
 * contact. SaveUserData writes the details to the AppManager's user and the preferences before the
 * request, so they survive a failed registration. Register then awaits the answer, decides which
 * contact id to keep and reports through onRegistered. The screen may close during that wait, so
 * the id is stored regardless, while the form is touched only if its owner still exists.
 */
#include "ContactRegistration.h"

#include "AppManager.h"
#include "Background.h"
#include "DeskAnswers.h"
#include "FrameLoop.h"
#include "LocalizedScene.h"
#include "Log.h"
#include "PreferenceStore.h"
#include "TextLookup.h"

namespace tvx {

namespace {
QString boolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }
} // namespace

ContactRegistration::ContactRegistration(LocalizedScene *owner)
    : txtFirstName(owner, "txtFirstName"), txtLastName(owner, "txtLastName"), txtEmail(owner, "txtEmail"),
      txtPhone(owner, "txtPhone"), txtFormMessage(owner, "txtFormMessage"), btnRegister(owner, "btnRegister"),
      m_owner(owner)
{
}

// Also clears the message, so that an earlier complaint does not stand beside freshly filled
// fields.
void ContactRegistration::fillFrom(const User &user)
{
    txtFirstName.setText(user.m_userFirstName);
    txtLastName.setText(user.m_userLastName);
    txtEmail.setText(user.m_userEmail);
    txtPhone.setText(user.m_userPhoneNumber);
    txtFormMessage.setText(QString());
}

// Stops at the first field that fails, so one message shows at a time. The phone number is not
// checked and may be empty.
bool ContactRegistration::CheckData()
{
    const struct
    {
        const InputField &field;
        const char *message;
        const char *key;
        const char *fallback;
    } checks[] = {
        {txtFirstName, "Fist Name is Needed", "lblFirstNameNeeded", "Please enter your first name."},
        {txtLastName, "Last Name is Needed", "lblLastNameNeeded", "Please enter your last name."},
        {txtEmail, "Email is Needed", "lblEmailNeeded", "Please enter your e-mail address."},
    };
    for (const auto &check : checks) {
        // At least three characters are needed: "Al" is refused, "Ann" passes. Spaces count, as
        // the text is not trimmed.
        if (check.field.text().size() <= 2) {
            Log::write(QString::fromLatin1(check.message));
            showMessage(check.key, check.fallback);
            return false;
        }
    }
    return true;
}

void ContactRegistration::showMessage(const char *key, const char *fallback)
{
    txtFormMessage.setText(textOr(QString::fromLatin1(key), QString::fromUtf8(fallback)));
    txtFormMessage.setActive(true);
}

void ContactRegistration::SaveUserData(ZohoLink zoho)
{
    // Read at each call, not kept from construction: the owner finds its AppManager in Init, which
    // runs after this form has been built.
    AppManager *app = m_owner->m_manager;
    if (!app || !CheckData())
        return;
    txtFormMessage.setText(QString());
    User &user = app->m_user;
    // Taken before the user is overwritten below; Register needs the old address to recognize the
    // same contact.
    const QString previousEmail = user.m_userEmail;
    user.m_userFirstName = txtFirstName.text();
    user.m_userLastName = txtLastName.text();
    user.m_userEmail = txtEmail.text();
    user.m_userPhoneNumber = txtPhone.text();

    PreferenceStore &prefs = PreferenceStore::instance();
    prefs.setString(QStringLiteral("userAuthorized"), boolText(user.m_userAuthorized));
    prefs.setString(QStringLiteral("userFirstName"), user.m_userFirstName);
    prefs.setString(QStringLiteral("userLastName"), user.m_userLastName);
    prefs.setString(QStringLiteral("userEmail"), user.m_userEmail);
    prefs.setString(QStringLiteral("userPhoneNumber"), user.m_userPhoneNumber);

    if (m_registering)
        return; // one help-desk call at a time
    m_registering = true;
    btnRegister.setInteractable(false);
    startTask(app, Register(m_owner, this, app, zoho, user, previousEmail));
}

// The form is a plain pointer to a member of the owner screen, so it is valid only while owner is
// non-null. That is why each use of it after the await is guarded by owner.
Task ContactRegistration::Register(QPointer<LocalizedScene> owner, ContactRegistration *form, QPointer<AppManager> app,
                                   ZohoLink zoho, User user, QString previousEmail)
{
    // The contact the user was registered as before, if any.
    const QString storedId = user.m_userZohoID;
    // The request works on copies, so edits to the form or the AppManager's user meanwhile do not
    // reach it.
    auto call = inBackground([zoho, user]() mutable {
        return zoho.CreateContact(user.m_userFirstName, user.m_userLastName, user.m_userEmail, user.m_userPhoneNumber);
    });
    const QString answer = co_await call;
    // The form is released before the answer is examined, so that the user can try again after a
    // failure too.
    if (owner) {
        form->m_registering = false;
        form->btnRegister.setInteractable(true);
    }
    const std::optional<DeskContact> contact = readCreatedContact(answer);
    if (!contact) {
        // "error", or an answer that names no contact (an empty body, a portal's page).
        Log::write(QStringLiteral("Failed to save user data, check internet connection"));
        if (owner)
            form->showMessage("lblRegistrationFailed", "Registration failed. Please check your internet connection.");
        co_return;
    }
    // The same contact again (the same id, or the address it was registered
    // with): the stored id stays, and with it the tickets raised under it.
    const bool sameContact = !storedId.isEmpty()
                             && (contact->id == storedId
                                 || (!previousEmail.isEmpty()
                                     && contact->email.compare(previousEmail, Qt::CaseInsensitive) == 0));
    // With stored id "7", an answer of id "9" under the previous address, in whatever case, keeps
    // "7". Under a different address "9" replaces it. With no stored id, the answer's id is taken.
    const QString zohoId = sameContact ? storedId : contact->id;
    user.m_userZohoID = zohoId;
    // The coroutine's user is its own copy, so the id has to be written to the shared user
    // separately. Only the id is written, leaving details edited meanwhile untouched.
    if (app)
        app->m_user.m_userZohoID = zohoId;
    PreferenceStore::instance().setString(QStringLiteral("userZohoID"), zohoId);
    Log::write(QStringLiteral("id ") + zohoId);
    if (owner && form->onRegistered)
        form->onRegistered(user);
}

} // namespace tvx
