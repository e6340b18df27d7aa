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
// The buttons take their captions from the current language file each time
// the panel is shown: hidden, they are out of reach of a screen's relabelling.
class DialogPanel : public tvx::Controller, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString acceptText READ acceptText NOTIFY buttonTextsChanged)
    Q_PROPERTY(QString confirmText READ confirmText NOTIFY buttonTextsChanged)
    Q_PROPERTY(QString cancelText READ cancelText NOTIFY buttonTextsChanged)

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

    QString acceptText() const { return m_acceptText; }
    QString confirmText() const { return m_confirmText; }
    QString cancelText() const { return m_cancelText; }

signals:
    void buttonTextsChanged();

private:
    void relabelButtons();
    QString m_acceptText = QStringLiteral("OK");
    QString m_confirmText = QStringLiteral("Yes");
    QString m_cancelText = QStringLiteral("Cancel");
};

} // namespace tvx
