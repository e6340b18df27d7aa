#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace tvx {

// A callback that holds a target object and an operation of it. Calling it
// after the target has gone does nothing.
template<class... Args>
class Delegate
{
public:
    Delegate() = default;
    template<class T>
    Delegate(T *target, void (T::*operation)(Args...))
        : m_target(target), m_bound(target != nullptr),
          m_fn(target ? std::function<void(Args...)>([target, operation](Args... a) { (target->*operation)(a...); })
                      : std::function<void(Args...)>())
    {}
    Delegate(QObject *target, std::function<void(Args...)> fn)
        : m_target(target), m_bound(target != nullptr), m_fn(std::move(fn))
    {}

    bool isSet() const { return bool(m_fn); }
    explicit operator bool() const { return isSet() && (!m_bound || m_target); }
    void operator()(Args... args) const
    {
        if (*this)
            m_fn(args...);
    }

private:
    QPointer<QObject> m_target;
    bool m_bound = false;
    std::function<void(Args...)> m_fn;
};

using OnFileLoadedDelegate = Delegate<QString>;
using OnImageLoadedDelegate = Delegate<std::optional<QByteArray>>;
using OnCredentialsChecked = Delegate<bool, QString>;
using DialogCallback = Delegate<>;
using FunctionToCall = Delegate<>;

// The failure marker handed on in place of an answer.
inline const QString kFailureMarker = QStringLiteral("error");

} // namespace tvx
