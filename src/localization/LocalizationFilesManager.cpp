#include "LocalizationFilesManager.h"

#include "AppManager.h"
#include "Background.h"
#include "BlockingHttp.h"
#include "DataFolder.h"
#include "Endpoints.h"
#include "FrameLoop.h"
#include "Loaders.h"
#include "LocalizationIndex.h"
#include "LocalizedScene.h"
#include "Log.h"
#include "Reachability.h"
#include "Screens.h"

#include <QFileInfo>
#include <QJsonObject>

namespace tvx {

namespace {
QString locFolder() { return DataFolder::path({QStringLiteral("Loc")}).value_or(QString()); }
QString indexPath() { return locFolder() + QStringLiteral("/loc.txt"); }
QString txtFolder() { return locFolder() + QStringLiteral("/txt"); }

// The managers alive, in the order they were made: the first is the long-lived
// object's (a test may make more long-lived objects; the first one stays in charge).
QList<LocalizationFilesManager *> &liveManagers()
{
    static QList<LocalizationFilesManager *> managers;
    return managers;
}
} // namespace

LocalizationNotifier &LocalizationNotifier::instance()
{
    static LocalizationNotifier notifier;
    return notifier;
}

LocalizationFilesManager::LocalizationFilesManager(QObject *parent) : Controller(parent)
{
    liveManagers().append(this);
    if (find() == this) {
        setLanguageTexts(m_texts);
        emit LocalizationNotifier::instance().changed();
    }
}

LocalizationFilesManager::~LocalizationFilesManager()
{
    const bool wasFirst = find() == this;
    liveManagers().removeOne(this);
    if (wasFirst) {
        const LocalizationFilesManager *next = find();
        setLanguageTexts(next ? next->m_texts : QHash<QString, QString>());
        emit LocalizationNotifier::instance().changed();
    }
}

LocalizationFilesManager *LocalizationFilesManager::find()
{
    return liveManagers().isEmpty() ? nullptr : liveManagers().constFirst();
}

void LocalizationFilesManager::start() { appManager(); }

AppManager *LocalizationFilesManager::appManager()
{
    if (!m_AppManager)
        m_AppManager = componentOf<AppManager>(parent());
    if (!m_AppManager)
        m_AppManager = AppManager::find();
    return m_AppManager;
}

void LocalizationFilesManager::LoadLocalizations()
{
    if (Reachability::isReachable())
        LoadRemoteLanguageFile();
    else
        LoadCurrentLocalizationFile();
}

void LocalizationFilesManager::LoadRemoteLanguageFile()
{
    DataFolder::ensureFolder(locFolder());
    startTask(this, JsonHelper::LoadJson(Endpoints::localizationIndex(),
                                         OnFileLoadedDelegate(this, &LocalizationFilesManager::OnRemoteLocalizationDataLoaded)));
}

void LocalizationFilesManager::OnRemoteLocalizationDataLoaded(QString RemoteLanguageData)
{
    startTask(this, ApplyRemoteIndex(RemoteLanguageData));
}

Task LocalizationFilesManager::ApplyRemoteIndex(QString RemoteLanguageData)
{
    if (RemoteLanguageData == kFailureMarker
        || !acceptFeed(FeedKind::LocalizationIndex, RemoteLanguageData, QStringLiteral("Loc/loc.txt"))) {
        LoadCurrentLocalizationFile();
        co_return;
    }
    // An empty (or blank) cached index is inside nearly every answer and would
    // block all later updates: it counts as no index at all.
    const QString cached = DataFolder::readText(indexPath()); // empty when missing
    const QJsonDocument index = QJsonDocument::fromJson(RemoteLanguageData.toUtf8());
    if (cached.trimmed().isEmpty()) {
        co_await UpdateLocalLocalizationFiles(index);
        DataFolder::writeText(indexPath(), RemoteLanguageData);
        co_return;
    }
    if (RemoteLanguageData.contains(cached)) {
        LoadCurrentLocalizationFile();
        co_return;
    }
    DataFolder::writeText(indexPath(), RemoteLanguageData);
    co_await UpdateLocalLocalizationFiles(index);
}

Task LocalizationFilesManager::UpdateLocalLocalizationFiles(QJsonDocument JsonLanguagesFiles)
{
    DataFolder::ensureFolder(txtFolder());
    const QList<LocalizationFileEntry> files = localizationFilesOf(JsonLanguagesFiles);
    // One after the other, as before, but off the UI thread: the start-up
    // screen keeps drawing meanwhile.
    for (const LocalizationFileEntry &file : files) {
        auto fetch = inBackground([url = file.url] { return LoadJson(url); });
        const QString data = co_await fetch;
        if (data != kFailureMarker
            && acceptFeed(FeedKind::LanguageFile, data, QStringLiteral("Loc/txt/") + QFileInfo(file.path).fileName()))
            DataFolder::writeText(file.path, data);
    }
    LoadCurrentLocalizationFile();
}

QString LocalizationFilesManager::LoadJson(const QString &URL)
{
    return BlockingHttp::request("GET", URL, {{"Content-Type", "application/json"}}).okText().value_or(kFailureMarker);
}

void LocalizationFilesManager::LoadCurrentLocalizationFile()
{
    Log::write(QStringLiteral("LoadCurrentLocalizationFile"));
    AppManager *app = appManager();
    const QString language = app ? app->CurrentLanguage : QString();
    const QString before = m_loadedLanguage;
    if (!language.isEmpty() && !ReadCachedLocalization()) {
        // No cached file for this language (first start offline, or a code the
        // index does not list): the screens keep their layout texts.
        Log::write(QStringLiteral("No localization file for ") + language);
        setCurrentLocalization(QJsonDocument());
        m_loadedLanguage.clear();
    }
    // A change of language reaches the labels hidden just now too (a closed
    // menu, a panel shown later without relabelling): else they would show
    // the earlier language beside the new one.
    if (!before.isEmpty() && !m_loadedLanguage.isEmpty() && m_loadedLanguage != before)
        LocalizedScene::relabelOpenScreens();
    if (Screens::instance().activeScreenName() == QLatin1String("LoginScreen") && OnLocalizationsReady)
        OnLocalizationsReady();
}

bool LocalizationFilesManager::ReadCachedLocalization()
{
    AppManager *app = appManager();
    if (!app || app->CurrentLanguage.isEmpty())
        return false;
    const auto file = DataFolder::path({QStringLiteral("Loc"), QStringLiteral("txt"),
                                        QStringLiteral("loc_") + app->CurrentLanguage + QStringLiteral(".txt")});
    if (!file || !DataFolder::exists(*file))
        return false;
    m_loadedLanguage = app->CurrentLanguage;
    setCurrentLocalization(QJsonDocument::fromJson(DataFolder::readText(*file).toUtf8()));
    return true;
}

std::optional<QJsonDocument> LocalizationFilesManager::GetAvailableLocalizationsFile()
{
    if (!DataFolder::exists(indexPath()))
        return std::nullopt;
    Log::write(QStringLiteral("FileFound at ") + indexPath());
    const QJsonDocument doc = QJsonDocument::fromJson(DataFolder::readText(indexPath()).toUtf8());
    Log::write(QString::fromUtf8(doc.toJson(QJsonDocument::Compact)));
    return doc;
}

void LocalizationFilesManager::setCurrentLocalization(const QJsonDocument &languageFile)
{
    m_currentLocalization = languageFile;
    m_texts = localizedTextsOf(languageFile);
    if (find() == this) {
        setLanguageTexts(m_texts);
        emit LocalizationNotifier::instance().changed();
    }
}

} // namespace tvx
