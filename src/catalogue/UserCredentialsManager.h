#pragma once

#include "Controller.h"
#include "Delegates.h"
#include "Task.h"

#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tvx {

class AppManager;

// The site login for restricted documents. It lives on the long-lived object,
// so a check outlives the page that asked for it: the flag and the preference
// are still set, and the callback of a page that has closed is not called.
class UserCredentialsManager : public tvx::Controller
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit UserCredentialsManager(QObject *parent = nullptr);

    QPointer<AppManager> m_manager;
    OnCredentialsChecked OnCheckFinished;

    static const QString MessageSuccess;
    static const QString MessagePasswordIncorrect;
    static const QString MessageEmailNotFound;
    static const QString MessageConnectionError;

    void start() override;
    void CheckCredentials(const QString &aEmail, const QString &aPassword, OnCredentialsChecked aOnCheckFinished);
    Task SendLoginData(QString aEmail, QString aPassword);

    // The login form's answer codes: whether the body accepts, and its message.
    static QString MessageForAnswer(const QByteArray &body, bool *authorized);
};

} // namespace tvx
