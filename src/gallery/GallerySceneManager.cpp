/*
 * Runs the gallery: loads the media list page by page, keeps its items in a model of grid rows,
 * and opens a picture, video or other file when asked. OpenGallery() fetches the first page and
 * CreateGrid() starts the list afresh; after that GridMoved() leads through ShowMore() to
 * LoadNextPage() whenever the grid is at its end. Both routes fetch with LoadGallery() and add
 * items with appendEntries(). The request count behind setRequests(), together with m_pagesLoaded
 * and m_totalPages, decides whether another page may be asked for.
 */
#include "GallerySceneManager.h"

#include "Background.h"
#include "BlockingHttp.h"
#include "Delegates.h"
#include "DeviceServices.h"
#include "Endpoints.h"
#include "Feedback.h"
#include "FrameLoop.h"
#include "GalleryAnswer.h"
#include "Log.h"
#include "PictureFetch.h"
#include "Reachability.h"
#include "ShowVideosHandler.h"
#include "SpriteImage.h"
#include "TextLookup.h"
#include "VideoPlayerOrientation.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

#include <algorithm>

namespace tvx {

namespace {

// Texts of the screen that no visible label carries when it opens: the names
// screen readers give the thumbnails and the viewer's controls.
const QList<QPair<QString, QString>> kTexts = {
    {QStringLiteral("lblGalleryPicture"), QStringLiteral("Picture")},
    {QStringLiteral("lblGalleryVideo"), QStringLiteral("Video")},
    {QStringLiteral("lblGalleryFile"), QStringLiteral("File")},
    {QStringLiteral("lblGalleryClose"), QStringLiteral("Close")},
    {QStringLiteral("lblGalleryLoading"), QStringLiteral("Loading")},
    {QStringLiteral("lblGalleryViewer"), QStringLiteral("Full-size picture")},
};

QString pageAddress(int page)
{
    const QString first = Endpoints::galleryMedia();
    // Later pages are appended with "&", so the base address must already carry a query. Page 3
    // adds "&page=3".
    return page <= 1 ? first : first + QStringLiteral("&page=") + QString::number(page);
}

} // namespace

int GalleryItemList::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rowsFor(m_items.size()); }

QVariant GalleryItemList::data(const QModelIndex &index, int role) const
{
    // A model row is a row of tiles. With 5 items in 2 columns, row 2 starts at item 4 and has 1
    // tile filled; row 3 would start at 6 and is refused.
    const int first = index.row() * m_columns;
    if (index.row() < 0 || first >= m_items.size())
        return {};
    switch (role) {
    case First:
        return first;
    case Filled:
        return int(std::min<qsizetype>(m_columns, m_items.size() - first));
    default:
        return {};
    }
}

QHash<int, QByteArray> GalleryItemList::roleNames() const { return {{First, "first"}, {Filled, "filled"}}; }

void GalleryItemList::setColumns(int columns)
{
    // At least one column, since append() takes a remainder by this number.
    columns = std::max(1, columns);
    if (columns == m_columns)
        return;
    // A new column count moves the first item of the rows and changes their number, so the whole
    // model is reset.
    beginResetModel();
    m_columns = columns;
    endResetModel();
    emit columnsChanged();
}

QObject *GalleryItemList::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

void GalleryItemList::append(GalleryItemManager *item)
{
    // Handed to the grid by itemAt(): the list keeps it, not the script
    // engine's collector.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    const int rows = rowsFor(m_items.size());
    // A remainder of zero means that the last row is full or the list is empty. In 2 columns the
    // fifth item opens a new row, while the sixth joins it and only raises that row's filled count
    // from 1 to 2.
    if (m_items.size() % m_columns == 0) {
        beginInsertRows({}, rows, rows);
        m_items.append(item);
        endInsertRows();
        return;
    }
    // The last row takes it.
    m_items.append(item);
    emit dataChanged(index(rows - 1), index(rows - 1), {Filled});
}

void GalleryItemList::clear()
{
    beginResetModel();
    // Each item takes its picture and its download with it, at once.
    const QList<GalleryItemManager *> items = std::exchange(m_items, {});
    endResetModel();
    // Deleted only after the reset has ended: by then the list is empty and itemAt() can no longer
    // hand out an item that is about to go.
    qDeleteAll(items);
}

// Filled here already, so the names can be read before start() fills them again after
// localization.
GallerySceneManager::GallerySceneManager(QObject *parent) : LocalizedScene(parent) { applyTexts(); }

// The items are created without a parent, so the list has to delete them.
GallerySceneManager::~GallerySceneManager() { m_items.clear(); }

void GallerySceneManager::start()
{
    Init();
    ApplyLocalization();
    applyTexts();
    pnVideoPlayer.setActive(false);
    m_items.clear();
    m_itemIds.clear();
    txtGalleryEmpty.setActive(false);
    // A gallery left empty offline fills once the network comes back.
    connect(&Reachability::changes(), &ReachabilityChanges::changed, this, &GallerySceneManager::networkChanged);
    startTask(this, OpenGallery());
}

void GallerySceneManager::networkChanged(bool online)
{
    // The loading test keeps a returning network from starting a second load beside one that is
    // still under way.
    if (online && m_items.items().isEmpty() && !loading())
        startTask(this, OpenGallery());
}

void GallerySceneManager::showEmptyState()
{
    // Judged by the items alone, so a failed request and an answer without entries both show the
    // message. Its wording depends on the network at this moment, not when the request was sent.
    const bool empty = m_items.items().isEmpty();
    txtGalleryEmpty.setActive(empty);
    if (!empty)
        return;
    txtGalleryEmpty.setText(
        Reachability::isReachable()
            ? textOr(QStringLiteral("lblGalleryUnreachable"),
                     QStringLiteral("The gallery cannot be shown just now. Please try again later."))
            : textOr(QStringLiteral("lblGalleryOffline"), QStringLiteral("You are offline. The gallery shows its "
                                                                         "pictures and videos once the device is online again.")));
}

void GallerySceneManager::applyTexts()
{
    m_texts.clear();
    for (const auto &[key, fallback] : kTexts)
        m_texts.insert(key, textOr(key, fallback));
    emit textsChanged();
}

// GalleryItemManager::SetData() copies this name into the item, so applyTexts() must have run
// before items are made.
QString GallerySceneManager::kindName(GalleryItemManager::Kind kind) const
{
    switch (kind) {
    case GalleryItemManager::Kind::Picture:
        return m_texts.value(QStringLiteral("lblGalleryPicture"));
    case GalleryItemManager::Kind::Video:
        return m_texts.value(QStringLiteral("lblGalleryVideo"));
    case GalleryItemManager::Kind::Other:
        break;
    }
    return m_texts.value(QStringLiteral("lblGalleryFile"));
}

QSize GallerySceneManager::thumbnailSize() const
{
    const QQuickItem *item = DataContainer.item();
    const qreal ratio = item && item->window() ? item->window()->effectiveDevicePixelRatio() : 1.0;
    const QSizeF cell = DataContainer.cellSize();
    // A cell this small means there is no usable size to go by, so a fixed one is requested
    // instead.
    if (cell.width() < 2 || cell.height() < 2)
        return QSize(300, 300);
    // Device pixels, rounded up so the picture is not smaller than its cell: 100.3 at a ratio of
    // 1.5 gives 151.
    return QSize(qCeil(cell.width() * ratio), qCeil(cell.height() * ratio));
}

void GallerySceneManager::setRequests(int delta)
{
    // Compared before and after the change, so overlapping requests signal only when the loading
    // state flips. Each +1 needs its -1; a missing one would leave ShowMore() blocked.
    const bool was = loading();
    m_requests += delta;
    if (was != loading())
        emit loadingChanged();
}

QString GallerySceneManager::readAnswer(const BlockingResponse &response)
{
    if (response.answered && response.status < 400)
        Log::write(QStringLiteral("Response Code : ") + QString::number(response.status));
    const std::optional<QString> text = response.okText();
    // Failure travels as a marker text in place of the answer, and LoadGallery() compares against
    // it.
    if (!text)
        return kFailureMarker;
    Log::write(QStringLiteral("Gallery page: %1 bytes").arg(response.body.size()));
    return *text;
}

// `result` refers to a local of the awaiting coroutine, which must stay alive until this task has
// finished.
Task GallerySceneManager::LoadGallery(int page, QString &result)
{
    const QString url = pageAddress(page);
    // Blocking, so off the UI thread: the screen keeps drawing its indicator.
    // (Named, not a temporary of the co_await: GCC 12 destroys those twice.)
    auto request = inBackground([url] { return BlockingHttp::request("GET", url, {{"Content-Type", "application/json"}}); });
    const BlockingResponse response = co_await request;
    result = readAnswer(response);
    if (result != kFailureMarker) {
        // Without a usable header the page count known so far stays in force.
        if (const std::optional<int> pages = galleryPageCount(response.header("X-WP-TotalPages")))
            m_totalPages = *pages;
    }
}

Task GallerySceneManager::OpenGallery()
{
    txtGalleryEmpty.setActive(false);
    if (!Reachability::isReachable()) {
        Log::write(QStringLiteral("Gallery: no network"));
        pnImageViewer.setActive(false);
        showEmptyState();
        co_return;
    }
    QString answer;
    // Counted before the first wait, so networkChanged() and ShowMore() already see the load in
    // progress.
    setRequests(+1);
    co_await LoadGallery(1, answer);
    pnImageViewer.setActive(false);
    co_await seconds(0.1);
    // Built while the request still counts as running, so a grid that grows meanwhile cannot ask
    // for page 2 yet.
    CreateGrid(answer);
    setRequests(-1);
    showEmptyState();
}

void GallerySceneManager::CreateGrid(const QString &answer)
{
    m_items.clear();
    // Cleared together with the items; ids left behind would make appendEntries() skip the same
    // media in the new grid.
    m_itemIds.clear();
    // After a failed first page this stays 0, and ShowMore() does nothing until a later
    // OpenGallery() succeeds.
    m_pagesLoaded = 0;
    m_gridBuilt = true;
    appendEntries(answer);
}

void GallerySceneManager::appendEntries(const QString &answer)
{
    const std::optional<QList<GalleryMedium>> media = readGalleryPage(answer);
    if (!media)
        return;
    // Counted even if all its entries turn out to be duplicates, so paging moves on instead of
    // asking for the same page again.
    ++m_pagesLoaded;
    for (const GalleryMedium &medium : *media) {
        // Pages are merged by item: a site that serves a page again, or moves
        // items between pages while they are read, shows each item once.
        if (!medium.id.isEmpty()) {
            if (m_itemIds.contains(medium.id))
                continue;
            m_itemIds.insert(medium.id);
        }
        auto *item = new GalleryItemManager;
        // Filled before it enters the list: most of the item's properties are declared constant,
        // so a delegate would not notice a later change.
        item->SetData(medium, this);
        m_items.append(item);
    }
}

void GallerySceneManager::ShowMore()
{
    // With 3 pages in total and 1 loaded, page 2 is requested; with 3 loaded, nothing is. The
    // loading test allows one page at a time.
    if (!m_gridBuilt || loading() || m_pagesLoaded < 1 || m_pagesLoaded >= m_totalPages)
        return;
    startTask(this, LoadNextPage(m_pagesLoaded + 1));
}

Task GallerySceneManager::LoadNextPage(int page)
{
    QString answer;
    setRequests(+1);
    // The page number is checked again after this wait. With 2 pages loaded only page 3 is
    // appended; an answer that no longer follows on is dropped.
    co_await LoadGallery(page, answer);
    // Appended before the screen leaves its loading state: the grid growing
    // asks for the page after this one, never this one again.
    if (page == m_pagesLoaded + 1)
        appendEntries(answer); // a failed page is asked again at the next scroll to the end
    setRequests(-1);
}

void GallerySceneManager::GridMoved()
{
    // A page that does not fill the grid leaves it at its end without a
    // scroll: its growing asks for the next page too.
    if (DataContainer.isAtEnd())
        ShowMore();
}

void GallerySceneManager::OpenMedium(const QString &URL) { Feedback::OpenWebAddress(URL); }

void GallerySceneManager::ShowImage(const QString &URL)
{
    // Checked before any panel changes, so a refused address leaves the screen as it was.
    if (!UrlOpener::isWebAddress(URL)) {
        Log::write(QStringLiteral("Not a web address, not shown: ") + URL);
        Feedback::NotOpened();
        return;
    }
    pnImageViewer.setActive(true);
    imImageLoading.setActive(true);
    // A download still under way for another picture is abandoned with its owner.
    delete m_viewerDownload;
    m_viewerDownload = new QObject(this);
    startTask(m_viewerDownload, LoadViewerPicture(URL));
}

// The address is taken by value because the coroutine suspends and runs on after ShowImage() has
// returned, when a reference might no longer be valid.
Task GallerySceneManager::LoadViewerPicture(QString URL)
{
    Log::write(QStringLiteral("Loading IMage ") + URL);
    co_await seconds(0.5);
    QSize shown = Pictures::shownSize(imViwer.element(), QSize(1080, 1920));
    FetchedPicture got;
    co_await fetchPicture(URL, shown, Pictures::Fit::Inside, got);
    if (!got.answered) {
        Log::write(got.errorText);
        co_return;
    }
    if (got.picture.isNull()) {
        Log::write(QStringLiteral("Not a whole picture: ") + URL);
        co_return;
    }
    tempTex = got.picture;
    imViwer.setOverrideSprite(tempTex);
    imImageLoading.setActive(false);
}

void GallerySceneManager::CloseImageViewer()
{
    // Ends a download still in progress, so that its picture cannot arrive in a viewer that has
    // been closed.
    delete m_viewerDownload;
    pnImageViewer.setActive(false);
}

void GallerySceneManager::ShowVideo(const QString &URL)
{
    if (!UrlOpener::isWebAddress(URL)) {
        Log::write(QStringLiteral("Not a web address, not played: ") + URL);
        Feedback::NotOpened();
        return;
    }
    // The picture viewer gives way to the player, along with its download and loading indicator.
    delete m_viewerDownload;
    pnImageViewer.setActive(false);
    imImageLoading.setActive(false);
    pnVideoPlayer.setActive(true);
    if (ShowVideosHandler *player = ShowVideosHandler::of(pnVideoPlayer.object()))
        player->Initialize(URL, this);
}

// Only requests portrait orientation again; the player and its panel are not touched here.
void GallerySceneManager::StopVideo()
{
    Log::write(QStringLiteral("GO PORTRAIT "));
    ScreenOrientation::request(ScreenOrientation::Portrait);
}

} // namespace tvx
