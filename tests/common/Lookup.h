#pragma once

#include "Controller.h"
#include "Screens.h"
#include "UiHandles.h"

#include <QList>
#include <QQuickItem>

#include <functional>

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

// Lays out `root` and everything under it now, as the next drawing would, a
// few times over so that layouts nested in layouts settle: geometry can then
// be checked without showing the window.
inline void polishTree(QQuickItem *root, int passes = 3)
{
    const std::function<void(QQuickItem *)> polish = [&](QQuickItem *item) {
        item->ensurePolished();
        for (QQuickItem *child : item->childItems())
            polish(child);
    };
    for (int i = 0; i < passes && root; ++i)
        polish(root);
}

} // namespace tvx::test
