#pragma once

#include "Records.h"
#include "Task.h"
#include "UiHandles.h"
#include "ZohoLink.h"

#include <QPointer>

#include <functional>

namespace tvx {

class AppManager;
class LocalizedScene;

// The registration form for support, wherever a screen shows it (start-up,
// the support screen, the settings): the checks, the preference keys, the
// help-desk contact and the log lines. The screen's layout holds the fields
// of RegistrationForm.qml; the handles bind to them through the screen.
class ContactRegistration
{
public:
    explicit ContactRegistration(LocalizedScene *owner);

    InputField txtFirstName;
    InputField txtLastName;
    InputField txtEmail;
    InputField txtPhone;
    Label txtFormMessage;
    Button btnRegister;

    // Called on the UI thread once the help desk took the registration, with
    // the user as stored; not called when the screen has closed meanwhile.
    std::function<void(const User &)> onRegistered;

    // The stored details in the fields, to be changed.
    void fillFrom(const User &user);
    // Checks the form, stores the details and registers the contact.
    void SaveUserData(ZohoLink zoho);
    bool isRegistering() const { return m_registering; }

private:
    bool CheckData();
    void showMessage(const char *key, const char *fallback);
    // On the long-lived object: the answer is stored even when the screen has
    // moved on meanwhile.
    static Task Register(QPointer<LocalizedScene> owner, ContactRegistration *form, QPointer<AppManager> app,
                         ZohoLink zoho, User user, QString previousEmail);

    LocalizedScene *m_owner;
    bool m_registering = false;
};

} // namespace tvx
