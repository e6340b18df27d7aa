/*
 * Walks the support and contact screens: registering, reading and answering a ticket, raising one,
 * failing to send another, then the offices and the distributor search. The steps fill fields and
 * tap buttons by name, and their conditions read labels and panels to see when an answer has come.
 * Two steps change settings or services that the whole app shares, the help desk's address and the
 * location service. Each changes them in its action and puts them back in its condition, once the
 * expected message is on screen.
 */
#include "TourSupport.h"

#include "CommentListItem.h"
#include "ContactSupportSceneManager.h"
#include "DeviceServices.h"
#include "Positioning.h"
#include "Settings.h"
#include "TicketConversationManager.h"
#include "TicketListItem.h"

namespace tvx {

using namespace tour;

namespace {

// Reads the label through its "text" property, so the item's class need not be known here. A
// missing label gives an empty string, which matches neither of the status texts the steps look
// for.
QString locationLine()
{
    QObject *label = named(QStringLiteral("MyLocation"));
    return label ? label->property("text").toString() : QString();
}

// Opens the ticket whose subject holds `words`, as a tap on its row would.
bool openTicket(const QString &words)
{
    // The first row that matches wins, and the comparison is case-sensitive. It is false while the
    // list is not there or holds no such subject.
    auto *support = qobject_cast<ContactSupportSceneManager *>(controller("tvx::ContactSupportSceneManager"));
    if (!support)
        return false;
    // as_const keeps the loop from detaching a shared Qt container, which would copy it.
    for (const auto &row : std::as_const(support->MyTickets)) {
        if (row && row->txtSubject.text().contains(words)) {
            row->ShowDetails();
            return true;
        }
    }
    return false;
}

// The help desk's address of the run's settings, once a step has moved it.
QString &savedDeskHost()
{
    // Handed out by reference so that a step can assign to it, and static so that it outlives the
    // step that wrote it.
    static QString host;
    return host;
}

void restoreDeskHost()
{
    // Empty means that no step has moved the address, and writing it back would then wipe the
    // setting.
    if (!savedDeskHost().isEmpty())
        Settings::instance().set(QStringLiteral("DeskApiHost"), savedDeskHost());
}

TicketConversationManager *conversation()
{
    return qobject_cast<TicketConversationManager *>(controller("tvx::TicketConversationManager"));
}

// The screen has to be open, the loading panel gone and the status line begin as expected. The
// start alone is compared, so the place named after "Location: " does not matter.
bool searchDone(const QString &statusStart)
{
    return active(QStringLiteral("FindDistributorScene")) && !visible(QStringLiteral("pnLoadingScreen"))
           && locationLine().startsWith(statusStart);
}

} // namespace

QList<TourStep> contactsTourSteps()
{
    return {
        // Support has no control in the bars: it is reached from the top bar's menu.
        // A user the help desk does not know yet registers right there.
        {QStringLiteral("registration on the support screen"), [] {
             // The comma operator turns the wait into true, so running out of time does not break
             // the chain by itself. The condition checks for the panel again.
             return openFromMenu(QStringLiteral("btnMenuTickets"))
                    && (runFrames(5, [] { return visible(QStringLiteral("pnRegistration")); }), true)
                    && setText(QStringLiteral("txtFirstName"), QStringLiteral("Alex"))
                    && setText(QStringLiteral("txtLastName"), QStringLiteral("Morgan"))
                    && setText(QStringLiteral("txtEmail"), QStringLiteral("alex.morgan@example.com"))
                    && setText(QStringLiteral("txtPhone"), QStringLiteral("+44 151 555 0101"));
         },
         [] { return active(QStringLiteral("TicketsScreen")) && visible(QStringLiteral("pnRegistration")); }, 0.5},
        {QStringLiteral("support tickets"), [] { return tap(QStringLiteral("btnRegister")); },
         [] {
             // A registration panel that is gone is not enough: the list must have finished
             // loading and show at least one ticket.
             return active(QStringLiteral("TicketsScreen")) && !visible(QStringLiteral("pnRegistration"))
                    && !visible(QStringLiteral("pnListLoading")) && visible(QStringLiteral("btnTicket"));
         }, 1.0},
        // The ticket whose conversation has e-mails and comments from both sides.
        {QStringLiteral("ticket conversation"), [] { return openTicket(QStringLiteral("cold workshop")); },
         [] { return visible(QStringLiteral("txtTicketTitle")) && !visible(QStringLiteral("LoadingScreen")); }, 1.5},
        {QStringLiteral("comment shown at once"), [] {
             TicketConversationManager *view = conversation();
             if (!view)
                 return false;
             view->txtCommentText.setText(QStringLiteral("The shaft is back in service. Thank you!"));
             return tap(QStringLiteral("btnSend"));
         },
         [] {
             // The newest entry is the comment, marked as sent.
             TicketConversationManager *view = conversation();
             // New entries stand at the end of the list. Null when the conversation is missing or
             // still empty, so the test below handles both.
             const CommentListItem *newest = view && !view->MyTickets.isEmpty() ? view->MyTickets.last().data() : nullptr;
             return newest && newest->txtCommentStatus.isActive() && !newest->entryText().isEmpty();
         }, 1.0},
        {QStringLiteral("new ticket"), [] {
             // The order counts: the conversation is closed first, then the sheet opened, and only
             // then are its fields filled. && stops at the first part that fails.
             return tap(QStringLiteral("btnCloseConversation")) && tap(QStringLiteral("btnNewTicket"))
                    && setText(QStringLiteral("txtTicketSubject"), QStringLiteral("Ceramic coating on a seawater pump"))
                    && setText(QStringLiteral("txtTicketBody"),
                               QStringLiteral("We are rebuilding the casing of a seawater cooling pump and want to "
                                              "coat the impeller too. Which surface preparation do you recommend?"));
         },
         [] { return visible(QStringLiteral("CreateTicketScreen")); }, 0.5},
        {QStringLiteral("ticket raised"), [] { return tap(QStringLiteral("btnSendTicket")); },
         [] {
             QObject *line = named(QStringLiteral("txtTicketsMessage"));
             return line && !visible(QStringLiteral("pnListLoading"))
                    && line->property("text").toString().contains(QLatin1String("sent"));
         }, 1.0},
        // The help desk out of reach while a ticket goes: the sheet keeps it and says why.
        {QStringLiteral("ticket kept when sending fails"), [] {
             // The address is kept before it is overwritten; the other way round, the unreachable
             // one would be restored. It cannot be put back at the end of this action, because
             // sending may still be under way.
             savedDeskHost() = Settings::instance().text(QStringLiteral("DeskApiHost"));
             Settings::instance().set(QStringLiteral("DeskApiHost"), QStringLiteral("http://127.0.0.1:9"));
             return tap(QStringLiteral("btnNewTicket"))
                    && setText(QStringLiteral("txtTicketSubject"), QStringLiteral("Cure time of the floor mortar"))
                    && setText(QStringLiteral("txtTicketBody"),
                               QStringLiteral("How long before the repaired floor can take forklift traffic?"))
                    && tap(QStringLiteral("btnSendTicket"));
         },
         [] {
             // The send button being enabled again, together with the message, shows that the
             // attempt is over. Only then is the address restored, so calls that return false
             // leave it unreachable.
             QObject *send = named(QStringLiteral("btnSendTicket"));
             if (!visible(QStringLiteral("txtTicketSheetMessage")) || !send || !send->property("enabled").toBool())
                 return false;
             restoreDeskHost();
             return true;
         }, 0.5},
        {QStringLiteral("offices"), [] { return tap(QStringLiteral("btnContact")); },
         [] { return active(QStringLiteral("ContactScene")); }, 1.0},
        // The device position comes from the recorded fix the demo replays.
        {QStringLiteral("distributors"), [] { return tap(QStringLiteral("btnFindDistributor")); },
         [] { return searchDone(QStringLiteral("Location: ")); }, 1.0},
        {QStringLiteral("distributors with location off"), [] {
             // Installed before the tap, since the tap starts the search that asks for the
             // position. Ownership moves to DeviceServices, so `off` must not be used afterwards.
             auto off = std::make_unique<ScriptedLocationService>();
             off->enabled = false;
             DeviceServices::setLocation(std::move(off));
             return tap(QStringLiteral("btnSearchAgain"));
         },
         [] {
             // The switched-off service stays in place until the status line has reported it;
             // taking it out sooner could let the search find a position.
             if (!searchDone(QStringLiteral("Location Service DISABLED")))
                 return false;
             DeviceServices::setLocation(nullptr); // the device's own service again
             return true;
         }, 1.0},
    };
}

} // namespace tvx
