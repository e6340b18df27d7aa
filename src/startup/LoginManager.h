#pragma once

#include "ContactRegistration.h"
#include "LocalizedScene.h"
#include "Task.h"
#include "UiHandles.h"
#include "ZohoLink.h"

#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tvx {

class AppManager;
struct User;

// The start-up screen: restores the user, refreshes the cached product feed
// and office contacts when online, has the localization loaded and moves on;
// its form registers the user as a help-desk contact.
class LoginManager : public tvx::LocalizedScene
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit LoginManager(QObject *parent = nullptr);

    // The form's fields (first and last name, e-mail address, phone number),
    // their checks and the help-desk registration, shared with the screens
    // that register a user later.
    ContactRegistration m_registration{this};
    Label txtUsername{this, "txtUsername"};
    Panel LoginScreen{this, "LoginScreen"};
    Panel WelcomeScreen{this, "WelcomeScreen"};
    ZohoLink m_zoho;

    void start() override;

    Q_INVOKABLE void SaveUserData();
    Q_INVOKABLE void GoToHomeScreen();
    Q_INVOKABLE void ShowLoginScreenFields();
    void OnLocalizationsLoaded();
    void OnContactsDataLoaded(QString RemoteContactsData);

private:
    void LoadUserInfo();
    void CheckFileUpdates();
    void CheckContactUpdates();
    void LoadContactsData(std::optional<QString> feed = std::nullopt);
    Task StartLocalizationLoad();
    void ShowWelcome(const User &user);
};

} // namespace tvx
