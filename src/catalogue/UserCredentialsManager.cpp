/*
 * Sends an encrypted login and reports the outcome through a callback. CheckCredentials stores the
 * callback and starts SendLoginData, which encrypts both values, posts them and lets
 * MessageForAnswer interpret the body. A request that succeeds updates the user's flag in the
 * AppManager and the stored preference together. Every path through SendLoginData ends in the
 * callback, including those where nothing was sent.
 */
#include "UserCredentialsManager.h"

#include "AppManager.h"
#include "EncryptionManager.h"
#include "Endpoints.h"
#include "FrameLoop.h"
#include "Http.h"
#include "Log.h"
#include "PreferenceStore.h"

namespace tvx {

const QString UserCredentialsManager::MessageSuccess = QStringLiteral("Success");
const QString UserCredentialsManager::MessagePasswordIncorrect = QStringLiteral("Password is incorrect");
const QString UserCredentialsManager::MessageEmailNotFound = QStringLiteral("Email not found");
const QString UserCredentialsManager::MessageConnectionError = QStringLiteral("Connection error, please try again later");

UserCredentialsManager::UserCredentialsManager(QObject *parent) : Controller(parent) {}

void UserCredentialsManager::start()
{
    // An AppManager found through the parent is preferred; the general lookup is the fallback.
    m_manager = componentOf<AppManager>(parent());
    if (!m_manager)
        m_manager = AppManager::find();
}

void UserCredentialsManager::CheckCredentials(const QString &aEmail, const QString &aPassword,
                                              OnCredentialsChecked aOnCheckFinished)
{
    OnCheckFinished = std::move(aOnCheckFinished);
    startTask(this, SendLoginData(aEmail, aPassword));
}

QString UserCredentialsManager::MessageForAnswer(const QByteArray &body, bool *authorized)
{
    // Compared exactly: "0" followed by a line break is no acceptance.
    *authorized = body == "0";
    if (body == "0")
        return MessageSuccess;
    if (body == "1")
        return MessagePasswordIncorrect;
    if (body == "2")
        return MessageEmailNotFound;
    // Any other body, an empty one included, counts as a connection error and leaves *authorized
    // false.
    return MessageConnectionError;
}

Task UserCredentialsManager::SendLoginData(QString aEmail, QString aPassword)
{
    // Covers a check requested before start() has run, or after the AppManager it found was
    // destroyed.
    if (!m_manager)
        start();
    QString error;
    const auto password = EncryptionManager::EncryptString(aPassword, &error);
    // The e-mail is encrypted only if the password was, so the error of a failed first step is not
    // overwritten by the second.
    const auto email = password ? EncryptionManager::EncryptString(aEmail, &error) : std::nullopt;
    // Stays in force when encryption or the request fails; only an answer that arrived replaces
    // it.
    QString message = MessageConnectionError;
    if (!password || !email) {
        // The cipher settings are wrong; the error names no credential.
        Log::write(QStringLiteral("Login not sent: ") + error);
    } else {
        // Percent-encoded in the form body: the Base64 values hold "+", "/" and "=".
        auto request = Http::postForm(Endpoints::login(),
                                      {{QStringLiteral("username"), *email}, {QStringLiteral("password"), *password}});
        co_await completion(request);
        if (!request->succeeded()) {
            Log::write(request->errorText());
        } else {
            bool authorized = false;
            message = MessageForAnswer(request->body(), &authorized);
            if (m_manager)
                m_manager->m_user.m_userAuthorized = authorized;
            PreferenceStore::instance().setString(QStringLiteral("userAuthorized"),
                                                  authorized ? QStringLiteral("True") : QStringLiteral("False"));
        }
    }
    // Read from the user record, not from this answer: a request that failed changed nothing, so
    // the state of an earlier login still holds.
    const bool authorized = m_manager && m_manager->m_user.m_userAuthorized;
    // A page that has closed meanwhile is not called: the delegate holds it weakly.
    const OnCredentialsChecked done = std::exchange(OnCheckFinished, {});
    // The member was emptied before this call, so a callback that starts another check does not
    // have its new callback wiped afterwards.
    done(authorized, message);
}

} // namespace tvx
