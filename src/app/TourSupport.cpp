/*
 * Gives the tour steps their hands and eyes: it finds objects on the open screens by name or
 * class, sets their properties, emits their signals and calls their methods through Qt's
 * meta-object system. The tour has no event loop of its own turning between actions, so runFrames
 * is what lets the app move on while a step waits. The helpers report a missing object as false or
 * null, which lets steps chain them with &&.
 */
#include "TourSupport.h"

#include "FrameLoop.h"
#include "Screens.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QThread>

namespace tvx::tour {

void runFrames(double seconds, const std::function<bool()> &until)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000) {
        QCoreApplication::processEvents();
        // processEvents leaves deferred deletions alone when called from outside the loop level
        // they belong to, so they are sent explicitly. Otherwise deleted items would linger and
        // still be found.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Each turn advances the app by a fixed 1/60 second, while the limit above is measured in
        // real time. The condition is tested after the frame, so at least one frame normally runs
        // even if it already holds.
        FrameLoop::instance().runFrame(1.0 / 60);
        if (until && until())
            return;
        QThread::msleep(4);
    }
}

QObject *named(const QString &name) { return Screens::instance().findObject(name); }

bool setText(const QString &name, const QString &text)
{
    QObject *field = named(name);
    return field && field->setProperty("text", text);
}

QObject *controller(const char *className)
{
    const QList<QQuickItem *> screens = Screens::instance().openScreens();
    // Walked from the back, as the top screen is last in the list. With two screens holding the
    // same class, the upper one's controller wins.
    for (auto it = screens.crbegin(); it != screens.crend(); ++it) {
        QList<QObject *> pending{*it};
        while (!pending.isEmpty()) {
            QObject *o = pending.takeFirst();
            if (o->inherits(className))
                return o;
            pending.append(o->children());
            if (auto *item = qobject_cast<QQuickItem *>(o))
                for (QQuickItem *child : item->childItems())
                    pending.append(child);
        }
    }
    return nullptr;
}

bool invoke(const char *className, const char *method)
{
    QObject *c = controller(className);
    return c && QMetaObject::invokeMethod(c, method);
}

bool tap(const QString &name)
{
    QObject *button = named(name);
    // Emitting the signal directly would bypass the button's disabled state, so it is checked
    // first.
    return button && button->property("enabled").toBool() && QMetaObject::invokeMethod(button, "clicked");
}

bool active(const QString &screen) { return Screens::instance().activeScreenName() == screen; }

bool visible(const QString &name)
{
    auto *item = qobject_cast<QQuickItem *>(named(name));
    return item && item->isVisible();
}

bool openFromMenu(const QString &entryName)
{
    // From the home screen, as a user coming back from anywhere would: the bars
    // of the screen before may have been opened offline.
    Screens::instance().open(QStringLiteral("SeriesSelectionScreen"));
    runFrames(5, [] { return active(QStringLiteral("SeriesSelectionScreen")); });
    if (!tap(QStringLiteral("btnMenu")))
        return false;
    runFrames(0.3, [] { return visible(QStringLiteral("pnMenu")); });
    return tap(entryName);
}

bool scrollIntoView(QQuickItem *item)
{
    QQuickItem *view = item;
    // The search starts at the item itself, so a Flickable passed in is its own view.
    while (view && !view->inherits("QQuickFlickable"))
        view = view->parentItem();
    if (!view)
        return false;
    auto *content = view->property("contentItem").value<QQuickItem *>();
    const double range = view->property("contentHeight").toDouble() - view->height();
    const double y = content ? item->mapToItem(content, QPointF()).y() - 12 : 0;
    // Kept between the top and the last scrollable position. With content 900 high in a view of
    // 600 the range is 300, so an item at 412 asks for 400 and gets 300. Content shorter than the
    // view gives a negative range, which becomes 0.
    view->setProperty("contentY", qBound(0.0, y, qMax(0.0, range)));
    return true;
}

} // namespace tvx::tour
