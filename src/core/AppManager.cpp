#include "AppManager.h"

#include "DataFolder.h"
#include "JsonHelper.h"
#include "PreferenceStore.h"
#include "Screens.h"

namespace tvx {

AppManager::AppManager(QObject *parent) : Controller(parent) {}

AppManager *AppManager::find() { return findComponent<AppManager>(QStringLiteral("AppManager")); }

void AppManager::start()
{
    m_user = User{};
    if (auto *holder = qobject_cast<QQuickItem *>(parent()))
        Screens::instance().keepAlive(holder);
    PreferenceStore &prefs = PreferenceStore::instance();
    if (prefs.getString(QStringLiteral("CurrentLanguage")).isEmpty())
        prefs.setString(QStringLiteral("CurrentLanguage"), QStringLiteral("us"));
    CurrentLanguage = prefs.getString(QStringLiteral("CurrentLanguage"));
    CheckAndCreateDefaulProject();
    if (LoadScene)
        Screens::instance().open(QStringLiteral("LoginScreen"));
}

void AppManager::CheckAndCreateDefaulProject()
{
    const auto folder = DataFolder::path({QStringLiteral("Projects")});
    if (!folder)
        return;
    DataFolder::ensureFolder(*folder);
    const QString file = *folder + QStringLiteral("/projects.txt");
    if (DataFolder::exists(file))
        return;
    Project project;
    project.Name = QStringLiteral("My Documents");
    Projects = {project};
    DataFolder::writeText(file, JsonHelper::ToJson(Projects));
}

void AppManager::ShowRelatedPAVOs(const QString &aProductNumber)
{
    m_ProductNumber = aProductNumber;
    Screens::instance().open(QStringLiteral("PAVO_SearchScene"));
}

void AppManager::SearchProducts(const QString &aSearchData)
{
    m_SearchData = aSearchData;
    Screens::instance().open(QStringLiteral("SearchProductScene"));
}

} // namespace tvx
