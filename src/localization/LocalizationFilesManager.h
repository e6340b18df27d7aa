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

// Tells what shows texts of the language file outside the labels (LanguageText)
// that the current file changed.
class LocalizationNotifier : public QObject
{
    Q_OBJECT
public:
    static LocalizationNotifier &instance();
signals:
    void changed();
};

// Downloads the localization index and, whenever it has changed, every
// language file it lists; keeps them in the data folder ("Loc", "Loc/txt")
// and holds the parsed file of the current app language.
class LocalizationFilesManager : public tvx::Controller
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit LocalizationFilesManager(QObject *parent = nullptr);
    ~LocalizationFilesManager() override;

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
    // The manager made last and still alive (the long-lived object's), found
    // also while a screen is being made.
    static LocalizationFilesManager *current();

private:
    AppManager *appManager();
    Task ApplyRemoteIndex(QString RemoteLanguageData);
    // The language whose cached file CurrentLocalization holds; empty for none.
    QString m_loadedLanguage;
};

} // namespace tvx
