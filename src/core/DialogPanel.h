#pragma once

#include "Controller.h"
#include "Delegates.h"
#include "UiHandles.h"

#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace tvx {

// The message and confirmation panel of a screen (layout: DialogPanelView).
// "PanelIn" and "PanelOut" are states of the panel's own object whose
// transitions bring it in and take it out; nothing else shows or hides it.
// Controllers reach it with findComponent<DialogPanel>("pnDialog").
class DialogPanel : public Controller, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)

public:
    explicit DialogPanel(QObject *parent = nullptr);

    Label txtWarning{this, "txtWarning"};
    // Not bound by name: it is the animator of the panel's own object.
    Animator anim{nullptr, "anim"};
    DialogCallback ConfirmFunction;
    DialogCallback CancelFunction;
    Button btnConfirm{this, "btnConfirm"};
    Button btnCancel{this, "btnCancel"};
    Button btnAccept{this, "btnAccept"};

    // One accept button; the cancel action is cleared.
    void ShowMessage(const QString &warningText, DialogCallback aConfirmFunction = {});
    // Confirm and cancel buttons.
    void ShowWarning(const QString &warningText, DialogCallback aConfirmFunction = {},
                     DialogCallback aCancelFunction = {});
    Q_INVOKABLE void Confirm();
    Q_INVOKABLE void Cancel();

    void classBegin() override {}
    void componentComplete() override;
};

} // namespace tvx
