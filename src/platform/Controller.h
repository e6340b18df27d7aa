#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace tvx {

class UiHandle;

// Base of screen and item controllers. A controller is declared in its
// screen's or template's QML; its UI fields are bound by object name to the
// items under that screen or template once, when it opens, and its opening
// steps (`start`) run at the start of the next frame.
class Controller : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS // known to QML tooling as the QObject base of every controller
public:
    explicit Controller(QObject *parent = nullptr);
    ~Controller() override;

    // The screen or template instance this controller belongs to.
    QQuickItem *scope() const { return m_scope; }

    // Binds every registered field under `scope`; missing objects are logged
    // and recorded (bindingErrors) and leave their field empty.
    void bindFields(QQuickItem *scope);
    // Called once at the start of the frame after the screen or item opened.
    virtual void start() {}

    void registerField(UiHandle *field);
    static QStringList bindingErrors();
    static void clearBindingErrors();

private:
    QPointer<QQuickItem> m_scope;
    std::vector<UiHandle *> m_fields;
};

// Finds, depth first over items and plain child objects, the object named `name`.
QObject *findNamed(QObject *root, const QString &name);
// All controllers under `root` (not descending into placed template instances).
QList<Controller *> controllersUnder(QObject *root);
// The first child object of `object` that is a T (the object's "component").
template<class T>
T *componentOf(QObject *object)
{
    if (!object)
        return nullptr;
    if (auto *self = qobject_cast<T *>(object))
        return self;
    for (QObject *child : object->children())
        if (auto *c = qobject_cast<T *>(child))
            return c;
    return nullptr;
}

} // namespace tvx
