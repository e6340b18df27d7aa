#pragma once

#include "Controller.h"

#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tvx {

class AppManager;

// The product page's button for more related case studies: the search for
// the product's number.
class ShowMoreRelatedPAVOsManager : public tvx::Controller
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ShowMoreRelatedPAVOsManager(QObject *parent = nullptr);

    QPointer<AppManager> m_manager;
    QString m_productNumber;

    void SetData(AppManager *aManager, const QString &aProductID);
    Q_INVOKABLE void ShowRelatedPAVOs();
};

} // namespace tvx
