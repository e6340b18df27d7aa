#pragma once

#include "Controller.h"
#include "Records.h"
#include "UiHandles.h"

#include <QtQml/qqmlregistration.h>

namespace tvx {

// One office card of the contacts screen; its telephone and e-mail are tappable.
class ContactInfoManager : public tvx::Controller
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ContactInfoManager(QObject *parent = nullptr);

    Contact Data;
    Label txtName{this, "txtName"};
    Label txtAddress{this, "txtAddress"};
    Label txtPhone{this, "txtPhone"};
    Label txtEmail{this, "txtEmail"};
    Label txtFax{this, "txtFax"};

    void SetData(const Contact &aData);
    Q_INVOKABLE void PhoneClick();
    Q_INVOKABLE void EmailClick();

    // Form-encodes `url` as UTF-8, then writes every "+" of the result as
    // "%20": mail apps read a "+" in a subject literally.
    static QString MyEscapeURL(const QString &url);
    // "mailto:" + recipient with an empty subject and body.
    static QString mailAddress(const QString &recipient);
};

} // namespace tvx
