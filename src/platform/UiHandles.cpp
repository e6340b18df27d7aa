/*
 * Turns calls on handles into reads and writes of named properties on the bound QML objects, so
 * the names here must match those in the layouts. A drop-down also keeps its own option list and
 * rebuilds the model from it on each change. Template instances are marked with a dynamic property
 * when placed; later lookups find them by that mark, and a second mark takes a dying item out of
 * the count.
 */
#include "UiHandles.h"

#include "Controller.h"
#include "FrameLoop.h"
#include "Log.h"
#include "SpriteImage.h"
#include "SpriteProvider.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QRegularExpression>

namespace tvx {

// Only the base part exists while this runs, so registerField() must not call kind() or accepts()
// on the handle.
UiHandle::UiHandle(Controller *owner, const char *objectName) : m_name(QString::fromLatin1(objectName))
{
    if (owner)
        owner->registerField(this);
}

bool UiHandle::accepts(QObject *object) const { return object != nullptr; }

bool UiHandle::isActive() const
{
    // Hidden ancestors count here, so this can be false right after setActive(true). Other objects
    // have only their own property to ask.
    if (QQuickItem *i = item())
        return i->isVisible();
    return m_object && m_object->property("visible").toBool();
}

void UiHandle::setActive(bool active)
{
    if (m_object)
        m_object->setProperty("visible", active);
}

QString Label::text() const { return m_object ? m_object->property("text").toString() : QString(); }

void Label::setText(const QString &text) { setOn(m_object, text); }

void Label::setOn(QObject *label, const QString &text)
{
    if (label)
        label->setProperty("text", text);
}

void Label::setColor(const QColor &colour)
{
    if (m_object)
        m_object->setProperty("color", colour);
}

QString RichLabel::toDisplayMarkup(const QString &text)
{
    // The layout renders Qt rich text; the app's indent tag becomes a blank run.
    static const QRegularExpression indent(QStringLiteral("<indent=[^>]*>"));
    // The width in an indent tag is dropped: 3em and 5em both give four non-breaking spaces.
    // Newlines are converted because rich text would collapse them.
    QString out = text;
    out.replace(indent, QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;"));
    out.replace(QStringLiteral("</indent>"), QString());
    out.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return out;
}

QString RichLabel::text() const { return m_object ? m_object->property("markup").toString() : QString(); }

void RichLabel::setText(const QString &text) { setOn(m_object, text); }

void RichLabel::setOn(QObject *label, const QString &markup)
{
    if (!label)
        return;
    // The markup is kept beside the converted text because the conversion cannot be undone; text()
    // reads it back from here.
    label->setProperty("markup", markup);
    label->setProperty("text", toDisplayMarkup(markup));
}

QString InputField::text() const { return m_object ? m_object->property("text").toString() : QString(); }

void InputField::setText(const QString &text)
{
    if (m_object)
        m_object->setProperty("text", text);
}

bool InputField::isInteractable() const { return m_object && m_object->property("enabled").toBool(); }

void InputField::setInteractable(bool on)
{
    if (m_object)
        m_object->setProperty("enabled", on);
}

bool Button::isInteractable() const { return m_object && m_object->property("enabled").toBool(); }

void Button::setInteractable(bool on)
{
    if (m_object)
        m_object->setProperty("enabled", on);
}

void Button::click()
{
    if (!m_object || !m_object->property("enabled").toBool())
        return;
    QMetaObject::invokeMethod(m_object, "clicked");
}

bool Toggle::isOn() const { return m_object && m_object->property("checked").toBool(); }

void Toggle::setOn(bool on)
{
    if (m_object)
        m_object->setProperty("checked", on);
}

bool Image::accepts(QObject *object) const { return qobject_cast<SpriteImage *>(object) != nullptr; }
SpriteImage *Image::element() const { return qobject_cast<SpriteImage *>(m_object); }
QImage Image::sprite() const { return element() ? element()->sprite() : QImage(); }
QImage Image::overrideSprite() const { return element() ? element()->overrideSprite() : QImage(); }

void Image::setSprite(const QImage &image)
{
    if (auto *e = element())
        e->setSprite(image);
}

void Image::setOverrideSprite(const QImage &image)
{
    if (auto *e = element())
        e->setOverrideSprite(image);
}

void Image::setTint(const QColor &tint)
{
    if (auto *e = element())
        e->setTint(tint);
}

void Dropdown::addOptions(const QList<DropdownOption> &options)
{
    m_options.append(options);
    publish();
}

void Dropdown::clearOptions()
{
    m_options.clear();
    publish();
}

void Dropdown::publish()
{
    if (!m_object)
        return;
    QVariantList model;
    for (const DropdownOption &o : std::as_const(m_options)) {
        QVariantMap entry;
        entry.insert(QStringLiteral("text"), o.text);
        // The store behind these addresses lets go of pictures nobody else holds; the copies in
        // m_options keep them alive while the options are shown.
        entry.insert(QStringLiteral("picture"), SpriteProvider::urlFor(o.picture));
        model.append(entry);
    }
    // Read before the model is replaced, since the control may move its index then. The old choice
    // is clamped to the new list: with three options 5 becomes 2 and -1 becomes 0.
    const int keep = value();
    m_filling = true;
    m_object->setProperty("model", model);
    m_object->setProperty("currentIndex", m_options.isEmpty() ? -1 : qBound(0, keep, int(m_options.size()) - 1));
    m_filling = false;
}

int Dropdown::value() const { return m_object ? m_object->property("currentIndex").toInt() : -1; }

void Dropdown::setValue(int index)
{
    if (m_object)
        m_object->setProperty("currentIndex", index);
}

double ScrollView::verticalNormalizedPosition() const
{
    if (!m_object)
        return 1.0;
    const double range = m_object->property("contentHeight").toDouble() - m_object->property("height").toDouble();
    if (range <= 0)
        return 1.0;
    // With a content height of 1000 and a view height of 400 the range is 600, so contentY 150
    // gives 0.75.
    return 1.0 - qBound(0.0, m_object->property("contentY").toDouble() / range, 1.0);
}

void ScrollView::setVerticalNormalizedPosition(double position)
{
    if (!m_object)
        return;
    const double range = m_object->property("contentHeight").toDouble() - m_object->property("height").toDouble();
    m_object->setProperty("contentY", range > 0 ? (1.0 - qBound(0.0, position, 1.0)) * range : 0.0);
}

bool ScrollView::isAtEnd() const { return m_object && m_object->property("atYEnd").toBool(); }

void ScrollView::scrollToEnd()
{
    // setProperty() with an undeclared name would quietly add a dynamic property, so the view is
    // asked first whether it has this one.
    if (m_object && m_object->metaObject()->indexOfProperty("keepAtEnd") >= 0)
        m_object->setProperty("keepAtEnd", true);
    setVerticalNormalizedPosition(0);
}

void ScrollView::scrollToTop(const QQuickItem *content)
{
    const auto *inside = m_object ? m_object->property("contentItem").value<QQuickItem *>() : nullptr;
    if (!inside || !content)
        return;
    const double range = m_object->property("contentHeight").toDouble() - m_object->property("height").toDouble();
    // Measured within the content item, so the current scroll offset plays no part. An item at 900
    // with a range of 600 scrolls to 600.
    if (range > 0)
        m_object->setProperty("contentY", qBound(0.0, content->mapToItem(inside, QPointF()).y(), range));
}

QSizeF GridView::cellSize() const
{
    if (!m_object)
        return {};
    return QSizeF(m_object->property("cellWidth").toReal(), m_object->property("cellHeight").toReal());
}

void Animator::play(const QString &stateName)
{
    if (m_object)
        m_object->setProperty("state", stateName);
}

QString Animator::state() const { return m_object ? m_object->property("state").toString() : QString(); }

// Children come in stacking order, which moveItem() changes. Children without the template mark
// are left out.
QList<QQuickItem *> LayoutParent::placedItems() const
{
    QList<QQuickItem *> out;
    if (QQuickItem *parent = item())
        for (QQuickItem *child : parent->childItems())
            if (child->property("tvxTemplateInstance").toBool() && !child->property("tvxDestroyed").toBool())
                out.append(child);
    return out;
}

void LayoutParent::clear()
{
    for (QQuickItem *placed : placedItems())
        destroyPlaced(placed);
}

void LayoutParent::moveItem(QQuickItem *placed, int index)
{
    const QList<QQuickItem *> items = placedItems();
    if (!placed || !items.contains(placed) || items.size() < 2)
        return;
    index = qBound(0, index, int(items.size()) - 1);
    QList<QQuickItem *> others = items;
    // The index is the place wanted after the move, so it is counted without the item itself:
    // moving A to 2 in A B C D leaves B C D, and A goes before D. Index 3 is past that list, so A
    // goes after D.
    others.removeOne(placed);
    if (index < others.size())
        placed->stackBefore(others.at(index));
    else
        placed->stackAfter(others.last());
}

bool ItemTemplate::accepts(QObject *object) const { return qobject_cast<TemplateRef *>(object) != nullptr; }

QQuickItem *ItemTemplate::place(LayoutParent &parent)
{
    auto *ref = qobject_cast<TemplateRef *>(m_object);
    QQuickItem *parentItem = parent.item();
    if (!ref || !ref->component() || !parentItem)
        return nullptr;
    QQmlComponent *component = ref->component();
    // The context in which the template was declared, so that its bindings can still reach the ids
    // around it.
    QQmlContext *context = qmlContext(ref);
    QObject *created = component->beginCreate(context);
    auto *instance = qobject_cast<QQuickItem *>(created);
    if (!instance) {
        delete created;
        Log::write(QStringLiteral("Item template ") + m_name + QStringLiteral(" could not be created: ")
                   + component->errorString().trimmed());
        return nullptr;
    }
    // The mark and both parents are set before completeCreate(), so bindings and completion
    // handlers already see them. The item parent gives the instance its place in the layout; the
    // object parent owns it.
    instance->setProperty("tvxTemplateInstance", true);
    instance->setParentItem(parentItem);
    instance->setParent(parentItem);
    component->completeCreate();
    for (Controller *c : controllersUnder(instance)) {
        c->bindFields(instance);
        QPointer<Controller> guard(c);
        // Fields are bound at once, but start() is left to the frame loop; the guard covers a
        // controller destroyed in between.
        FrameLoop::instance().atFrameStart(c, [guard] {
            if (guard)
                guard->start();
        });
    }
    return instance;
}

void destroyPlaced(QQuickItem *placed)
{
    if (!placed)
        return;
    // Out of the layout at once; freed once the event loop is back, so that a
    // handler of the item itself may ask for its removal.
    placed->setProperty("tvxDestroyed", true);
    placed->setVisible(false);
    placed->setParentItem(nullptr);
    placed->deleteLater();
}

// Climbs the object parents, not the visual ones, and stops at the nearest marked one, so with
// nested templates the innermost instance is returned. The result is null for a controller outside
// every template.
QQuickItem *placedItemOf(QObject *controller)
{
    for (QObject *o = controller; o; o = o->parent())
        if (o->property("tvxTemplateInstance").toBool())
            return qobject_cast<QQuickItem *>(o);
    return nullptr;
}

} // namespace tvx
