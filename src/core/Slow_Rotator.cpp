/*
 * Spins the item that is this object's parent by adding a small rotation to a transform on every
 * frame loop update. start() attaches the transform and registers rotate(), which builds the step
 * from the three speeds and hands it to turn(). If the parent is no QQuickItem, nothing is
 * registered and orientation() stays the identity.
 */
#include "Slow_Rotator.h"

#include "FrameLoop.h"

#include <QMatrix4x4>

namespace tvx {

// The item's own orientation, applied about its centre.
class RotatorTransform : public QQuickTransform
{
public:
    RotatorTransform(QQuickItem *item) : QQuickTransform(item), m_item(item) { appendToItem(item); }

    QQuaternion orientation;

    // Normalising after each step keeps rounding errors from building up and distorting the item
    // over many frames.
    void turn(const QQuaternion &step)
    {
        // Post-multiplied: the step is about the item's own, already turned axes.
        orientation = (orientation * step).normalized();
        update();
    }

    void applyTo(QMatrix4x4 *matrix) const override
    {
        const QPointF centre = m_item ? QPointF(m_item->width() / 2, m_item->height() / 2) : QPointF();
        // The calls take effect in reverse order: the centre moves to the origin, the rotation is
        // applied, and the centre moves back.
        matrix->translate(float(centre.x()), float(centre.y()));
        matrix->rotate(orientation);
        matrix->translate(float(-centre.x()), float(-centre.y()));
    }

private:
    QPointer<QQuickItem> m_item;
};

Slow_Rotator::Slow_Rotator(QObject *parent) : Controller(parent) {}

void Slow_Rotator::start()
{
    auto *item = qobject_cast<QQuickItem *>(parent());
    if (!item)
        return;
    m_transform = new RotatorTransform(item);
    FrameLoop::instance().addUpdate(this, [this](double) { rotate(); });
}

void Slow_Rotator::rotate()
{
    if (m_transform)
        m_transform->turn(QQuaternion::fromEulerAngles(xSpeed, ySpeed, zSpeed));
}

QQuaternion Slow_Rotator::orientation() const { return m_transform ? m_transform->orientation : QQuaternion(); }

} // namespace tvx
