#include "NavigationManager.h"

#include "AppManager.h"
#include "Log.h"
#include "Reachability.h"
#include "Screens.h"

namespace tvx {

namespace {
void openScreen(const char *name) { Screens::instance().open(QString::fromLatin1(name)); }
} // namespace

NavigationManager::NavigationManager(QObject *parent) : Controller(parent) {}

QString NavigationManager::tabOfScreen(const QString &screenName)
{
    // The series list, the product list below it and the product search are
    // all the catalogue, "home".
    static const QHash<QString, QString> tabs{{QStringLiteral("SeriesSelectionScreen"), QStringLiteral("btnHome")},
                                              {QStringLiteral("ProductSelectionScreen"), QStringLiteral("btnHome")},
                                              {QStringLiteral("SearchProductScene"), QStringLiteral("btnHome")},
                                              {QStringLiteral("ProjectsManagement"), QStringLiteral("btnDownloads")},
                                              {QStringLiteral("PAVO_SearchScene"), QStringLiteral("btnPAVOSearch")},
                                              {QStringLiteral("FindDistributorScene"), QStringLiteral("btnFindDistributor")},
                                              {QStringLiteral("ContactScene"), QStringLiteral("btnContact")}};
    return tabs.value(screenName);
}

QString NavigationManager::tabOfScreens(const QStringList &openScreens)
{
    // A screen opened on top (the product page) has no tab of its own: the
    // tab of the screen under it, the one the user came from, stays marked.
    for (auto it = openScreens.crbegin(); it != openScreens.crend(); ++it)
        if (const QString tab = tabOfScreen(*it); !tab.isEmpty())
            return tab;
    return {};
}

void NavigationManager::start()
{
    // The shared state lives on the long-lived object; the bar only reads it.
    m_manager = AppManager::find();
    // Controllers start once their screen is the active one.
    const QString tab = tabOfScreens(Screens::instance().openScreenNames());
    if (tab != m_currentTab) {
        m_currentTab = tab;
        emit currentTabChanged();
    }

    const bool online = Reachability::isReachable();
    if (online)
        Log::write(parent() ? parent()->objectName() : objectName());
    showNetworkState(online);
    connect(&Reachability::changes(), &ReachabilityChanges::changed, this, &NavigationManager::showNetworkState);
}

void NavigationManager::showNetworkState(bool online)
{
    // The gallery and the help desk need the network; a submission is shared
    // from the device and can be prepared offline, and the distributor finder
    // shows the last list it fetched.
    for (Button *b : {&btnHome, &btnPAVOSearch, &btnSettings, &btnHomeTop, &btnMenuGallery, &btnMenuTickets})
        b->setInteractable(online);
    imp_ProductSearch.setInteractable(online);
    for (Button *b : {&btnDownloads, &btnFindDistributor, &btnContact, &btnMenu, &btnMenuPAVOGenerator,
                      &btnMenuLibrary})
        b->setInteractable(true);
    pnOfflineBanner.setActive(!online);
}

void NavigationManager::OpenSeriesScreen() { openScreen("SeriesSelectionScreen"); }
void NavigationManager::OpenSearchScreen() { openScreen("SearchProductScene"); }
void NavigationManager::OpenPAVOSearch() { openScreen("PAVO_SearchScene"); }
void NavigationManager::OpenSettingsScene() { openScreen("SettingsScene"); }
void NavigationManager::OpenPAVOGenerator() { openScreen("PAVO_Generator"); }
void NavigationManager::OpenDistributorFinder() { openScreen("FindDistributorScene"); }
void NavigationManager::OpenGalleryScreen() { openScreen("GalleryScene"); }
void NavigationManager::OpenTicketsScreen() { openScreen("TicketsScreen"); }
void NavigationManager::OpenContactScreen() { openScreen("ContactScene"); }
void NavigationManager::OpenProjectsManagementScreen() { openScreen("ProjectsManagement"); }
void NavigationManager::OpenLibraryScene() { openScreen("LibraryScene"); }

void NavigationManager::SearchProducts()
{
    if (!m_manager) {
        Log::write(QStringLiteral("Product search: no AppManager object"));
        return;
    }
    m_manager->SearchProducts(imp_ProductSearch.text());
}

} // namespace tvx
