#pragma once

#include "LocalizedScene.h"
#include "ProductRecords.h"
#include "Records.h"
#include "Task.h"
#include "UiHandles.h"

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tvx {

// The product search screen: the products of the cached feed whose name,
// short or long description holds the text searched for.
class SearchManager : public tvx::LocalizedScene
{
    Q_OBJECT
    QML_ELEMENT
    // Whether a search has filled the list, for the layout's "no results" line.
    Q_PROPERTY(bool searched READ searched NOTIFY searchFinished)
    Q_PROPERTY(int resultCount READ resultCount NOTIFY searchFinished)

public:
    explicit SearchManager(QObject *parent = nullptr);

    QList<Product> products;
    Panel LoadingScreen{this, "LoadingScreen"};
    InputField ChatInput{this, "ChatInput"};
    ItemTemplate SearchResultTemplate{this, "SearchResultTemplate"};
    LayoutParent DataContainer{this, "DataContainer"};
    QList<QPointer<QQuickItem>> m_SearchResults;
    Label txtSearchText{this, "txtSearchText"};
    double timeToShow = 0;
    bool Cheking = false;
    QString DataToSearch;

    void start() override;

    Q_INVOKABLE void SearchText();
    void SearchData(const QString &aDataToSearch, bool CheckImediate);
    Task PrepareList();
    QList<Product> SearchWords(const QString &aToSearch) const;
    // The products of `records` that match; safe on a worker.
    static QList<Product> SearchWords(const std::shared_ptr<const ProductRecords> &records, const QString &aToSearch);
    Q_INVOKABLE void GoHome();
    // The same words inside the documents saved on this device.
    Q_INVOKABLE void SearchSavedDocuments();

    // Takes the feed and prepares its lower-cased texts once, so that a
    // keystroke costs only the substring tests.
    void setProducts(QList<Product> feed);
    // Takes records already prepared (the app's current feed).
    void setRecords(std::shared_ptr<const ProductRecords> records);

    bool searched() const { return m_finished; }
    int resultCount() const { return int(m_SearchResults.size()); }

signals:
    void searchFinished();

private:
    void everyFrame();
    void clearResults();

    std::shared_ptr<const ProductRecords> m_records;
    // Every SearchData starts a new run; a PrepareList of an earlier run ends
    // after its wait without touching the list.
    quint64 m_run = 0;
    bool m_finished = false;
};

} // namespace tvx
