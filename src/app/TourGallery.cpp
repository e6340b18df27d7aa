/*
 * Walks the gallery: the grid with its first page, further pages by scrolling, a picture in the
 * viewer, and a video in its panel and then full screen. Conditions ask the gallery's controller
 * and its player for their state, so a step ends when thumbnails or video frames have really come.
 * Each step starts from what the one before left open.
 */
#include "TourSupport.h"

#include "GallerySceneManager.h"
#include "ShowVideosHandler.h"

#include <algorithm>

namespace tvx {

using namespace tour;

namespace {

GallerySceneManager *gallery() { return qobject_cast<GallerySceneManager *>(controller("tvx::GallerySceneManager")); }

// The player is reached through the gallery's own panel, so without a gallery there is none.
ShowVideosHandler *player()
{
    GallerySceneManager *g = gallery();
    return g ? ShowVideosHandler::of(g->pnVideoPlayer.object()) : nullptr;
}

// The grid is built, no page is on its way and every thumbnail has come.
bool gridSettled(int pages)
{
    GallerySceneManager *g = gallery();
    // `pages` is a minimum, so more loaded pages also pass. The empty grid is ruled out here
    // because none_of below would hold for it.
    if (!g || g->loading() || g->pagesLoaded() < pages || g->MyTickets().isEmpty())
        return false;
    const auto &items = g->MyTickets();
    return std::none_of(items.begin(), items.end(), [](GalleryItemManager *i) { return i->loading(); });
}

// The first item of `kind` that has a thumbnail.
GalleryItemManager *firstWithPicture(GalleryItemManager::Kind kind)
{
    GallerySceneManager *g = gallery();
    if (!g)
        return nullptr;
    // An item without a thumbnail is passed over, even if it comes first. Null means that no item
    // of this kind has one.
    for (GalleryItemManager *i : g->MyTickets())
        if (i->kind() == kind && !i->tempTex.isNull())
            return i;
    return nullptr;
}

bool show(GalleryItemManager::Kind kind)
{
    GalleryItemManager *item = firstWithPicture(kind);
    if (!item)
        return false;
    item->ShowItem();
    return true;
}

bool videoShowsFrames(bool fullScreen)
{
    // The mode has to match too: a video still playing in the small panel does not satisfy the
    // full screen step.
    ShowVideosHandler *p = player();
    return p && p->framesArrived() && p->playing() && p->fullScreen() == fullScreen;
}

} // namespace

TourStep galleryStep(const QString &name)
{
    return {name, [] { return openFromMenu(QStringLiteral("btnMenuGallery")); },
            [] { return active(QStringLiteral("GalleryScene")) && gridSettled(1); }, 1.0};
}

QList<TourStep> galleryTourSteps()
{
    return {
        galleryStep(QStringLiteral("gallery")),
        // The user scrolls to the end of the grid: the next page comes and is appended.
        {QStringLiteral("gallery second page"), [] {
             GallerySceneManager *g = gallery();
             if (!g)
                 return false;
             // Position 0 is the end of the grid. The condition then wants three pages, or all of
             // them if there are fewer: with 2 in total it waits for 2, with 5 for 3.
             g->DataContainer.setVerticalNormalizedPosition(0);
             return true;
         },
         [] { return gridSettled(2) && gallery()->pagesLoaded() >= std::min(3, gallery()->totalPages()); }, 1.5},
        {QStringLiteral("gallery picture"), [] { return show(GalleryItemManager::Kind::Picture); },
         [] { return visible(QStringLiteral("pnImageViewer")) && !visible(QStringLiteral("imImageLoading")); }, 1.0},
        {QStringLiteral("gallery video"), [] {
             // The picture step left its viewer open, so it is closed before the video is shown.
             if (GallerySceneManager *g = gallery())
                 g->CloseImageViewer();
             return show(GalleryItemManager::Kind::Video);
         },
         [] { return videoShowsFrames(false); }, 1.5},
        {QStringLiteral("gallery video full screen"), [] {
             ShowVideosHandler *p = player();
             if (!p)
                 return false;
             // Acts on the video the step before left playing; no new one is started.
             p->HandleFullScreen();
             return true;
         },
         [] { return videoShowsFrames(true); }, 1.5},
    };
}

} // namespace tvx
