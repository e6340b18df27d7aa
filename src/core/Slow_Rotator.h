#pragma once

#include "Controller.h"

#include <QPointer>
#include <QQuaternion>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tvx {

class RotatorTransform;

// Turns the item carrying it a fixed number of degrees every frame about its
// own x, y and z axes (through its centre), so the speed follows the frame
// rate rather than the clock.
class Slow_Rotator : public tvx::Controller
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(float xSpeed MEMBER xSpeed)
    Q_PROPERTY(float ySpeed MEMBER ySpeed)
    Q_PROPERTY(float zSpeed MEMBER zSpeed)

public:
    explicit Slow_Rotator(QObject *parent = nullptr);

    float xSpeed = 0;
    float ySpeed = 0;
    float zSpeed = 0.2f;

    void start() override;
    QQuaternion orientation() const;

private:
    void rotate();
    QPointer<RotatorTransform> m_transform;
};

} // namespace tvx
