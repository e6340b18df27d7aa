#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QEventPoint;
class QPointingDevice;
class QQuickWindow;

namespace tvx {

// Declared inside a Flickable, makes it a scroll view that nests in another:
// a drag that goes across the view's only direction belongs to the enclosing
// views for the whole drag, one along it to this view alone. A vertical list
// inside a horizontal pager thus scrolls up and down and passes sideways
// drags to the pager.
class ScrollRectEx : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool routeToParent READ isRoutedToParent NOTIFY routeToParentChanged)

public:
    explicit ScrollRectEx(QObject *parent = nullptr);
    ~ScrollRectEx() override;

    // True while the current drag belongs to the enclosing scroll views.
    bool routeToParent = false;
    bool isRoutedToParent() const { return routeToParent; }

    // Decided when a drag begins, from its movement so far.
    static bool routesToParent(bool scrollsHorizontally, bool scrollsVertically, QPointF movement);

    QQuickItem *view() const { return m_view; }
    bool scrollsHorizontally() const;
    bool scrollsVertically() const;

    void classBegin() override {}
    void componentComplete() override;

signals:
    void routeToParentChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchWindow(QQuickWindow *window);
    bool pressedOnView(const QEventPoint &point) const;
    void beginDrag(QPointF movement);
    void endDrag();
    void suspend(QQuickItem *flickable);
    void resumeSuspended();
    void setRoute(bool toParent);

    QPointer<QQuickItem> m_view;
    QPointer<QQuickWindow> m_window;
    QList<QPointer<QQuickItem>> m_suspended;
    bool m_tracking = false;
    bool m_dragging = false;
    const QPointingDevice *m_device = nullptr;
    int m_pointId = -1;
    QPointF m_pressPosition;
};

} // namespace tvx
