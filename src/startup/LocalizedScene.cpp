/*
 * Puts the current language's texts into the labels now on screen. ApplyLocalization walks the
 * open screens, gathers the visible, named labels into a plain and a rich list, and looks each one
 * up by its objectName. Init has to run first, because the lookups go through the localization
 * manager it finds. A panel that is shown later needs another ApplyLocalization call, since its
 * labels were skipped while hidden.
 */
#include "LocalizedScene.h"

#include "AppManager.h"
#include "LocalizationFilesManager.h"
#include "Screens.h"
#include "UiHandles.h"

#include <QJsonObject>

namespace tvx {

namespace {

// Plain labels are Qt Quick text elements; rich-text labels are the app's
// RichText element, which carries its `markup` beside the shown `text`.
bool isRichLabel(const QQuickItem *item) { return item->metaObject()->indexOfProperty("markup") >= 0; }
bool isLabel(const QQuickItem *item) { return item->inherits("QQuickText"); }

void collect(QQuickItem *item, bool rich, QList<QQuickItem *> &out)
{
    if (!item->isVisible())
        return; // labels under a hidden panel are not found
    // The objectName doubles as the key in the language file, so a label without one has nothing
    // to look up.
    if (isLabel(item) && !item->objectName().isEmpty() && isRichLabel(item) == rich)
        out.append(item);
    for (QQuickItem *child : item->childItems())
        collect(child, rich, out);
}

} // namespace

LocalizedScene::LocalizedScene(QObject *parent) : Controller(parent) {}

void LocalizedScene::Init()
{
    m_manager = AppManager::find();
    m_LocManager = LocalizationFilesManager::find();
}

QString LocalizedScene::GetLocalizationForKey(const QString &Key) const
{
    return m_LocManager ? m_LocManager->textFor(Key) : QString();
}

QList<QQuickItem *> LocalizedScene::activeLabels(bool rich)
{
    QList<QQuickItem *> out;
    for (QQuickItem *root : Screens::instance().openScreens())
        collect(root, rich, out);
    return out;
}

void LocalizedScene::ApplyLocalization()
{
    yourLabels.clear();
    ProLabels.clear();
    for (QQuickItem *label : activeLabels(false))
        yourLabels.append(label);
    for (QQuickItem *label : activeLabels(true))
        ProLabels.append(label);
    if (!m_LocManager)
        return;
    // A label whose name has no entry keeps the text it already shows, rather than being blanked
    // by an empty lookup.
    for (const auto &label : std::as_const(yourLabels))
        if (label && m_LocManager->hasKey(label->objectName()))
            label->setProperty("text", m_LocManager->textFor(label->objectName()));
    for (const auto &label : std::as_const(ProLabels))
        if (label && m_LocManager->hasKey(label->objectName()))
            RichLabel::setOn(label, m_LocManager->textFor(label->objectName()));
}

} // namespace tvx
