/*
 * Walks the case study screens: a search paged to its end, a hit saved into a project, the studies
 * related to a product, and a submission with four photos that is shared. Each step pairs an
 * action with a condition that holds once the result is on screen, and a settle time. Steps build
 * on what earlier ones left open or typed, so their order matters. The submission step installs a
 * test camera, a gallery and a share sheet, and the last step puts the desktop's services back.
 */
#include "TourSupport.h"

#include "AppManager.h"
#include "Camera.h"
#include "DataFolder.h"
#include "DeviceServices.h"
#include "InputSearch.h"
#include "JsonHelper.h"
#include "PAVO_Generator.h"
#include "PAVO_PhotoManager.h"
#include "PAVO_ResultManager.h"
#include "ProductSceneManager.h"
#include "ProjectListItem.h"
#include "ProjectsFile.h"
#include "Screens.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QQuickItem>

namespace tvx {

using namespace tour;

namespace {

// Looked up afresh on each call, because the screens come and go between steps. The cast gives
// null when the controller is not found, so test the result before using it.
InputSearch *search() { return qobject_cast<InputSearch *>(controller("tvx::InputSearch")); }
PAVO_Generator *generator() { return qobject_cast<PAVO_Generator *>(controller("tvx::PAVO_Generator")); }

// The list holds `count` cards and every picture asked for has arrived.
bool listed(int count)
{
    // A missing search screen counts as not listed. The "no result" step relies on this: it reads
    // the search's results only after listed(1) has held.
    InputSearch *s = search();
    // The count has to match exactly, so a page still on its way keeps the condition false. This
    // test also has to come before the pictures, since none_of holds for an empty list.
    if (!s || s->loading() || s->DataContainer.count() != count)
        return false;
    const auto cards = placed<PAVO_ResultManager>(s->DataContainer);
    return std::none_of(cards.begin(), cards.end(), [](PAVO_ResultManager *r) { return r->loadingPicture(); });
}

// Serves as an action that asks for the next page, and in the third page step also as part of the
// condition: once all 23 cards are there (10 + 10 + 3), it scrolls again so that the picture shows
// the last of them.
bool scrollToEnd()
{
    InputSearch *s = search();
    if (!s)
        return false;
    runFrames(0.3); // the last cards are laid out
    // Position 0 is the end of the list. Going to 1 first makes the move to 0 a real change even
    // when the list already stands at its end.
    s->scrollRect.setVerticalNormalizedPosition(1);
    s->scrollRect.setVerticalNormalizedPosition(0);
    return true;
}

// A picture a user might pick from the gallery: a repaired flange, drawn.
QString galleryFixture()
{
    const QString folder = DataFolder::root() + QStringLiteral("/tour-gallery");
    // mkpath also succeeds when the folder exists, so a later run simply writes the same picture
    // again. The submission step passes this folder to the gallery service.
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/repaired-flange.png");
    QImage picture(800, 600, QImage::Format_RGB32);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(picture.rect(), QColor(120, 128, 136));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 76, 84));
    // The circles go from large to small, each over the last: a dark ring of radius 240, a blue
    // face of 190 and, in the background's colour, a bore of 90. Another order would hide the
    // smaller ones.
    p.drawEllipse(QPointF(400, 300), 240, 240);
    p.setBrush(QColor(0, 60, 113));
    p.drawEllipse(QPointF(400, 300), 190, 190);
    p.setBrush(QColor(120, 128, 136));
    p.drawEllipse(QPointF(400, 300), 90, 90);
    p.setBrush(QColor(200, 205, 210));
    for (int i = 0; i < 8; ++i) {
        // Eight bolt holes, 45 degrees apart. Their centres lie at radius 215, midway between 190
        // and 240, so with a radius of 14 they stay inside the dark ring. For i = 2 the angle is a
        // quarter turn and the hole sits at (400, 515).
        const double a = i * 3.14159265 / 4;
        p.drawEllipse(QPointF(400 + std::cos(a) * 215, 300 + std::sin(a) * 215), 14, 14);
    }
    // Painting has to end before the image is saved, as the painter would otherwise stay active on
    // it until the function returns.
    p.end();
    picture.save(path);
    return path;
}

// The share the desktop would hand to the mail program, written beside the
// photos so that the tour shows what was shared.
class TourShareSheet : public ShareSheet
{
public:
    // Each share replaces the file, so it holds the latest one only. The step that shares waits
    // for this file to exist.
    bool share(const QString &text, const QString &title, const QStringList &files) override
    {
        QFile out(DataFolder::root() + QStringLiteral("/tour-share.txt"));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        // Title first, then the text, then one file per line: two files after a one-line text make
        // four lines in all.
        out.write((title + QLatin1Char('\n') + text + QLatin1Char('\n') + files.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        return true;
    }
};

// Photo slot `i` of the open submission screen; none when it did not open.
PAVO_PhotoManager *photo(int i)
{
    // An index below zero or past the last slot gives null as well, so a condition may ask for a
    // slot before the screen has it.
    PAVO_Generator *g = generator();
    return g && i >= 0 && i < g->PAVO_Photos.size() ? g->PAVO_Photos.at(i).data() : nullptr;
}

// A missing slot is not ready, which lets this be polled from the first frame on.
bool slotReady(int i) { return photo(i) && photo(i)->ready; }

} // namespace

// The card counts (10, 20 and 23 for "repair", 5 for "pump") and product 1110 depend on what the
// services deliver; when that data changes, these numbers have to follow.
QList<TourStep> caseStudyTourSteps()
{
    return {
        {QStringLiteral("case study search"), [] { return invoke("tvx::NavigationManager", "OpenPAVOSearch"); },
         [] { return active(QStringLiteral("PAVO_SearchScene")); }, 0.5},
        {QStringLiteral("case study search first page"), [] { return setText(QStringLiteral("SearchInput"), QStringLiteral("repair")); },
         [] { return listed(10); }, 1.5},
        {QStringLiteral("case study search second page"), [] { return scrollToEnd(); }, [] { return listed(20); }, 1.5},
        {QStringLiteral("case study search third page"), [] { return scrollToEnd(); },
         [] { return listed(23) && scrollToEnd(); }, 1.0},
        {QStringLiteral("case study search no result"), [] { return setText(QStringLiteral("SearchInput"), QStringLiteral("xyzzy")); },
         [] { return listed(1) && search()->results.nbHits == 0; }, 0.5},
        {QStringLiteral("case study saved"), [] {
             if (!setText(QStringLiteral("SearchInput"), QStringLiteral("pump")))
                 return false;
             // The wait is part of the action because a card has to exist before it can be added
             // to a project.
             runFrames(10, [] { return listed(5); });
             InputSearch *s = search();
             const auto cards = s ? placed<PAVO_ResultManager>(s->DataContainer) : QList<PAVO_ResultManager *>();
             // The list is empty both when the search screen is missing and when it has no cards,
             // so one test covers the two.
             if (cards.isEmpty())
                 return false;
             cards.constFirst()->AddToProject();
             return true;
         },
         [] { return visible(QStringLiteral("ProjectSelectionPanel")) && !visible(QStringLiteral("LoadingScreen")); }, 0.8},
        {QStringLiteral("case study in a project"), [] {
             InputSearch *s = search();
             const QList<QQuickItem *> projects = s ? s->ProjectsDataContainer.placedItems() : QList<QQuickItem *>();
             // Takes the first project row and looks among its controllers for the one that
             // handles the choice. Without rows the loop does not run and the step reports
             // failure.
             for (Controller *c : projects.isEmpty() ? QList<Controller *>() : controllersUnder(projects.constFirst()))
                 if (auto *item = qobject_cast<ProjectListItem *>(c)) {
                     item->ShowProject();
                     return true;
                 }
             return false;
         },
         [] {
             // Read back from the file rather than from the screen's own list, so the step passes
             // only when the choice was stored and the document it refers to exists in the data
             // folder.
             const QList<Project> projects = ProjectsFile::read();
             return !visible(QStringLiteral("ProjectSelectionPanel")) && !projects.isEmpty()
                    && std::any_of(projects.constFirst().Items.begin(), projects.constFirst().Items.end(),
                                   [](const ProjectItem &i) { return i.Type == 1 && DataFolder::exists(i.URL); });
         }, 0.8},
        {QStringLiteral("related case studies"), [] {
             AppManager *app = AppManager::find();
             if (!app)
                 return false;
             // The product is set directly instead of being picked in the list. The loop has no
             // break, so if the number occurred twice the last entry would be taken.
             for (const Product &p : JsonHelper::getJsonArray<Product>(app->ProductsData))
                 if (p.number == QLatin1String("1110"))
                     app->CurrentProduct = p;
             if (app->CurrentProduct.number != QLatin1String("1110"))
                 return false;
             Screens::instance().openOnTop(QStringLiteral("ProductScene"));
             return true;
         },
         [] {
             auto *page = qobject_cast<ProductSceneManager *>(controller("tvx::ProductSceneManager"));
             if (!page || page->DataContainer.count() < 7)
                 return false;
             // The documents above may still be growing: scroll until the heading stays at the top.
             QQuickItem *heading = page->DataContainer.placedItems().constFirst();
             // Static, because the condition is called again and again and has to remember the
             // previous position. Starting at -1 means that the first call cannot count as still:
             // a y above 0 is more than 1 away from it.
             static double lastY = -1;
             static int stillFrames = 0;
             scrollIntoView(heading);
             const double y = heading->mapToScene(QPointF()).y();
             // Counts calls in a row in which the heading moved by less than one unit and lies
             // between 0 and 200. A document growing above pushes it away and the count restarts:
             // 150, 150.4 adds one, a jump to 260 gives 0. Thirty in a row are needed.
             stillFrames = std::abs(y - lastY) < 1 && y > 0 && y < 200 ? stillFrames + 1 : 0;
             lastY = y;
             return stillFrames >= 30;
         }, 0.5},
        {QStringLiteral("more related case studies"), [] { return tap(QStringLiteral("btnShowMoreRelatedPAVOs")); },
         [] { return active(QStringLiteral("PAVO_SearchScene")) && listed(5); }, 1.5},
        {QStringLiteral("case study submission"), [] {
             MediaServices::setCamera(std::make_unique<TestPatternCamera>());
             MediaServices::setGallery(std::make_unique<FixtureGalleryService>(
                 galleryFixture(), DataFolder::root() + QStringLiteral("/tour-gallery")));
             DeviceServices::setShareSheet(std::make_unique<TourShareSheet>());
             return openFromMenu(QStringLiteral("btnMenuPAVOGenerator"));
         },
         [] { return active(QStringLiteral("PAVO_Generator")) && generator() && generator()->PAVO_Photos.size() == 4; }, 0.5},
        {QStringLiteral("case study photo source"), [] {
             PAVO_Generator *g = generator();
             if (!g || !photo(0))
                 return false;
             g->txtDescription.setText(QStringLiteral(
                 "The cooling water pump casing at our river intake had eroded around the cutwater. We rebuilt it "
                 "with Metal Rebuild Paste 1110 and two coats of Ceramic Brush Coat 1331; the pump was back in "
                 "service after 30 hours."));
             photo(0)->ShowSourceSelection();
             return true;
         },
         [] { return photo(0) && photo(0)->isChoosing(); }, 0.5},
        {QStringLiteral("case study camera"), [] {
             if (!photo(0))
                 return false;
             photo(0)->PrepareToTakePicture();
             return true;
         },
         [] { return generator() && generator()->cameraState() == PAVO_Generator::CameraState::Live; }, 0.5},
        {QStringLiteral("case study every photo"), [] {
             PAVO_Generator *g = generator();
             if (!g)
                 return false;
             // The step before left the camera live for slot 0, so this picture belongs there.
             g->TakePicture();
             runFrames(2, [] { return slotReady(0); });
             for (int i = 1; i < g->PAVO_Photos.size(); ++i) {
                 if (!photo(i))
                     return false;
                 // Slot 2 goes through the camera once more while 1 and 3 take the gallery
                 // picture, so both sources are used. The camera has to be live before the picture
                 // is taken, and its slot is waited for before the loop moves on.
                 if (i == 2) {
                     photo(i)->PrepareToTakePicture();
                     runFrames(2, [g] { return g->cameraState() == PAVO_Generator::CameraState::Live; });
                     runFrames(0.4);
                     g->TakePicture();
                     runFrames(2, [i] { return slotReady(i); });
                 } else {
                     // Not waited for here: the step's condition holds only when all four slots
                     // are ready.
                     photo(i)->PrepareToTakeGetPictureFromLibrary();
                 }
             }
             return true;
         },
         [] { return slotReady(0) && slotReady(1) && slotReady(2) && slotReady(3); }, 0.8},
        {QStringLiteral("case study shared"), [] {
             PAVO_Generator *g = generator();
             if (!g)
                 return false;
             g->SharePAVO();
             return true;
         },
         [] { return QFile::exists(DataFolder::root() + QStringLiteral("/tour-share.txt")) && visible(QStringLiteral("pnDialog")); },
         1.0},
        {QStringLiteral("case study submission done"), [] {
             // The services are put back before the tap, so they are restored even when the button
             // cannot be tapped.
             MediaServices::resetToDesktop();
             DeviceServices::setShareSheet(std::make_unique<DesktopShareSheet>());
             return tap(QStringLiteral("btnAccept"));
         },
         [] { return !visible(QStringLiteral("pnDialog")); }, 0.5},
    };
}

} // namespace tvx
