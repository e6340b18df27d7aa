/*
 * Connects controllers to the objects of a QML tree by object name. Fields register themselves
 * with their controller first, then bindFields looks each one up under the scope and either binds
 * it or empties it and records an error. The error list is shared by all controllers until it is
 * cleared.
 */
#include "Controller.h"

#include "Log.h"
#include "UiHandles.h"

namespace tvx {

namespace {
QStringList &errors()
{
    static QStringList e;
    return e;
}
} // namespace

Controller::Controller(QObject *parent) : QObject(parent) {}
Controller::~Controller() = default;

// The pointer is kept but not owned, so the field has to live as long as bindFields may be called.
void Controller::registerField(UiHandle *field) { m_fields.push_back(field); }

void Controller::bindFields(QQuickItem *scope)
{
    m_scope = scope;
    for (UiHandle *field : m_fields) {
        QObject *found = scope ? findNamed(scope, field->objectName()) : nullptr;
        // An object of the wrong kind counts as missing. The search is not continued for a later
        // object of the same name, and with a null scope every field ends here.
        if (!found || !field->accepts(found)) {
            const QString line = QStringLiteral("Missing UI object \"%1\" (%2) for %3")
                                     .arg(field->objectName(), field->kind(),
                                          QString::fromLatin1(metaObject()->className()));
            Log::write(line);
            errors().append(line);
            field->bind(nullptr);
            continue;
        }
        field->bind(found);
    }
}

QStringList Controller::bindingErrors() { return errors(); }
void Controller::clearBindingErrors() { errors().clear(); }

QObject *findNamed(QObject *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    // The first child's whole subtree is searched before the second child, so a deep match there
    // wins over a direct match further on.
    for (QObject *child : root->children())
        if (QObject *hit = findNamed(child, name))
            return hit;
    if (auto *item = qobject_cast<QQuickItem *>(root)) {
        // An item can be shown inside root while another object is its QObject parent; children()
        // does not list such items.
        for (QQuickItem *child : item->childItems()) {
            if (child->parent() == root)
                continue; // already searched as a plain child
            if (QObject *hit = findNamed(child, name))
                return hit;
        }
    }
    return nullptr;
}

namespace {
void collect(QObject *node, QObject *root, QList<Controller *> &out, QSet<QObject *> &seen)
{
    // An item is often both a child object and a child item, and this keeps its controllers from
    // being listed twice.
    if (seen.contains(node))
        return;
    seen.insert(node);
    if (node != root && node->property("tvxTemplateInstance").toBool())
        return; // a placed item template binds its own controllers
    if (auto *c = qobject_cast<Controller *>(node))
        out.append(c);
    for (QObject *child : node->children())
        collect(child, root, out, seen);
    if (auto *item = qobject_cast<QQuickItem *>(node))
        for (QQuickItem *child : item->childItems())
            collect(child, root, out, seen);
}
} // namespace

QList<Controller *> controllersUnder(QObject *root)
{
    QList<Controller *> out;
    QSet<QObject *> seen;
    if (root)
        collect(root, root, out, seen);
    return out;
}

} // namespace tvx
