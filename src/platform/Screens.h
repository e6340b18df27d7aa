#pragma once

#include <functional>

#include <QHash>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>

#include <QQmlEngine>

namespace tvx {

// Screens are the QML files of the module, opened by their base name. Opening
// replaces every open screen, or goes on top of them; either takes effect at
// the end of the frame, and the new screen's controllers start at the start
// of the next frame.
class Screens
{
public:
    static Screens &instance();

    // `container` shows the open screens (the window's content item, or an
    // item of a test). Indexes the QML files of the module.
    void setup(QQmlEngine *engine, QQuickItem *container);
    // Called with a screen's name once its controllers have started.
    void setStartedHook(std::function<void(const QString &)> hook) { m_startedHook = std::move(hook); }
    void teardown(); // destroys every screen and the long-lived objects
    QQmlEngine *engine() const { return m_engine; }
    QQuickItem *container() const { return m_container; }

    void open(const QString &name);
    void openOnTop(const QString &name);
    void closeTop();
    // Closes the screen that holds `object` (a screen opened on top closing itself).
    void closeScreenOf(QObject *object);

    // What a back gesture (the back key, Escape, Alt+Left, the mouse's back
    // button) does, topmost thing first: a shown overlay of the top screen
    // that names its back buttons (`backButtons`: the object names of buttons
    // under it, the first shown and enabled one is clicked) or closes on back
    // (`closesOnBack`); then the screen opened on top; then the screen the
    // user came from. On the first screen nothing is left to go back to.
    enum class Back { ClosedOverlay, ClosedTop, WentBack, AtFirstScreen };
    Back back();
    // Screens that back never returns to (start-up and loading screens).
    void setPassedOver(const QStringList &names) { m_passedOver = names; }
    QStringList history() const { return m_history; }

    QString activeScreenName() const;
    QStringList openScreenNames() const;
    QList<QQuickItem *> openScreens() const;
    bool isKnown(const QString &name) const { return m_files.contains(name); }
    QString qmlUrlOf(const QString &name) const;
    QStringList qmlFiles() const { return m_files.values(); }

    // Keeps `item` (and what it carries) alive across every screen change.
    void keepAlive(QQuickItem *item);
    // A named object of the long-lived objects or of the open screens, top screen first.
    QObject *findObject(const QString &name) const;

    // Applies the screen changes asked for (run by the frame loop at the end of the frame).
    void applyPending();

    // Creates `url` under `parent` with controllers bound; null and logged on a QML error.
    QQuickItem *createItem(const QString &url, QQuickItem *parent, QStringList *errors = nullptr);
    // The same for any QML object (an item is placed under `parent`).
    QObject *createObject(const QString &url, QQuickItem *parent, QStringList *errors = nullptr);

private:
    Screens() = default;
    struct Pending
    {
        enum Kind { Replace, Push, Pop, CloseOf, ReplaceBack } kind;
        QString name;
        QPointer<QObject> of;
    };
    struct Entry
    {
        QString name;
        QPointer<QQuickItem> root;
    };
    bool show(const QString &name, bool replace, bool record = true);
    void destroyEntry(Entry &entry);

    QPointer<QQmlEngine> m_engine;
    QPointer<QQuickItem> m_container;
    QPointer<QQuickItem> m_keepAlive;
    QHash<QString, QString> m_files; // base name -> qrc url
    QList<Entry> m_stack;
    QStringList m_history; // base screens replaced, oldest first
    QStringList m_passedOver;
    QList<Pending> m_pending;
    std::function<void(const QString &)> m_startedHook;
};

// The controller of type T carried by the long-lived or on-screen object `name`.
template<class T>
T *findComponent(const QString &name);

} // namespace tvx

#include "Controller.h"

template<class T>
T *tvx::findComponent(const QString &name)
{
    QObject *obj = Screens::instance().findObject(name);
    if (!obj)
        return nullptr;
    if (auto *self = qobject_cast<T *>(obj))
        return self;
    for (Controller *c : controllersUnder(obj))
        if (auto *t = qobject_cast<T *>(c))
            return t;
    return nullptr;
}
