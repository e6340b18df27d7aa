#pragma once

#include "LocalizedScene.h"
#include "Records.h"
#include "UiHandles.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

namespace tvx {

// The maker's offices, one card each, from the cached contacts feed: works offline.
class ContactSceneManager : public tvx::LocalizedScene
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ContactSceneManager(QObject *parent = nullptr);

    QList<Contact> contacts;
    LayoutParent DataContainer{this, "DataContainer"};
    ItemTemplate ContactItemTemplate{this, "ContactItemTemplate"};

    void start() override;

    Q_INVOKABLE void VisitWebsite();
    Q_INVOKABLE void EmailClick();
    static QString MyEscapeURL(const QString &url);
};

} // namespace tvx
