#pragma once

#include "Controller.h"
#include "Delegates.h"
#include "Task.h"

#include <QJsonDocument>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tvx {

class AppManager;

// Downloads the localization index and, whenever it has changed, every
// language file it lists; keeps them in the data folder ("Loc", "Loc/txt")
// and holds the parsed file of the current app language.
class LocalizationFilesManager : public tvx::Controller
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit LocalizationFilesManager(QObject *parent = nullptr);

    FunctionToCall OnLocalizationsReady;
    QJsonDocument CurrentLocalization;
    QPointer<AppManager> m_AppManager;

    void start() override;

    void LoadLocalizations();
    void LoadCurrentLocalizationFile();
    std::optional<QJsonDocument> GetAvailableLocalizationsFile();
    void LoadRemoteLanguageFile();
    void OnRemoteLocalizationDataLoaded(QString RemoteLanguageData);
    // Fetches the listed language files one after the other, each awaited off
    // the UI thread, then loads the current one.
    Task UpdateLocalLocalizationFiles(QJsonDocument JsonLanguagesFiles);
    // A blocking request: call it from a worker thread (inBackground).
    static QString LoadJson(const QString &URL);
    // Parses the cached file of the current language into CurrentLocalization,
    // without the log line or the readiness notice; false when there is none.
    bool ReadCachedLocalization();

    // The text of member "Text" of member `key` of the current language file.
    QString textFor(const QString &key) const;
    bool hasKey(const QString &key) const;

    static LocalizationFilesManager *find();

private:
    AppManager *appManager();
    Task ApplyRemoteIndex(QString RemoteLanguageData);
};

} // namespace tvx
