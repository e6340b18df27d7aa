#include "DialogPanel.h"

#include "LocalizationFilesManager.h"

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
    const LocalizationFilesManager *loc = LocalizationFilesManager::find();
    const auto caption = [loc](const char *key, const char *fallback) {
        const QString k = QString::fromLatin1(key);
        return loc && loc->hasKey(k) ? loc->textFor(k) : QString::fromLatin1(fallback);
    };
    m_acceptText = caption("lblOk", "OK");
    m_confirmText = caption("lblYes", "Yes");
    m_cancelText = caption("lblCancel", "Cancel");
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
