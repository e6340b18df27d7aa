#pragma once

#include "Controller.h"
#include "UiHandles.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tvx {

class AppManager;

// The navigation bar shared by most screens: opens the other screens by name
// and hands the search words to the product search.
class NavigationManager : public tvx::Controller
{
    Q_OBJECT
    QML_ELEMENT
    // The object name of the bottom bar's tab of the screen the bar is on, or
    // of the screen under it when that one is opened on top (the product
    // page); empty on a screen without a tab of its own.
    Q_PROPERTY(QString currentTab READ currentTab NOTIFY currentTabChanged)

public:
    explicit NavigationManager(QObject *parent = nullptr);

    InputField imp_ProductSearch{this, "imp_ProductSearch"};
    QPointer<AppManager> m_manager;
    Button btnHome{this, "btnHome"};
    Button btnDownloads{this, "btnDownloads"};
    Button btnPAVOSearch{this, "btnPAVOSearch"};
    Button btnFindDistributor{this, "btnFindDistributor"};
    Button btnContact{this, "btnContact"};
    Button btnSettings{this, "btnSettings"};
    Button btnHomeTop{this, "btnHomeTop"};
    // The top bar's menu of the screens without a control in the bars.
    Button btnMenu{this, "btnMenu"};
    Button btnMenuGallery{this, "btnMenuGallery"};
    Button btnMenuTickets{this, "btnMenuTickets"};
    Button btnMenuPAVOGenerator{this, "btnMenuPAVOGenerator"};
    Button btnMenuLibrary{this, "btnMenuLibrary"};
    // Says, under the top bar, that the device is offline.
    Panel pnOfflineBanner{this, "pnOfflineBanner"};

    // Follows the network state from the opening on: offline, the banner shows
    // and only what works from the device stays usable (saved documents,
    // projects, contacts, the last distributor list, a submission prepared).
    void start() override;

    Q_INVOKABLE void OpenSeriesScreen();
    Q_INVOKABLE void OpenSearchScreen();
    Q_INVOKABLE void OpenPAVOSearch();
    Q_INVOKABLE void OpenSettingsScene();
    Q_INVOKABLE void OpenPAVOGenerator();
    Q_INVOKABLE void OpenDistributorFinder();
    Q_INVOKABLE void OpenGalleryScreen();
    Q_INVOKABLE void OpenTicketsScreen();
    Q_INVOKABLE void OpenContactScreen();
    Q_INVOKABLE void OpenProjectsManagementScreen();
    Q_INVOKABLE void OpenLibraryScene();
    Q_INVOKABLE void SearchProducts();

    QString currentTab() const { return m_currentTab; }
    // The tab of screen `screenName`, empty for a screen without one.
    static QString tabOfScreen(const QString &screenName);
    // The tab to mark over the open screens (bottom first): the top screen's,
    // else that of the nearest screen under it that has one.
    static QString tabOfScreens(const QStringList &openScreens);

signals:
    void currentTabChanged();

private:
    QString m_currentTab;
    void showNetworkState(bool online);
};

} // namespace tvx
