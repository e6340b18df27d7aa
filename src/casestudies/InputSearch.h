#pragma once

#include "ProjectsScene.h"
#include "Records.h"
#include "Task.h"
#include "UiHandles.h"

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tvx {

// The case-study search screen: the query typed, a list that grows page by
// page as the user scrolls, and the add-to-project overlay of its results.
class InputSearch : public tvx::ProjectsScene
{
    Q_OBJECT
    QML_ELEMENT
    // A request of the current query is on the way: the list shows a spinner.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)

public:
    explicit InputSearch(QObject *parent = nullptr);

    InputField SearchInput{this, "SearchInput"};
    QList<QPointer<QQuickItem>> m_pavos;
    ItemTemplate resultTemplate{this, "resultTemplate"};
    ItemTemplate no_resultTemplate{this, "no_resultTemplate"};
    LayoutParent DataContainer{this, "DataContainer"};
    PAVOResults results;
    Button btnPrev{this, "btnPrev"};
    Button btnNext{this, "btnNext"};
    Label txtResultPageAmount{this, "txtResultPageAmount"};
    Label txtSearchQuery{this, "txtSearchQuery"};
    Label txtResultAmount{this, "txtResultAmount"};
    // The page buttons and counter, hidden until the first answer.
    Panel pnPager{this, "pnPager"};
    QString algoliaURL;
    int ResultPage = 0;
    QString CurrentQuery;
    QString appId;
    QString apiKey;
    bool typoTolerance = false;
    int HitsPerPage = 10;
    ScrollView scrollRect{this, "scrollRect"};
    bool GettingMore = false;
    // The short line shown instead of results when the service fails.
    Label txtSearchStatus{this, "txtSearchStatus"};

    void start() override;

    Q_INVOKABLE void ValueChangeCheck();
    Q_INVOKABLE void OnDragScroll();
    Q_INVOKABLE void GoToNextResultPage();
    Q_INVOKABLE void GoToPrevResultPage();
    void CallAlgolia();
    Task GetRequest(QString uri);
    void LoadResults(const QList<PAVO> &pavos);
    Q_INVOKABLE void GoHome();

    bool loading() const { return m_inFlight > 0; }

signals:
    void loadingChanged();

private:
    void ClearResults();
    void ShowAnswerCounters();
    void ShowPageCounter(int page);
    bool Searching() const;
    // The highest page of the current query in the list; -1 when none is.
    int LastPlacedPage() const;
    void ShowUnavailable(bool shown);
    void ShowPage(int page);
    void setInFlight(int delta);

    // Each new query starts a new generation; answers of an older one are dropped.
    quint64 m_generation = 0;
    // Pages of the current query already in the list, with their first item.
    QHash<int, QPointer<QQuickItem>> m_placedPages;
    int m_inFlight = 0;
};

} // namespace tvx
