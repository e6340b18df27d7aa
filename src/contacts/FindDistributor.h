#pragma once

#include "DistributorAnswer.h"
#include "LocalizedScene.h"
#include "Task.h"
#include "UiHandles.h"

#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tvx {

class DistributorInfoManager;

// The distributor finder: the device's position (or the fallback position when
// location is switched off) sent to the distributor locator, one card per
// distributor found. The last list fetched is kept and shown, with its date,
// when the locator cannot be reached.
class FindDistributor : public tvx::LocalizedScene
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit FindDistributor(QObject *parent = nullptr);
    ~FindDistributor() override;

    Label MyLocation{this, "MyLocation"};
    LayoutParent DataContainer{this, "DataContainer"};
    ItemTemplate DistributorInfoTemplate{this, "DistributorInfoTemplate"};
    Panel pnLoadingScreen{this, "pnLoadingScreen"};
    QList<QPointer<DistributorInfoManager>> MyDistributors;
    // Our own: says that the cards are the saved list, and from when.
    Label txtSavedList{this, "txtSavedList"};
    // Says why no card shows: offline, or the locator could not be had, and no list saved.
    Label txtDistributorsEmpty{this, "txtDistributorsEmpty"};

    static constexpr int kMaxWaitChecks = 20;
    static constexpr double kAccuracyMetres = 10;
    static constexpr double kUpdateDistanceMetres = 10;

    void start() override;

    // Starts the location search again; a search still running is replaced.
    Q_INVOKABLE void GetMyLocation();
    void ShowDistributorinformation(const DistributorCard &card);

    // A coordinate as the locator takes it: single precision, 7 significant
    // digits, plain decimal.
    static QString coordinateText(float value);
    // Where the last list fetched is kept.
    static QString savedListPath();

private:
    Task LocationSearch();
    Task DistributorSearch(float latitude, float longitude);
    void showStatus(const QString &text, bool alsoLog);
    void stopLocationService();
    void clearCards();
    void showCards(const QJsonArray &list);
    void saveList(const QJsonArray &list);
    // False when no list is saved.
    bool showSavedList();
    void showNoList(bool online);

    QPointer<QObject> m_search; // owns the running search: deleting it ends the search
    bool m_serviceStarted = false;
};

} // namespace tvx
