/*
 * Keeps the stack of open screens, the history behind it and a queue of requested changes.
 * Requests only append to the queue and wake the frame loop; `applyPending`, run as the
 * end-of-frame hook, then creates and destroys the screens, so a screen is not deleted inside the
 * handler that asked for its closing. New screens have their controllers bound at creation and
 * started at a frame start. `setup` has to come before the first screen is created, since it
 * supplies the engine, the container and the file index.
 */
#include "Screens.h"

#include "Controller.h"
#include "FrameLoop.h"
#include "Log.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

#include <algorithm>

namespace tvx {

Screens &Screens::instance()
{
    static Screens s;
    return s;
}

void Screens::setup(QQmlEngine *engine, QQuickItem *container)
{
    m_engine = engine;
    m_container = container;
    m_files.clear();
    QDirIterator it(QStringLiteral(":/Tervoxa"), {QStringLiteral("*.qml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // ":/Tervoxa/A.qml" is stored as "A" with "qrc:/Tervoxa/A.qml". The folder is not part of
        // the key, so of two files with one base name the later found wins.
        m_files.insert(QFileInfo(path).completeBaseName(), QStringLiteral("qrc") + path);
    }
    // A repeated setup deletes the former holder together with the objects kept alive in it.
    delete m_keepAlive;
    m_keepAlive = new QQuickItem(container);
    m_keepAlive->setObjectName(QStringLiteral("tvxLongLived"));
    m_keepAlive->setVisible(false);
    FrameLoop::instance().setEndOfFrameHook([this] { applyPending(); });
}

void Screens::teardown()
{
    m_pending.clear();
    for (Entry &e : m_stack)
        destroyEntry(e);
    m_stack.clear();
    m_history.clear();
    delete m_keepAlive;
}

QString Screens::qmlUrlOf(const QString &name) const { return m_files.value(name); }

// Each change takes effect at the end of a frame: ask for one.
void Screens::open(const QString &name)
{
    m_pending.append({Pending::Replace, name, {}});
    FrameLoop::instance().wakeNow();
}
void Screens::openOnTop(const QString &name)
{
    m_pending.append({Pending::Push, name, {}});
    FrameLoop::instance().wakeNow();
}
void Screens::closeTop()
{
    m_pending.append({Pending::Pop, QString(), {}});
    FrameLoop::instance().wakeNow();
}
void Screens::closeScreenOf(QObject *object)
{
    // The object is held by a QPointer: if it is gone by the end of the frame, the request does
    // nothing.
    m_pending.append({Pending::CloseOf, QString(), object});
    FrameLoop::instance().wakeNow();
}

namespace {

// Stacking order of an item: its place among its siblings (by z, then by
// order) at every level from the screen's root down.
QList<std::pair<double, int>> stackingKey(QQuickItem *item, QQuickItem *root)
{
    // Pairs run from the root's child down to the item and compare lexicographically. A child of
    // the first item with z 1 gets {(1,0),(0,0)}, above its parent's {(1,0)} and above anything
    // under a sibling with z 0.
    QList<std::pair<double, int>> key;
    for (QQuickItem *it = item; it && it != root; it = it->parentItem()) {
        QQuickItem *parent = it->parentItem();
        const int index = parent ? int(parent->childItems().indexOf(it)) : 0;
        key.prepend({it->z(), index});
    }
    return key;
}

QObject *shownButton(QQuickItem *overlay)
{
    // The property may be one name or a list; the order of the list decides which usable button
    // wins.
    const QVariant names = overlay->property("backButtons");
    const QStringList list = names.canConvert<QStringList>() ? names.toStringList() : QStringList{names.toString()};
    for (const QString &name : list) {
        auto *button = qobject_cast<QQuickItem *>(findNamed(overlay, name));
        if (button && button->isVisible() && button->isEnabled())
            return button;
    }
    return nullptr;
}

void collectOverlays(QQuickItem *item, QList<QQuickItem *> &found)
{
    // A hidden item ends the walk, as nothing under it can be showing.
    if (!item->isVisible())
        return;
    if (item->property("closesOnBack").toBool() || item->property("backButtons").isValid())
        found.append(item);
    for (QQuickItem *child : item->childItems())
        collectOverlays(child, found);
}

} // namespace

Screens::Back Screens::back()
{
    QQuickItem *top = m_stack.isEmpty() ? nullptr : m_stack.last().root.data();
    if (top) {
        QList<QQuickItem *> overlays;
        for (QQuickItem *child : top->childItems())
            collectOverlays(child, overlays);
        // Topmost first: the one drawn last.
        std::stable_sort(overlays.begin(), overlays.end(), [top](QQuickItem *a, QQuickItem *b) {
            // The arguments are swapped to sort in descending order, which puts the topmost
            // overlay first.
            return stackingKey(b, top) < stackingKey(a, top);
        });
        for (QQuickItem *overlay : overlays) {
            if (QObject *button = shownButton(overlay)) {
                // Emits the button's own signal, so its handler decides what closes; the overlay
                // is not hidden here.
                QMetaObject::invokeMethod(button, "clicked");
                return Back::ClosedOverlay;
            }
            // Reached when no named button is shown and enabled. An overlay without this property
            // is then passed by and the next one below is tried.
            if (overlay->property("closesOnBack").toBool()) {
                overlay->setVisible(false);
                return Back::ClosedOverlay;
            }
        }
    }
    if (m_stack.size() > 1) {
        closeTop();
        return Back::ClosedTop;
    }
    if (!m_history.isEmpty()) {
        // The history entry is taken out now, though the screen changes at the end of the frame,
        // so two calls in one frame go back two steps. ReplaceBack keeps the screen being left out
        // of the history.
        m_pending.append({Pending::ReplaceBack, m_history.takeLast(), {}});
        FrameLoop::instance().wakeNow();
        return Back::WentBack;
    }
    return Back::AtFirstScreen;
}

QString Screens::activeScreenName() const { return m_stack.isEmpty() ? QString() : m_stack.last().name; }

QStringList Screens::openScreenNames() const
{
    QStringList names;
    for (const Entry &e : m_stack)
        names.append(e.name);
    return names;
}

QList<QQuickItem *> Screens::openScreens() const
{
    QList<QQuickItem *> roots;
    for (const Entry &e : m_stack)
        if (e.root)
            roots.append(e.root);
    return roots;
}

void Screens::keepAlive(QQuickItem *item)
{
    if (!item || !m_keepAlive)
        return;
    // Both parents must change: the parent item decides where it is drawn, the QObject parent who
    // deletes it. With the old QObject parent it would die with its screen. The holder is
    // invisible, so the item is no longer shown.
    item->setParentItem(m_keepAlive);
    item->setParent(m_keepAlive);
}

QObject *Screens::findObject(const QString &name) const
{
    // Long-lived objects come first and hide an object of the same name on a screen.
    if (m_keepAlive)
        for (QQuickItem *child : m_keepAlive->childItems())
            if (QObject *hit = findNamed(child, name))
                return hit;
    for (auto it = m_stack.crbegin(); it != m_stack.crend(); ++it)
        if (it->root)
            if (QObject *hit = findNamed(it->root, name))
                return hit;
    return nullptr;
}

QObject *Screens::createObject(const QString &url, QQuickItem *parent, QStringList *errors)
{
    if (!m_engine)
        return nullptr;
    QQmlComponent component(m_engine, QUrl(url), QQmlComponent::PreferSynchronous);
    auto report = [&](const QString &text) {
        Log::write(QStringLiteral("QML error in ") + url + QStringLiteral(": ") + text);
        if (errors)
            errors->append(text);
    };
    if (component.isError()) {
        report(component.errorString().trimmed());
        return nullptr;
    }
    // Creation is split in two so that the item has its parent before completeCreate runs the
    // completion handlers.
    QObject *created = component.beginCreate(m_engine->rootContext());
    if (!created) {
        report(component.errorString().trimmed());
        return nullptr;
    }
    auto *item = qobject_cast<QQuickItem *>(created);
    if (item) {
        item->setParentItem(parent);
        // The parent owns the item from here on; an object that is not an item gets no parent and
        // stays with the caller.
        item->setParent(parent);
    }
    component.completeCreate();
    if (component.isError()) {
        report(component.errorString().trimmed());
        delete created;
        return nullptr;
    }
    // Binding waits until the whole tree is complete and free of errors.
    if (item)
        for (Controller *c : controllersUnder(item))
            c->bindFields(item);
    return created;
}

QQuickItem *Screens::createItem(const QString &url, QQuickItem *parent, QStringList *errors)
{
    QObject *created = createObject(url, parent, errors);
    if (created && !qobject_cast<QQuickItem *>(created)) {
        Log::write(QStringLiteral("QML error in ") + url + QStringLiteral(": the root is not an item"));
        if (errors)
            errors->append(QStringLiteral("the root is not an item"));
        delete created;
        return nullptr;
    }
    return qobject_cast<QQuickItem *>(created);
}

bool Screens::show(const QString &name, bool replace, bool record)
{
    if (!m_files.contains(name)) {
        Log::write(QStringLiteral("Unknown screen: ") + name);
        return false;
    }
    // The new screen is created before the old ones are touched, so a failure leaves the stack and
    // the history as they were.
    QQuickItem *root = createItem(m_files.value(name), m_container);
    if (!root)
        return false;
    // Not the object name: a screen may hold a panel named like the screen.
    root->setProperty("tvxScreenName", name);
    if (replace) {
        // Only the base screen is recorded, not those opened on top of it. With history A, B and
        // base C, opening B first appends C, then cuts from B on and leaves A, so back from B
        // leads to A.
        if (record && !m_stack.isEmpty()) {
            const QString previous = m_stack.first().name;
            if (previous != name && !m_passedOver.contains(previous))
                m_history.append(previous);
        }
        // Coming back to a screen of the history by other ways leaves what
        // lay after it: back never cycles through the same screens.
        if (const qsizetype at = m_history.indexOf(name); at >= 0)
            m_history.resize(at);
        constexpr qsizetype kMostRemembered = 32;
        if (m_history.size() > kMostRemembered)
            m_history.remove(0, m_history.size() - kMostRemembered);
        for (Entry &e : m_stack)
            destroyEntry(e);
        m_stack.clear();
    }
    m_stack.append({name, root});
    for (Controller *c : controllersUnder(root)) {
        // The controller may be deleted before the next frame starts; the guard then turns the
        // call into nothing.
        QPointer<Controller> guard(c);
        FrameLoop::instance().atFrameStart(c, [guard] {
            if (guard)
                guard->start();
        });
    }
    // After its controllers have started.
    FrameLoop::instance().atFrameStart(root, [this, name] {
        if (m_startedHook)
            m_startedHook(name);
    });
    return true;
}

void Screens::destroyEntry(Entry &entry)
{
    // Deleting the root deletes its controllers, which ends their frame tasks.
    delete entry.root.data();
}

void Screens::applyPending()
{
    // Changes are applied in the order asked. The queue is read again after each one, so a request
    // made while a screen is being created is applied in this same pass.
    while (!m_pending.isEmpty()) {
        const Pending p = m_pending.takeFirst();
        switch (p.kind) {
        case Pending::Replace:
            show(p.name, true);
            break;
        case Pending::Push:
            show(p.name, false);
            break;
        case Pending::ReplaceBack:
            show(p.name, true, false);
            break;
        case Pending::Pop:
            // Checked again here: with one screen on top, two back calls in a frame queue two
            // pops, and the second must not remove the base.
            if (m_stack.size() > 1) {
                Entry e = m_stack.takeLast();
                destroyEntry(e);
            }
            break;
        case Pending::CloseOf:
            // Searches from the top down and closes just the screen that holds the object; those
            // above it stay open.
            for (int i = int(m_stack.size()) - 1; i >= 0 && p.of; --i) {
                QQuickItem *root = m_stack[i].root;
                bool holds = false;
                // Follows QObject parents, not parent items, so a controller or other non-visual
                // object finds its screen too.
                for (QObject *o = p.of; o && !holds; o = o->parent())
                    holds = o == root;
                if (holds) {
                    Entry e = m_stack.takeAt(i);
                    destroyEntry(e);
                    break;
                }
            }
            break;
        }
    }
}

} // namespace tvx
