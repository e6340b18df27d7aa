/*
 * Decides at window level which of several nested Flickables gets a drag, by switching off
 * `interactive` on the others. componentComplete() finds the view and watchWindow() puts the
 * filter on its window; eventFilter() then follows one point from press to release and calls
 * beginDrag() and endDrag(). The views switched off wait in m_suspended until resumeSuspended()
 * gives them back. The filter never consumes an event, so the views do the scrolling themselves.
 */
#include "ScrollRectEx.h"

#include <QGuiApplication>
#include <QPointerEvent>
#include <QQuickWindow>
#include <QStyleHints>

#include <cmath>

namespace tvx {

namespace {

// Matched by class name through the meta-object, which also accepts derived types such as ListView
// and GridView.
bool isFlickable(const QObject *object) { return object && object->inherits("QQuickFlickable"); }

// Flickable's flickableDirection values.
enum FlickDirection { Auto = 0x0, Horizontal = 0x1, Vertical = 0x2, AutoIfNeeded = 0xc };

bool scrollsAlong(const QQuickItem *view, int axisFlag, const char *contentSize, const char *size)
{
    if (!view)
        return false;
    const int direction = view->property("flickableDirection").toInt();
    const double content = view->property(contentSize).toDouble();
    const double own = view->property(size).toDouble();
    // In this mode content smaller than the view counts as scrollable too; only an exact fit does
    // not.
    if (direction == Auto)
        return content != own;
    // Must come before the mask test: 0xc shares no bit with either axis flag, so the mask would
    // report a view that scrolls nowhere.
    if (direction == AutoIfNeeded)
        return content > own;
    return (direction & axisFlag) != 0;
}

} // namespace

ScrollRectEx::ScrollRectEx(QObject *parent) : QObject(parent) {}

// A drag may still be running, or its queued resume still pending, when this object goes; without
// this call the suspended views would stay switched off.
ScrollRectEx::~ScrollRectEx() { resumeSuspended(); }

bool ScrollRectEx::routesToParent(bool scrollsHorizontally, bool scrollsVertically, QPointF movement)
{
    const double x = std::abs(movement.x());
    const double y = std::abs(movement.y());
    // For a vertical list, a movement of (12, 5) goes to the parent and (5, 12) stays. An exact
    // diagonal such as (8, 8) stays with the view, as both comparisons are strict.
    return (!scrollsHorizontally && x > y) || (!scrollsVertically && x < y);
}

bool ScrollRectEx::scrollsHorizontally() const { return scrollsAlong(m_view, Horizontal, "contentWidth", "width"); }
bool ScrollRectEx::scrollsVertically() const { return scrollsAlong(m_view, Vertical, "contentHeight", "height"); }

void ScrollRectEx::componentComplete()
{
    // Inside a Flickable this object lands on the view or its content item.
    for (QObject *o = parent(); o && !m_view; o = o->parent())
        if (isFlickable(o))
            m_view = qobject_cast<QQuickItem *>(o);
    if (!m_view)
        return;
    connect(m_view, &QQuickItem::windowChanged, this, &ScrollRectEx::watchWindow);
    // The signal reports only later changes, so the window the view already has, possibly none
    // yet, is taken up here.
    watchWindow(m_view->window());
}

void ScrollRectEx::watchWindow(QQuickWindow *window)
{
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    // The window sees a drag before any item does, so the choice is made
    // before either view starts to move.
    if (m_window)
        m_window->installEventFilter(this);
}

bool ScrollRectEx::pressedOnView(const QEventPoint &point) const
{
    if (!m_view || !m_view->isVisible() || !m_view->isEnabled())
        return false;
    // Mapped into the view's own coordinates, so the test holds when the view is moved or scaled
    // in the scene.
    return m_view->contains(m_view->mapFromScene(point.scenePosition()));
}

bool ScrollRectEx::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || !event->isPointerEvent())
        return false;
    auto *pointer = static_cast<QPointerEvent *>(event);
    if (pointer->pointCount() < 1)
        return false;
    const QEventPoint &point = pointer->point(0);

    if (!m_tracking) {
        if (pointer->isBeginEvent() && pointer->pointCount() == 1 && pressedOnView(point)) {
            // A drag may start: the views all see the press as usual.
            m_tracking = true;
            m_dragging = false;
            m_device = pointer->pointingDevice();
            m_pointId = point.id();
            m_pressPosition = point.scenePosition();
        }
        return false;
    }
    // Only the point that started the drag counts; another device or finger can neither move nor
    // end it.
    if (pointer->pointingDevice() != m_device || point.id() != m_pointId)
        return false;

    // A cancelled touch ends the drag as well, so the suspended views come back without a release.
    if (event->type() == QEvent::TouchCancel || pointer->isEndEvent()) {
        endDrag();
    } else if (pointer->isUpdateEvent() && !m_dragging) {
        // Measured from the press rather than from the last event, so a slow drag still adds up to
        // the start distance.
        const QPointF movement = point.scenePosition() - m_pressPosition;
        const double distance = std::hypot(movement.x(), movement.y());
        if (distance >= QGuiApplication::styleHints()->startDragDistance())
            beginDrag(movement);
    }
    return false;
}

void ScrollRectEx::beginDrag(QPointF movement)
{
    m_dragging = true;
    // Asked once per drag: m_dragging keeps eventFilter() from coming here again, so a later
    // change of direction does not switch views.
    setRoute(routesToParent(scrollsHorizontally(), scrollsVertically(), movement));
    if (routeToParent) {
        suspend(m_view);
    } else {
        for (QQuickItem *up = m_view->parentItem(); up; up = up->parentItem())
            if (isFlickable(up))
                suspend(up);
    }
}

void ScrollRectEx::endDrag()
{
    m_tracking = false;
    // A press that never became a drag suspended nothing, so there is nothing to give back.
    if (!m_dragging)
        return;
    m_dragging = false;
    setRoute(false);
    // Given back once the release has been delivered, so that the view that
    // had the drag ends it (and flicks) as usual.
    QMetaObject::invokeMethod(this, &ScrollRectEx::resumeSuspended, Qt::QueuedConnection);
}

void ScrollRectEx::suspend(QQuickItem *flickable)
{
    // A view that is already non-interactive is left out of the list; otherwise resumeSuspended()
    // would switch on a view that someone else had switched off.
    if (!flickable || !flickable->property("interactive").toBool())
        return;
    flickable->setProperty("interactive", false);
    m_suspended.append(flickable);
}

void ScrollRectEx::resumeSuspended()
{
    // The list is emptied before any property is set, so a second call finds nothing to do. Views
    // destroyed during the drag have become null and are skipped.
    for (const QPointer<QQuickItem> &flickable : std::exchange(m_suspended, {}))
        if (flickable)
            flickable->setProperty("interactive", true);
}

void ScrollRectEx::setRoute(bool toParent)
{
    if (routeToParent == toParent)
        return;
    routeToParent = toParent;
    emit routeToParentChanged();
}

} // namespace tvx
