/*
 * Chooses the column count and cell size of a tile grid from the screen's pixels and density.
 * start() gathers the device metrics and the properties of the scaler and grid, passes them to
 * fitGrid(), which touches no members, and writes the result back to the grid. Both objects must
 * therefore be set before start() runs.
 */
#include "ScreenHelper.h"

#include "Log.h"

#include <algorithm>
#include <cmath>

namespace tvx {

ScreenHelper::ScreenHelper(QObject *parent) : Controller(parent) {}

float ScreenHelper::diagonalInches(const ScreenMetrics &screen)
{
    const float dpi = float(screen.dpi);
    const float w = float(screen.width) / dpi;
    const float h = float(screen.height) / dpi;
    return std::sqrt(w * w + h * h);
}

float ScreenHelper::DeviceDiagonalSizeInInches() const { return diagonalInches(DeviceServices::screenMetrics()); }

ScreenHelper::Fit ScreenHelper::fitGrid(const ScreenMetrics &screen, float marginPercent, float referenceWidth,
                                        float referenceHeight, float match, float spacing)
{
    const int w = screen.width;
    const int h = screen.height;
    const float diagonal = diagonalInches(screen);
    const float aspect = float(std::max(w, h)) / float(std::min(w, h));
    // The scale runs linearly from the width ratio to the height ratio: ratios of 1.0 and 2.0 with
    // a match of 0.5 give 1.5. Clamping keeps it between the two.
    const float t = std::clamp(match, 0.0f, 1.0f);
    const float fromWidth = float(w) / referenceWidth;
    const float scale = fromWidth + (float(h) / referenceHeight - fromWidth) * t;
    // Negative on purpose, as it is added below: 1 percent of 1000 pixels gives -10.
    const float margin = marginPercent * float(w) / -100.0f;

    Fit fit;
    // Both tests must hold, so a long phone with a large diagonal keeps one column: 2400 by 1080
    // has an aspect of 2.22.
    if (diagonal > 6.5f && aspect < 1.7f) {
        fit.columns = 2;
        fit.cellWidth = (float(w / 2) + margin) / scale - spacing;
    } else {
        fit.columns = 1;
        fit.cellWidth = (float(w) + margin) / scale - 2 * spacing;
    }
    fit.cellHeight = fit.cellWidth / 1.77f;
    return fit;
}

void ScreenHelper::start()
{
    if (!grid || !scaler) {
        Log::write(QStringLiteral("ScreenHelper: no grid or canvas scaler set"));
        return;
    }
    const Fit fit = fitGrid(DeviceServices::screenMetrics(), H_marginPercent,
                            scaler->property("referenceWidth").toFloat(),
                            scaler->property("referenceHeight").toFloat(),
                            scaler->property("matchWidthOrHeight").toFloat(),
                            grid->property("columnSpacing").toFloat());
    grid->setProperty("columns", fit.columns);
    grid->setProperty("cellWidth", fit.cellWidth);
    grid->setProperty("cellHeight", fit.cellHeight);
}

} // namespace tvx
