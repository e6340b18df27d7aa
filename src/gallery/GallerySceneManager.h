#pragma once

#include "GalleryItemManager.h"
#include "LocalizedScene.h"
#include "Task.h"
#include "UiHandles.h"

#include <QAbstractListModel>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QHash>
#include <QSet>
#include <QtQml/qqmlregistration.h>

namespace tvx {

struct BlockingResponse;

// The grid's model: one row per row of the grid, `columns` items a row, with
// the roles "first" (the index of the row's first item) and "filled" (how
// many items it has; the last row may have fewer). Whole rows are the view's
// delegates: a list view reuses the rows scrolled out for those scrolled in,
// where a grid view makes every cell anew and leaves script objects behind
// for each of them.
class GalleryItemList : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY columnsChanged)
public:
    enum Role { First = Qt::UserRole + 1, Filled };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int columns() const { return m_columns; }
    void setColumns(int columns);
    // The item at `index` in creation order; null past the end.
    Q_INVOKABLE QObject *itemAt(int index) const;

    void append(GalleryItemManager *item);
    void clear(); // destroys the items
    const QList<GalleryItemManager *> &items() const { return m_items; }

signals:
    void columnsChanged();

private:
    int rowsFor(qsizetype items) const { return int((items + m_columns - 1) / m_columns); }
    QList<GalleryItemManager *> m_items;
    int m_columns = 2;
};

// The gallery screen: a grid of the pictures and videos of the gallery media
// site, a full-size image viewer and the video player over it. The site
// answers a page at a time; later pages load as the user reaches the end of
// the grid.
class GallerySceneManager : public tvx::LocalizedScene
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *items READ items CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // Names for screen readers and the viewer's close control, in the
    // current language: no visible label carries them when the screen opens.
    Q_PROPERTY(QString closeText READ closeText NOTIFY textsChanged)
    Q_PROPERTY(QString loadingText READ loadingText NOTIFY textsChanged)
    Q_PROPERTY(QString viewerText READ viewerText NOTIFY textsChanged)

public:
    explicit GallerySceneManager(QObject *parent = nullptr);
    ~GallerySceneManager() override;

    ItemTemplate GalleryItemTemplate{this, "GalleryItemTemplate"};
    GridView DataContainer{this, "DataContainer"};
    // The items made, in creation order (owned by the grid's model).
    const QList<GalleryItemManager *> &MyTickets() const { return m_items.items(); }
    Panel pnImageViewer{this, "pnImageViewer"};
    Image imViwer{this, "imViwer"};
    Panel imImageLoading{this, "imImageLoading"};
    Panel pnVideoPlayer{this, "pnVideoPlayer"};
    // Says why the grid is empty: offline, or the site could not be had.
    Label txtGalleryEmpty{this, "txtGalleryEmpty"};
    QImage tempTex;

    void start() override;

    // The media-list request for `page` (1: the request as the site is first
    // asked): the answer text, or the failure marker.
    Task LoadGallery(int page, QString &result);
    void CreateGrid(const QString &answer);
    Q_INVOKABLE void ShowImage(const QString &URL);
    void ShowVideo(const QString &URL);
    // A medium of another kind, handed to the device (web addresses only).
    void OpenMedium(const QString &URL);
    Q_INVOKABLE void CloseImageViewer();
    Q_INVOKABLE void StopVideo();
    // The grid reached its end: the next page, when the site has more.
    Q_INVOKABLE void ShowMore();
    // The grid scrolled or grew: at its end, the next page.
    Q_INVOKABLE void GridMoved();

    int pagesLoaded() const { return m_pagesLoaded; }
    int totalPages() const { return m_totalPages; }
    bool loading() const { return m_requests > 0; }
    QObject *items() { return &m_items; }
    QString closeText() const { return m_texts.value(QStringLiteral("lblGalleryClose")); }
    QString loadingText() const { return m_texts.value(QStringLiteral("lblGalleryLoading")); }
    QString viewerText() const { return m_texts.value(QStringLiteral("lblGalleryViewer")); }
    QString kindName(GalleryItemManager::Kind kind) const;
    // Device pixels of one grid cell, the size thumbnails are decoded at.
    QSize thumbnailSize() const;

    // What the media-list answer means, as written to the debug log.
    static QString readAnswer(const BlockingResponse &response);

signals:
    void loadingChanged();
    void textsChanged();

private:
    Task OpenGallery();
    Task LoadNextPage(int page);
    Task LoadViewerPicture(QString URL);
    void appendEntries(const QString &answer);
    void setRequests(int delta);
    void applyTexts();
    void showEmptyState();
    void networkChanged(bool online);

    GalleryItemList m_items;
    QSet<QString> m_itemIds; // of the items shown: a page that repeats them adds nothing
    QPointer<QObject> m_viewerDownload; // owns the viewer's download under way
    QHash<QString, QString> m_texts;
    int m_pagesLoaded = 0;
    int m_totalPages = 1;
    int m_requests = 0;
    bool m_gridBuilt = false;
};

} // namespace tvx
