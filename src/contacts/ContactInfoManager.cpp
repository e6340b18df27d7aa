/*
 * Fills an office card and turns taps on it into addresses for the system to open. SetData keeps
 * the whole contact, because the click handlers build their addresses from Data and not from the
 * labels. The static helpers are also used by the contacts scene.
 */
#include "ContactInfoManager.h"

#include "Feedback.h"

#include <QUrl>

namespace tvx {

ContactInfoManager::ContactInfoManager(QObject *parent) : Controller(parent) {}

void ContactInfoManager::SetData(const Contact &aData)
{
    Data = aData;
    txtName.setText(Data.Name);
    txtAddress.setText(Data.Address);
    txtPhone.setText(Data.Telephone);
    txtEmail.setText(Data.Email);
    txtFax.setText(Data.Fax);
}

void ContactInfoManager::PhoneClick() { Feedback::Open(QStringLiteral("tel://") + Data.Telephone); }

void ContactInfoManager::EmailClick() { Feedback::Open(mailAddress(Data.Email)); }

QString ContactInfoManager::MyEscapeURL(const QString &url)
{
    // Form encoding leaves letters, digits and "*-._" as they are and turns a blank into "+".
    QByteArray encoded = QUrl::toPercentEncoding(url, QByteArrayLiteral("* "), QByteArrayLiteral("~"));
    // A "+" typed by the user is already "%2B" here, so only blanks are affected: "a b+c" goes
    // from "a b%2Bc" to "a+b%2Bc" and ends as "a%20b%2Bc".
    encoded.replace(' ', '+');
    encoded.replace("+", "%20");
    return QString::fromLatin1(encoded);
}

QString ContactInfoManager::mailAddress(const QString &recipient)
{
    return QStringLiteral("mailto:") + recipient + QStringLiteral("?subject=") + MyEscapeURL(QString())
           + QStringLiteral("&body=") + MyEscapeURL(QString());
}

} // namespace tvx
