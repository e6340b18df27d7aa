#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tvx {

class Controller;
class SpriteImage;

// A controller's reference to one UI object, bound by object name when the
// controller's screen or template opens. Every operation on an unbound handle
// does nothing (the missing object was logged at binding time).
class UiHandle
{
public:
    UiHandle(Controller *owner, const char *objectName);
    virtual ~UiHandle() = default;
    UiHandle(const UiHandle &) = delete;
    UiHandle &operator=(const UiHandle &) = delete;

    QString objectName() const { return m_name; }
    bool isBound() const { return !m_object.isNull(); }
    QObject *object() const { return m_object; }
    QQuickItem *item() const { return qobject_cast<QQuickItem *>(m_object); }

    virtual QString kind() const = 0;
    virtual bool accepts(QObject *object) const;
    void bind(QObject *object) { m_object = object; }

    // Active: the object and all its parents are shown.
    bool isActive() const;
    void setActive(bool active);

protected:
    QString m_name;
    QPointer<QObject> m_object;
};

class Label : public UiHandle
{
public:
    using UiHandle::UiHandle;
    QString kind() const override { return QStringLiteral("label"); }
    QString text() const;
    void setText(const QString &text);
    void setColor(const QColor &colour);
    // The text of a label that no handle holds (one inside a placed template).
    static void setOn(QObject *label, const QString &text);
};

// A rich-text label; takes "<b>", "<br>" and "<indent=3em>".
class RichLabel : public Label
{
public:
    using Label::Label;
    QString kind() const override { return QStringLiteral("rich label"); }
    QString text() const; // the markup as set
    void setText(const QString &text);
    static void setOn(QObject *label, const QString &markup);
    static QString toDisplayMarkup(const QString &text);
};

class InputField : public UiHandle
{
public:
    using UiHandle::UiHandle;
    QString kind() const override { return QStringLiteral("input field"); }
    QString text() const;
    void setText(const QString &text);
    bool isInteractable() const;
    void setInteractable(bool on);
};

class Button : public UiHandle
{
public:
    using UiHandle::UiHandle;
    QString kind() const override { return QStringLiteral("button"); }
    bool isInteractable() const;
    void setInteractable(bool on);
    void click(); // what a tap does (tests and the tour)
};

class Toggle : public UiHandle
{
public:
    using UiHandle::UiHandle;
    QString kind() const override { return QStringLiteral("toggle"); }
    bool isOn() const;
    void setOn(bool on);
};

class Image : public UiHandle
{
public:
    using UiHandle::UiHandle;
    QString kind() const override { return QStringLiteral("image"); }
    bool accepts(QObject *object) const override;
    SpriteImage *element() const;
    QImage sprite() const;
    void setSprite(const QImage &image);
    QImage overrideSprite() const;
    void setOverrideSprite(const QImage &image);
    void setTint(const QColor &tint);
};

struct DropdownOption
{
    QString text;
    QImage picture;
};

// A drop-down whose options carry a text and a picture. The QML object is a
// ComboBox-like control with `model`, `currentIndex` and a `textRole` of "text";
// each option's picture is served as "image://sprites/<id>" under the role "picture".
class Dropdown : public UiHandle
{
public:
    using UiHandle::UiHandle;
    QString kind() const override { return QStringLiteral("drop-down"); }
    void addOptions(const QList<DropdownOption> &options);
    void clearOptions();
    QList<DropdownOption> options() const { return m_options; }
    int value() const;
    void setValue(int index);
    // True while new options are being shown: the selection moves then, but
    // that is no choice of the user's.
    bool isFilling() const { return m_filling; }

private:
    void publish();
    QList<DropdownOption> m_options;
    bool m_filling = false;
};

// A scroll view (Flickable); normalized position 1 = top, 0 = bottom.
class ScrollView : public UiHandle
{
public:
    using UiHandle::UiHandle;
    QString kind() const override { return QStringLiteral("scroll view"); }
    double verticalNormalizedPosition() const;
    void setVerticalNormalizedPosition(double position);
    // Scrolled to the end: there is nothing further down to show.
    bool isAtEnd() const;
    // Scrolls to the end. A view with a `keepAtEnd` property is asked to stay
    // there itself while its content settles, until the user scrolls.
    void scrollToEnd();
    // Scrolls as far as the view goes towards showing `content`, an item
    // inside it, at its top.
    void scrollToTop(const QQuickItem *content);
};

// A grid view (GridView): a scroll view of cells of one size.
class GridView : public ScrollView
{
public:
    using ScrollView::ScrollView;
    QString kind() const override { return QStringLiteral("grid view"); }
    QSizeF cellSize() const;
};

class Panel : public UiHandle
{
public:
    using UiHandle::UiHandle;
    QString kind() const override { return QStringLiteral("panel"); }
};

// Plays a state by name: the QML item's `state`, whose transitions animate it.
class Animator : public UiHandle
{
public:
    using UiHandle::UiHandle;
    QString kind() const override { return QStringLiteral("animator"); }
    void play(const QString &stateName);
    QString state() const;
};

// A layout parent that receives placed item templates.
class LayoutParent : public UiHandle
{
public:
    using UiHandle::UiHandle;
    QString kind() const override { return QStringLiteral("layout parent"); }
    QList<QQuickItem *> placedItems() const;
    int count() const { return int(placedItems().size()); }
    void clear(); // destroys every placed item
    void moveItem(QQuickItem *placed, int index);
};

// An item template: instances are placed under a layout parent, their
// controllers bound and started like a screen's.
class ItemTemplate : public UiHandle
{
public:
    using UiHandle::UiHandle;
    QString kind() const override { return QStringLiteral("item template"); }
    bool accepts(QObject *object) const override;

    QQuickItem *place(LayoutParent &parent);
    template<class T>
    T *place(LayoutParent &parent);
};

// Destroys a placed item (and with it its controllers and their tasks).
void destroyPlaced(QQuickItem *placed);
// The placed template instance that holds `controller`.
QQuickItem *placedItemOf(QObject *controller);

// QML side of an item template: `TemplateRef { objectName: "..."; MyTile {} }`.
class TemplateRef : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQmlComponent *component READ component WRITE setComponent NOTIFY componentChanged)
    Q_CLASSINFO("DefaultProperty", "component")
public:
    using QObject::QObject;
    QQmlComponent *component() const { return m_component; }
    void setComponent(QQmlComponent *c)
    {
        m_component = c;
        emit componentChanged();
    }
signals:
    void componentChanged();

private:
    QPointer<QQmlComponent> m_component;
};

} // namespace tvx

#include "Controller.h"

template<class T>
T *tvx::ItemTemplate::place(LayoutParent &parent)
{
    QQuickItem *instance = place(parent);
    if (!instance)
        return nullptr;
    for (Controller *c : controllersUnder(instance))
        if (auto *t = qobject_cast<T *>(c))
            return t;
    return nullptr;
}
