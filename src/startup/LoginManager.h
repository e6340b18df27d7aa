#pragma once

#include "LocalizedScene.h"
#include "Task.h"
#include "UiHandles.h"
#include "ZohoLink.h"

#include <QPointer>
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

    InputField txtFirstName{this, "txtFirstName"};
    InputField txtLastName{this, "txtLastName"};
    InputField txtEmail{this, "txtEmail"};
    InputField txtPhone{this, "txtPhone"};
    Label txtUsername{this, "txtUsername"};
    Panel LoginScreen{this, "LoginScreen"};
    Panel WelcomeScreen{this, "WelcomeScreen"};
    // Our own: one short line under the form when registration cannot go on.
    Label txtFormMessage{this, "txtFormMessage"};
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
    // The help-desk call, off the UI thread; `screen` may be gone when it answers.
    static Task Register(QPointer<LoginManager> screen, QPointer<AppManager> app, ZohoLink zoho, User user);
    bool m_registering = false;
    bool CheckData();
    void showFormMessage(const QString &key, const QString &fallback);
};

} // namespace tvx
