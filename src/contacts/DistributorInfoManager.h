#pragma once

#include "Controller.h"
#include "DistributorAnswer.h"
#include "UiHandles.h"

#include <QJsonObject>
#include <QtQml/qqmlregistration.h>

namespace tvx {

// One distributor card of the distributor finder, with call and e-mail controls.
class DistributorInfoManager : public tvx::Controller
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool canCall READ canCall NOTIFY contactChanged)
    Q_PROPERTY(bool canMail READ canMail NOTIFY contactChanged)
public:
    explicit DistributorInfoManager(QObject *parent = nullptr);

    QJsonObject Data; // left unset, as the card only shows its labels
    Label txtName{this, "txtName"};
    Label txtAddress{this, "txtAddress"};
    Label txtExtAddress{this, "txtExtAddress"};
    Label txtPhone{this, "txtPhone"};
    Label txtEmail{this, "txtEmail"};
    Label txtFax{this, "txtFax"};

    void SetData(const DistributorCard &card);
    Q_INVOKABLE void CallClick();
    Q_INVOKABLE void EmailClick();

    // The addresses the two controls open; empty when the locator gave none usable.
    QString callAddress() const { return m_call; }
    QString mailAddress() const { return m_mail; }
    bool canCall() const { return !m_call.isEmpty(); }
    bool canMail() const { return !m_mail.isEmpty(); }

signals:
    void contactChanged();

private:
    QString m_call;
    QString m_mail;
};

} // namespace tvx
