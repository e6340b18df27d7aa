#include "DistributorInfoManager.h"

#include "DeviceServices.h"

#include <QRegularExpression>

namespace tvx {

namespace {

QString member(const QJsonObject &o, const char *name)
{
    const QJsonValue v = o.value(QLatin1String(name));
    // The locator writes some members as numbers; every member is read as text.
    if (v.isString())
        return v.toString();
    if (v.isDouble() || v.isBool())
        return v.toVariant().toString();
    return QString();
}

// The locator's values are not ours: a number keeps only what a dialler
// takes, and an address with anything that could add mail fields is not offered.
QString dialable(const QString &number)
{
    QString out;
    for (QChar c : number)
        if (c.isDigit() || (c == QLatin1Char('+') && out.isEmpty()))
            out.append(c);
    return out.size() > 1 ? QStringLiteral("tel:") + out : QString();
}

QString mailable(const QString &address)
{
    static const QRegularExpression plain(QStringLiteral(R"(^[^\s?&#/:;,<>"'%\\]+@[^\s?&#/:;,<>"'%\\@]+\.[^\s?&#/:;,<>"'%\\@]+$)"));
    return plain.match(address).hasMatch() ? QStringLiteral("mailto:") + address : QString();
}

} // namespace

DistributorInfoManager::DistributorInfoManager(QObject *parent) : Controller(parent) {}

void DistributorInfoManager::SetData(const QJsonObject &aData)
{
    txtName.setText(member(aData, "distributorshipName"));
    txtAddress.setText(member(aData, "address"));
    txtExtAddress.setText(member(aData, "city") + QLatin1Char(' ') + member(aData, "state") + QLatin1Char(' ')
                          + member(aData, "postalCode") + QLatin1Char(' ') + member(aData, "country"));
    txtPhone.setText(member(aData, "phone") + QStringLiteral(", ") + member(aData, "cellPhone"));
    txtEmail.setText(member(aData, "email"));
    txtFax.setText(member(aData, "fax"));

    const QString phone = dialable(member(aData, "phone"));
    m_call = phone.isEmpty() ? dialable(member(aData, "cellPhone")) : phone;
    m_mail = mailable(member(aData, "email"));
    emit contactChanged();
}

void DistributorInfoManager::CallClick()
{
    if (canCall())
        DeviceServices::urlOpener().open(m_call);
}

void DistributorInfoManager::EmailClick()
{
    if (canMail())
        DeviceServices::urlOpener().open(m_mail);
}

} // namespace tvx
