#pragma once

#include "Controller.h"
#include "UiHandles.h"

#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

#include <functional>

namespace tvx {

// One step of the screenshot tour: what it does, what it waits for, and how
// long pictures get to arrive before the shot.
struct TourStep
{
    QString name;
    std::function<bool()> action;  // false: the step could not be taken
    std::function<bool()> reached; // what the step waits for
    double settleSeconds = 1.0;
};

// The tour's sections, one per feature, walked in this order after start-up.
QList<TourStep> productTourSteps();
QList<TourStep> caseStudyTourSteps();
QList<TourStep> projectsTourSteps();
QList<TourStep> libraryTourSteps();
QList<TourStep> contactsTourSteps();
QList<TourStep> galleryTourSteps();
QList<TourStep> searchTourSteps();
QList<TourStep> widthTourSteps();

// Steps the sections share with the tour in another language, under the name given.
TourStep productListStep(const QString &name);
TourStep productPageStep(const QString &name);
TourStep productDocumentsStep(const QString &name);
TourStep galleryStep(const QString &name);

namespace tour {

// Runs real frames for up to `seconds`, or until `until` holds.
void runFrames(double seconds, const std::function<bool()> &until = {});
// A named object of the open screens or the long-lived objects.
QObject *named(const QString &name);
bool setText(const QString &name, const QString &text);
// The first controller of the open screens, top screen first, of class `className`.
QObject *controller(const char *className);
bool invoke(const char *className, const char *method);
// Taps the button `name` as a finger would: its clicked signal.
bool tap(const QString &name);
bool active(const QString &screen);
bool visible(const QString &name);
// Scrolls the Flickable around `item` so that the item's top shows.
bool scrollIntoView(QQuickItem *item);
// Gives the app's window the size of another device; the screens follow it
// as they follow a turned tablet.
bool resizeTo(QSize size);
// Goes to the home screen, opens the top bar's menu and taps its entry `entryName`.
bool openFromMenu(const QString &entryName);

// The controllers of type T in the items placed in `parent`, in their order.
template<class T>
QList<T *> placed(LayoutParent &parent)
{
    QList<T *> out;
    for (QQuickItem *item : parent.placedItems())
        for (Controller *c : controllersUnder(item))
            if (auto *t = qobject_cast<T *>(c))
                out.append(t);
    return out;
}

} // namespace tour
} // namespace tvx
