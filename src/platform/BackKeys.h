#pragma once

#include <QObject>

namespace tvx {

// Turns the back gestures of the window into Screens::back(): Android's back
// key, Escape and Alt+Left on the desktop, and the mouse's back button. The
// back key on the first screen leaves the app, as Android's does; the desktop
// gestures there leave the window open.
class BackKeys : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace tvx
