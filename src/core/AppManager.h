#pragma once

#include "Background.h"
#include "Controller.h"
#include "FeedCheck.h"
#include "ProductRecords.h"
#include "Records.h"
#include "UserNotice.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace tvx {

// The state that outlives every screen, on the long-lived object "AppManager".
class AppManager : public tvx::Controller
{
    Q_OBJECT
    QML_ELEMENT
    // QML property names must start lower case; the field itself is LoadScene.
    Q_PROPERTY(bool loadScene READ loadScene WRITE setLoadScene)

public:
    explicit AppManager(QObject *parent = nullptr);
    ~AppManager() override;

    Series CurrentSeries;
    Product CurrentProduct;
    bool LoadScene = false;
    User m_user;
    QString ProductsData;
    QString ContactsData;
    QString CurrentLanguage = QStringLiteral("us");
    QString m_ProductNumber;
    QString m_SearchData;
    // A saved document to show, or words to look for, when the library screen opens.
    QString m_DocumentPath;
    QString m_LibrarySearch;
    QList<Project> Projects;

    bool loadScene() const { return LoadScene; }
    void setLoadScene(bool on) { LoadScene = on; }

    void start() override;

    Q_INVOKABLE void ShowRelatedPAVOs(const QString &aProductNumber);
    Q_INVOKABLE void SearchProducts(const QString &aSearchData);
    void CheckAndCreateDefaulProject();

    // The product feed refresh, at start-up and when the app language changes:
    // the feed of the current language is asked for when online and kept under
    // the cache rule, the cached copy is read into ProductsData, then `then` runs.
    void SetLanguage(const QString &lang);
    void LoadProductsData(std::function<void()> then = {});
    void OnProductsDataLoaded(const QString &RemoteProductsData, const QString &language);
    void ReadProductsData();

    // Takes the feed text just read from its file and starts reading its
    // records on a worker thread, so that no screen parses it again.
    void SetProductsData(QString data);
    // The records of ProductsData as it stands: those read on the worker
    // (waited for if still being read), or read here when the text was set
    // some other way.
    std::shared_ptr<const ProductRecords> productRecords();
    // Whether the records of ProductsData are read, or being read on a
    // worker: productRecords() then reads no feed text itself.
    bool recordsInHand() const;

    // The feed cache rule: the answer replaces the cached file of `aFolder` /
    // `aName` unless it is the failure marker, not a valid feed of `kind`, or
    // equal to the cached text. Gives the feed to hold: the valid answer, even
    // when it could not be written, else the cached text.
    static QString ApplyCacheRule(const QString &aFolder, const QString &aName, const QString &answer, FeedKind kind);
    static QString ProductsFileName(const QString &language);

    // Takes a pending hand-over once: the value, then empty.
    QString takeProductNumber() { return std::exchange(m_ProductNumber, QString()); }
    QString takeSearchData() { return std::exchange(m_SearchData, QString()); }
    QString takeDocumentPath() { return std::exchange(m_DocumentPath, QString()); }
    QString takeLibrarySearch() { return std::exchange(m_LibrarySearch, QString()); }

    // The AppManager of the long-lived object, or null before it exists.
    static AppManager *find();

    // Shows the failures not yet told, in the dialog of the open screen if it has one.
    void ShowPendingNotices();

private:
    QList<UserFailure> m_pendingNotices;
    std::shared_ptr<const ProductRecords> m_records;
    QString m_readingSource;
    Ahead<std::shared_ptr<const ProductRecords>> m_reading;
};

} // namespace tvx
