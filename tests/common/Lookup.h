#pragma once

#include "Controller.h"
#include "Screens.h"
#include "UiHandles.h"

#include <QList>
#include <QQuickItem>

namespace tvx::test {

// The first controller of type T on the open screens, or null.
template<class T>
T *openController()
{
    for (QQuickItem *root : Screens::instance().openScreens())
        for (Controller *c : controllersUnder(root))
            if (auto *t = qobject_cast<T *>(c))
                return t;
    return nullptr;
}

// The controllers of type T under `items` (a container's placed items, say), in their order.
template<class T>
QList<T *> controllersIn(const QList<QQuickItem *> &items)
{
    QList<T *> out;
    for (QQuickItem *placed : items)
        for (Controller *c : controllersUnder(placed))
            if (auto *t = qobject_cast<T *>(c))
                out.append(t);
    return out;
}

// The same for the items placed in `parent`.
template<class T>
QList<T *> controllersIn(const LayoutParent &parent)
{
    return controllersIn<T>(parent.placedItems());
}

} // namespace tvx::test
