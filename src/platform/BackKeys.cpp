/*
 * Filters key and mouse presses and turns the back gestures among them into one step back through
 * the screens. Other events go on to the base filter, while a handled gesture is swallowed.
 */
#include "BackKeys.h"

#include "Screens.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace tvx {

bool BackKeys::eventFilter(QObject *watched, QEvent *event)
{
    bool leavesApp = false;
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool altLeft = key->key() == Qt::Key_Left && key->modifiers() == Qt::AltModifier;
        if (key->key() != Qt::Key_Back && key->key() != Qt::Key_Escape && !altLeft)
            return QObject::eventFilter(watched, event);
        // Holding the key down goes back one screen only; the repeats are swallowed too.
        if (key->isAutoRepeat())
            return true;
        leavesApp = key->key() == Qt::Key_Back;
    } else if (event->type() == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent *>(event)->button() != Qt::BackButton)
            return QObject::eventFilter(watched, event);
    } else {
        return QObject::eventFilter(watched, event);
    }
    // back() stands first in the condition because it must run for every gesture, whether or not
    // it may quit.
    if (Screens::instance().back() == Screens::Back::AtFirstScreen && leavesApp)
        QCoreApplication::quit();
    return true;
}

} // namespace tvx
