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

// A label the language file has no text for keeps the text of its layout.
template<class Labels>
void relabel(const Labels &plain, const Labels &rich)
{
    for (const auto &label : plain)
        if (const QString text = label ? textOr(label->objectName(), QString()) : QString(); !text.isEmpty())
            Label::setOn(label, text);
    for (const auto &label : rich)
        if (const QString text = label ? textOr(label->objectName(), QString()) : QString(); !text.isEmpty())
            RichLabel::setOn(label, text);
}

} // namespace

LocalizedScene::LocalizedScene(QObject *parent) : Controller(parent) {}

void LocalizedScene::Init()
{
    m_manager = AppManager::find();
    m_LocManager = LocalizationFilesManager::find();
}

QString LocalizedScene::GetLocalizationForKey(const QString &Key) const { return textOr(Key, QString()); }

QList<QQuickItem *> LocalizedScene::activeLabels(bool rich) { return labelsOfOpenScreens(rich, false); }

void LocalizedScene::relabelOpenScreens()
{
    relabel(labelsOfOpenScreens(false, true), labelsOfOpenScreens(true, true));
}

void LocalizedScene::ApplyLocalization()
{
    yourLabels.clear();
    ProLabels.clear();
    for (QQuickItem *label : activeLabels(false))
        yourLabels.append(label);
    for (QQuickItem *label : activeLabels(true))
        ProLabels.append(label);
    relabel(yourLabels, ProLabels);
}

} // namespace tvx
