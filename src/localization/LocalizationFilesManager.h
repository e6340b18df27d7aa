#pragma once

#include "Controller.h"
#include "Delegates.h"
#include "Task.h"
#include "TextLookup.h"

#include <QHash>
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

    // The parsed language file of the current app language; empty until the first load.
    const QJsonDocument &CurrentLocalization() const { return m_currentLocalization; }
    // Replaces the current language file and the texts looked up in it.
    void setCurrentLocalization(const QJsonDocument &languageFile);

    // The text of member "Text" of member `key` of the current language file;
    // empty when the file lacks either.
    QString textFor(const QString &key) const { return m_texts.value(key); }

    // The long-lived object's manager, found in constant time, also while a
    // screen is being made; null before it exists.
    static LocalizationFilesManager *find();

private:
    QJsonDocument m_currentLocalization;
    // The texts of m_currentLocalization by key, so that a lookup does not walk the document.
    QHash<QString, QString> m_texts;

    AppManager *appManager();
    Task ApplyRemoteIndex(QString RemoteLanguageData);
    // The language whose cached file CurrentLocalization holds; empty for none.
    QString m_loadedLanguage;
};

} // namespace tvx
