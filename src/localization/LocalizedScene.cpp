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

void collect(QQuickItem *item, bool rich, bool hiddenToo, QList<QQuickItem *> &out)
{
    if (!hiddenToo && !item->isVisible())
        return; // labels under a hidden panel are not found
    if (isLabel(item) && !item->objectName().isEmpty() && isRichLabel(item) == rich)
        out.append(item);
    for (QQuickItem *child : item->childItems())
        collect(child, rich, hiddenToo, out);
}

QList<QQuickItem *> labelsOfOpenScreens(bool rich, bool hiddenToo)
{
    QList<QQuickItem *> out;
    for (QQuickItem *root : Screens::instance().openScreens())
        collect(root, rich, hiddenToo, out);
    return out;
}

template<class Labels>
void relabel(const LocalizationFilesManager &loc, const Labels &plain, const Labels &rich)
{
    for (const auto &label : plain)
        if (label && loc.hasKey(label->objectName()))
            label->setProperty("text", loc.textFor(label->objectName()));
    for (const auto &label : rich)
        if (label && loc.hasKey(label->objectName()))
            RichLabel::setOn(label, loc.textFor(label->objectName()));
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

QList<QQuickItem *> LocalizedScene::activeLabels(bool rich) { return labelsOfOpenScreens(rich, false); }

void LocalizedScene::relabelOpenScreens(const LocalizationFilesManager &loc)
{
    relabel(loc, labelsOfOpenScreens(false, true), labelsOfOpenScreens(true, true));
}

void LocalizedScene::ApplyLocalization()
{
    yourLabels.clear();
    ProLabels.clear();
    for (QQuickItem *label : activeLabels(false))
        yourLabels.append(label);
    for (QQuickItem *label : activeLabels(true))
        ProLabels.append(label);
    if (m_LocManager)
        relabel(*m_LocManager, yourLabels, ProLabels);
}

} // namespace tvx
