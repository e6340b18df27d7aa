#pragma once

#include "Controller.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QString>

namespace tvx {

class AppManager;
class LocalizationFilesManager;

// Base of the screen controllers whose labels are translated: a label whose
// object name is a key of the current language file shows that key's text.
class LocalizedScene : public tvx::Controller
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit LocalizedScene(QObject *parent = nullptr);

    QHash<QString, QString> mLocalizations;
    QPointer<AppManager> m_manager;
    QPointer<LocalizationFilesManager> m_LocManager;
    QList<QPointer<QQuickItem>> yourLabels;
    QList<QPointer<QQuickItem>> ProLabels;

    void Init();
    QString GetLocalizationForKey(const QString &Key) const;

    // Every active plain or rich-text label of the open screens.
    static QList<QQuickItem *> activeLabels(bool rich);
    // Puts the texts of the current language file into every label of the
    // open screens, hidden ones included: what a change of language does.
    static void relabelOpenScreens();

protected:
    void ApplyLocalization();
};

} // namespace tvx
