/*
 * Walks a product page: its description, its documents by language, the login one of them asks
 * for, saving, updating and adding documents to a project, and the way back to the list. Helpers
 * find documents by formulation and type and scroll the page so that the one in question is in the
 * picture. Links are looked up again in each action and condition instead of being kept, as
 * reopening the page or changing the language can replace them. Later steps need the login and the
 * saved copy that earlier ones produced.
 */
#include "TourSupport.h"

#include "DescriptionSection.h"
#include "DialogPanel.h"
#include "DocumentLinkManager.h"
#include "Feedback.h"
#include "FormulationDocuments.h"
#include "ProductSceneManager.h"
#include "ProjectListItem.h"
#include "Screens.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace tvx {

namespace {

// The tour steps frames faster than the clock: a short settle, so that the
// short message that answers an action is still up when the picture is taken.
constexpr double kMessageSettle = 0.3;

using namespace tour;

ProductSceneManager *productPage() { return qobject_cast<ProductSceneManager *>(controller("tvx::ProductSceneManager")); }

// Gathers the links in two levels, first the formulations on the page and then the documents in
// each. Empty when no product page is open.
QList<DocumentLinkManager *> links()
{
    QList<DocumentLinkManager *> out;
    if (ProductSceneManager *p = productPage())
        for (FormulationDocuments *g : placed<FormulationDocuments>(p->FormulationsContainer))
            out += placed<DocumentLinkManager>(g->tr_Documents);
    return out;
}

DocumentLinkManager *link(const QString &formulation, const QString &type, int nth = 0)
{
    // `nth` counts matches only, because && reaches the decrement just when formulation and type
    // fit. With nth = 1 the first match compares 1 with 0 and is passed over, and the second is
    // returned.
    for (DocumentLinkManager *l : links())
        if (l->FormulationID == formulation && l->DocumentType == type && nth-- == 0)
            return l;
    return nullptr;
}

bool documentsShown() { return productPage() && !links().isEmpty(); }

// The description's sections of the open product page; none when no page opened.
QList<DescriptionSection *> sections()
{
    ProductSceneManager *p = productPage();
    return p ? placed<DescriptionSection>(p->tr_AcordionContainer) : QList<DescriptionSection *>();
}

// Opens section `open` of the first two and closes the other.
bool openSection(int open)
{
    const QList<DescriptionSection *> s = sections();
    if (s.size() < 2)
        return false;
    // `open` must be 0 or 1, so that 1 - open names the other of the two: for 1, section 0 is
    // closed and section 1 opened.
    s[1 - open]->tgAccordion.setOn(false);
    s[open]->tgAccordion.setOn(true);
    return true;
}

// Scrolls the page so that `item` sits a little below the top bar.
bool scrollTo(QQuickItem *item, double above = 24)
{
    auto *page = qobject_cast<QQuickItem *>(named(QStringLiteral("svProductPage")));
    if (!page || !item)
        return false;
    auto *content = page->property("contentItem").value<QQuickItem *>();
    // Mapped into the scrolled content, not the window, so the result does not depend on where the
    // page stands now.
    const double y = content->mapFromItem(item, QPointF(0, 0)).y() - above;
    // The furthest the page can scroll. With content 2000 high in a view of 800 that is 1200, and
    // an item wanted at 1476 stops there. Content shorter than the view gives 0, which keeps the
    // upper bound from falling below the lower one.
    const double most = qMax(0.0, page->property("contentHeight").toDouble() - page->height());
    return page->setProperty("contentY", qBound(0.0, y, most));
}

QQuickItem *itemOf(QObject *controller) { return placedItemOf(controller); }

// Goes through the series screen and waits for it, since the products are opened from an icon on
// it. The last call alone decides the result.
bool openProductList()
{
    invoke("tvx::NavigationManager", "OpenSeriesScreen");
    runFrames(5, [] { return active(QStringLiteral("SeriesSelectionScreen")); });
    runFrames(1);
    return invoke("tvx::SeriesIconManager", "ShowSeriesProducts");
}

bool openProductPage()
{
    // An open list is used as it is; the way through the series screen is taken only when the list
    // is not there.
    if (!active(QStringLiteral("ProductSelectionScreen")) && !openProductList())
        return false;
    runFrames(5, [] { return active(QStringLiteral("ProductSelectionScreen")); });
    runFrames(1);
    return invoke("tvx::ProductIconManager", "ShowProduct");
}

bool chooseDocumentLanguage(const QString &name)
{
    ProductSceneManager *p = productPage();
    if (!p)
        return false;
    // The name must equal the option's shown text exactly. Its position is then set on the control
    // itself, so the choice goes through the dropdown as a user's would.
    const QList<DropdownOption> options = p->dp_Languages.options();
    for (int i = 0; i < options.size(); ++i)
        if (options[i].text == name)
            return named(QStringLiteral("dp_Languages"))->setProperty("currentIndex", i);
    return false;
}

// && stops at the first field that cannot be filled, so the button is not tapped with half a
// login.
bool login(const QString &password)
{
    return setText(QStringLiteral("txtEmail"), QStringLiteral("demo@tervoxa-demo.example"))
           && setText(QStringLiteral("txtPassword"), password) && tap(QStringLiteral("btnLogin"));
}

// Empty when the label is missing. The refused login waits for a text that does not end in an
// ellipsis, which it takes for a message of progress.
QString response()
{
    QObject *label = named(QStringLiteral("txtServerResponse"));
    return label ? label->property("text").toString() : QString();
}

} // namespace

TourStep productListStep(const QString &name)
{
    return {name, [] { return openProductList(); }, [] { return active(QStringLiteral("ProductSelectionScreen")); }, 2.5};
}

TourStep productPageStep(const QString &name)
{
    return {name, [] { return openProductPage(); },
            [] { return active(QStringLiteral("ProductScene")) && documentsShown(); }, 3.0};
}

// Puts the documents' heading near the top of an open product page; it does not open the page
// itself. The condition is always true because the action has already done the work and reports
// whether it succeeded.
TourStep productDocumentsStep(const QString &name)
{
    return {name, [] {
                if (!openSection(0))
                    return false;
                // Opening and closing sections changes the height above the heading, so a few
                // frames pass before its position is measured.
                runFrames(0.2);
                return scrollTo(qobject_cast<QQuickItem *>(named(QStringLiteral("lblDocuments"))));
            },
            [] { return true; }, 1.0};
}

QList<TourStep> productTourSteps()
{
    return {
        productPageStep(QStringLiteral("product page")),
        {QStringLiteral("product page key benefits"), [] {
             // constFirst() needs a section to exist, which openSection has made sure of by asking
             // for two. The page scrolls to the first, closed one, so that the opened second shows
             // below it.
             return openSection(1) && scrollTo(itemOf(sections().constFirst()), 8);
         },
         [] { return true; }, 1.0},
        productDocumentsStep(QStringLiteral("product documents")),
        {QStringLiteral("documents in Spanish"), [] { return chooseDocumentLanguage(QStringLiteral("Espa\u00f1ol")); },
         [] { return link(QStringLiteral("1110-00"), QStringLiteral("CR")) && link(QStringLiteral("1110-00"), QStringLiteral("CR"))->DocumentURL.endsWith(QStringLiteral("_e.pdf")); },
         1.0},
        {QStringLiteral("login panel"), [] {
             // The step before left the documents in Spanish. The wait that follows gives the
             // English links time to appear before one is looked up.
             if (!chooseDocumentLanguage(QStringLiteral("English (US)")))
                 return false;
             runFrames(2, [] { return link(QStringLiteral("1110-00"), QStringLiteral("SD")) != nullptr; });
             DocumentLinkManager *sd = link(QStringLiteral("1110-00"), QStringLiteral("SD"));
             if (!sd)
                 return false;
             scrollTo(itemOf(sd), 160);
             // No login has been made yet, so opening this document is expected to bring up the
             // login panel instead.
             sd->OpenDocument();
             return true;
         },
         [] { return visible(QStringLiteral("m_LoginPanel")); }, 1.0},
        {QStringLiteral("login refused"), [] { return login(QStringLiteral("not-my-password")); },
         [] { return !response().isEmpty() && !response().endsWith(QStringLiteral("\u2026")); }, 0.5},
        {QStringLiteral("login accepted"), [] { return login(QStringLiteral("Demo-2024!")); },
         [] { return !visible(QStringLiteral("m_LoginPanel")); }, 0.8},
        // The short message that answers the save, over the page.
        {QStringLiteral("saved confirmation after saving a document"), [] {
             DocumentLinkManager *l = link(QStringLiteral("1110-00"), QStringLiteral("IF"));
             if (!l)
                 return false;
             scrollTo(itemOf(l), 160);
             l->DownloadDocument();
             return true;
         },
         [] {
             // The message has to be up still when the condition holds, which is why this step
             // settles for so short a time.
             DocumentLinkManager *l = link(QStringLiteral("1110-00"), QStringLiteral("IF"));
             return l && l->saveState() == QLatin1String("current") && !visible(QStringLiteral("LoadingScreen"))
                    && !Feedback::Shown().isEmpty();
         },
         kMessageSettle},
        // Opened again, the copy saved a moment ago is of an earlier edition than the one now served.
        {QStringLiteral("outdated document"), [] {
             // Leaving the page and opening it again makes it compare the saved copy with what is
             // served now. Each screen is waited for before the next call.
             if (!invoke("tvx::ProductSceneManager", "GetBack"))
                 return false;
             runFrames(3, [] { return active(QStringLiteral("ProductSelectionScreen")); });
             runFrames(1);
             if (!invoke("tvx::ProductIconManager", "ShowProduct"))
                 return false;
             runFrames(10, [] { return link(QStringLiteral("1110-00"), QStringLiteral("IF")) != nullptr; });
             runFrames(1);
             return scrollTo(itemOf(link(QStringLiteral("1110-00"), QStringLiteral("IF"))), 160);
         },
         [] {
             DocumentLinkManager *l = link(QStringLiteral("1110-00"), QStringLiteral("IF"));
             return l && l->saveState() == QLatin1String("outdated");
         },
         1.5},
        {QStringLiteral("update asked"), [] {
             DocumentLinkManager *l = link(QStringLiteral("1110-00"), QStringLiteral("IF"));
             if (!l)
                 return false;
             // The same call that saved the document before: for an outdated copy it is expected
             // to ask first, so the step waits for the dialog.
             l->DownloadDocument();
             return true;
         },
         [] { return visible(QStringLiteral("pnDialog")); }, 1.0},
        {QStringLiteral("document updated"), [] { return tap(QStringLiteral("btnConfirm")); },
         [] {
             // The dialog and the loading screen have to be gone too, so that the picture shows
             // the page with the new state.
             DocumentLinkManager *l = link(QStringLiteral("1110-00"), QStringLiteral("IF"));
             return l && l->saveState() == QLatin1String("current") && !visible(QStringLiteral("LoadingScreen"))
                    && !visible(QStringLiteral("pnDialog"));
         },
         1.0},
        {QStringLiteral("add to project"), [] {
             DocumentLinkManager *l = link(QStringLiteral("1110-00"), QStringLiteral("PF"));
             if (!l)
                 return false;
             l->SaveToProject();
             return true;
         },
         [] { return visible(QStringLiteral("ProjectSelectionPanel")); }, 1.0},
        // The message names the project that took the document.
        {QStringLiteral("added to project with the project named"), [] {
             // The project panel was opened by the step before. Without a page or without projects
             // the list is empty and the step fails.
             ProductSceneManager *p = productPage();
             const auto projects = p ? placed<ProjectListItem>(p->ProjectsDataContainer) : QList<ProjectListItem *>();
             if (projects.isEmpty())
                 return false;
             projects.first()->ShowProject();
             return true;
         },
         [] {
             // The emptiness tests come before each first(), which must not be called on an empty
             // list.
             ProductSceneManager *p = productPage();
             return p && !visible(QStringLiteral("ProjectSelectionPanel")) && !p->Projects.isEmpty()
                    && !p->Projects.first().Items.isEmpty() && Feedback::Shown().contains(p->Projects.first().Name);
         },
         kMessageSettle},
        // Escape, as a user would press it: the product page closes and uncovers the list.
        {QStringLiteral("back from the product page"), [] {
             QQuickItem *container = Screens::instance().container();
             // The product page has to be the active screen, as Escape would otherwise go to
             // whatever else is open.
             if (!container || !container->window() || !active(QStringLiteral("ProductScene")))
                 return false;
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             // sendEvent delivers the key before it returns and does not take ownership, so the
             // event may live on the stack. postEvent would need one from the heap.
             QCoreApplication::sendEvent(container->window(), &escape);
             return true;
         },
         [] { return active(QStringLiteral("ProductSelectionScreen")); }, 1.0},
    };
}

} // namespace tvx
