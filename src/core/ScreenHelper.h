#pragma once

#include "Controller.h"
#include "DeviceServices.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tvx {

// Fits a grid of tiles to the device once, when its screen opens: two columns
// on a tablet-like screen, one on a phone. The grid is an item with `columns`,
// `columnSpacing`, `cellWidth` and `cellHeight`; the scaler gives
// `referenceWidth`, `referenceHeight` and `matchWidthOrHeight` (0 = the width
// decides the scale, 1 = the height).
class ScreenHelper : public tvx::Controller
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *grid MEMBER grid)
    Q_PROPERTY(float hMarginPercent MEMBER H_marginPercent)
    Q_PROPERTY(QObject *scaler MEMBER scaler)

public:
    explicit ScreenHelper(QObject *parent = nullptr);

    QPointer<QQuickItem> grid;
    float H_marginPercent = 1;
    QPointer<QObject> scaler;

    struct Fit
    {
        int columns;
        float cellWidth;
        float cellHeight;
    };
    static Fit fitGrid(const ScreenMetrics &screen, float marginPercent, float referenceWidth,
                       float referenceHeight, float match, float spacing);
    static float diagonalInches(const ScreenMetrics &screen);

    Q_INVOKABLE float DeviceDiagonalSizeInInches() const;
    void start() override;
};

} // namespace tvx
