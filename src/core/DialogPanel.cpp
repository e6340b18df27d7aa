#include "DialogPanel.h"

#include "TextLookup.h"

namespace tvx {

DialogPanel::DialogPanel(QObject *parent) : Controller(parent) {}

void DialogPanel::componentComplete()
{
    // Taken as soon as the panel exists rather than at its start, so that a
    // screen controller may show a message from its own start, whichever of
    // the two starts first.
    anim.bind(parent());
}

void DialogPanel::relabelButtons()
{
    m_acceptText = textOr(QStringLiteral("lblOk"), QStringLiteral("OK"));
    m_confirmText = textOr(QStringLiteral("lblYes"), QStringLiteral("Yes"));
    m_cancelText = textOr(QStringLiteral("lblCancel"), QStringLiteral("Cancel"));
    emit buttonTextsChanged();
}

void DialogPanel::ShowMessage(const QString &warningText, DialogCallback aConfirmFunction)
{
    relabelButtons();
    btnConfirm.setActive(false);
    btnCancel.setActive(false);
    btnAccept.setActive(true);
    ConfirmFunction = std::move(aConfirmFunction);
    CancelFunction = {};
    txtWarning.setText(warningText);
    anim.play(QStringLiteral("PanelIn"));
}

void DialogPanel::ShowWarning(const QString &warningText, DialogCallback aConfirmFunction,
                              DialogCallback aCancelFunction)
{
    relabelButtons();
    btnConfirm.setActive(true);
    btnCancel.setActive(true);
    btnAccept.setActive(false);
    ConfirmFunction = std::move(aConfirmFunction);
    CancelFunction = std::move(aCancelFunction);
    txtWarning.setText(warningText);
    anim.play(QStringLiteral("PanelIn"));
}

// The panel goes out before the action runs, so that an action which shows
// the panel again (a follow-up message) is not taken out at once. The action
// runs from a copy: showing the panel again replaces the stored one.
void DialogPanel::Confirm()
{
    anim.play(QStringLiteral("PanelOut"));
    const DialogCallback action = ConfirmFunction;
    action();
}

void DialogPanel::Cancel()
{
    anim.play(QStringLiteral("PanelOut"));
    const DialogCallback action = CancelFunction;
    action();
}

} // namespace tvx
