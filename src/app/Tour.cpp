#include "Tour.h"
#include "TourSupport.h"

#include "Controller.h"
#include "FrameLoop.h"
#include "Log.h"
#include "PreferenceStore.h"
#include "Reachability.h"
#include "Runtime.h"
#include "Screens.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>

#include <functional>

namespace tvx {

namespace {

using namespace tour;

// Picks the language `code` in the settings screen's drop-down, as a tap would.
bool chooseLanguage(const QString &code)
{
    QObject *settings = controller("tvx::SettingsSceneManager");
    QObject *list = named(QStringLiteral("dp_Languages"));
    if (!settings || !list)
        return false;
    QString name;
    for (const QVariant &f : settings->property("flagList").toList())
        if (f.toMap().value(QStringLiteral("iso_code")).toString() == code)
            name = f.toMap().value(QStringLiteral("name")).toString();
    const QVariantList options = list->property("model").toList();
    for (int i = 0; i < options.size(); ++i)
        if (!name.isEmpty() && options[i].toMap().value(QStringLiteral("text")).toString() == name)
            return list->setProperty("currentIndex", i);
    return false;
}

bool languageIs(const QString &code) { return PreferenceStore::instance().getString(QStringLiteral("CurrentLanguage")) == code; }

} // namespace

int runTour(Runtime &runtime, const QString &folder)
{
    QDir().mkpath(folder);
    Log::addFile(folder + QStringLiteral("/log.txt")); // beside --log, not instead of it
    Log::setCaptureLimit(Log::kDefaultCaptureLines);   // its steps read the log back
    runtime.window().show();

    QList<TourStep> steps{
        {QStringLiteral("start-up"), [] {
             Screens::instance().open(QStringLiteral("AppStart"));
             return true;
         },
         // The form is filled as soon as the start-up screen has begun, before it moves on.
         [] { return active(QStringLiteral("LoginScreen")) && Log::containsPart(QStringLiteral("m_userAuthorized")); },
         0.0},
        // A newcomer meets the registration form while the catalogue loads; the
        // sequence moves on without waiting, and support offers the form again.
        {QStringLiteral("registration"), [] {
             return setText(QStringLiteral("txtFirstName"), QStringLiteral("Alex"))
                    && setText(QStringLiteral("txtLastName"), QStringLiteral("Morgan"));
         },
         [] { return visible(QStringLiteral("LoginScreen")); }, 0.0},
        {QStringLiteral("series list"), [] { return true; },
         [] { return active(QStringLiteral("SeriesSelectionScreen")); }, 2.5},
        {QStringLiteral("product list"), [] { return invoke("tvx::SeriesIconManager", "ShowSeriesProducts"); },
         [] { return active(QStringLiteral("ProductSelectionScreen")); }, 2.5},
        {QStringLiteral("settings"), [] { return invoke("tvx::NavigationManager", "OpenSettingsScene"); },
         [] { return active(QStringLiteral("SettingsScene")); }, 1.0},
        {QStringLiteral("settings in ru"), [] { return chooseLanguage(QStringLiteral("ru")); },
         [] { return languageIs(QStringLiteral("ru")); }, 1.5},
        {QStringLiteral("series list in ru"), [] { return invoke("tvx::NavigationManager", "OpenSeriesScreen"); },
         [] { return active(QStringLiteral("SeriesSelectionScreen")); }, 2.0},
        // The menu opens without a relabelling and still speaks the new language.
        {QStringLiteral("menu in ru"), [] { return tap(QStringLiteral("btnMenu")); },
         [] { return visible(QStringLiteral("pnMenu")); }, 0.5},
        // Its heading and bottom bar in the language chosen, with the list as it comes.
        // Not registered yet at this point of the tour: the screen offers its registration form.
        {QStringLiteral("support screen in ru"), [] { return openFromMenu(QStringLiteral("btnMenuTickets")); },
         [] {
             return active(QStringLiteral("TicketsScreen")) && !visible(QStringLiteral("pnListLoading"))
                    && (visible(QStringLiteral("btnTicket")) || visible(QStringLiteral("pnRegistration")));
         }, 1.0},
        // The catalogue and the gallery in the language chosen: the cards' names whole, once each.
        productListStep(QStringLiteral("product list in ru")),
        productPageStep(QStringLiteral("product page in ru")),
        productDocumentsStep(QStringLiteral("product documents in ru")),
        galleryStep(QStringLiteral("gallery in ru")),
        // The bottom bar's captions whole on the smallest phones, in a language that runs long.
        {QStringLiteral("bottom bar in ru on a small phone"), [] {
             return resizeTo(QSize(320, 640)) && invoke("tvx::NavigationManager", "OpenProjectsManagementScreen");
         },
         [] { return active(QStringLiteral("ProjectsManagement")); }, 1.0},
        {QStringLiteral("bottom bar in pt on a small phone"), [] {
             invoke("tvx::NavigationManager", "OpenSettingsScene");
             runFrames(5, [] { return active(QStringLiteral("SettingsScene")); });
             runFrames(0.2);
             if (!chooseLanguage(QStringLiteral("p")))
                 return false;
             runFrames(5, [] { return languageIs(QStringLiteral("p")); });
             return invoke("tvx::NavigationManager", "OpenPAVOSearch");
         },
         [] { return languageIs(QStringLiteral("p")) && active(QStringLiteral("PAVO_SearchScene")); }, 1.0},
        {QStringLiteral("settings back in us"), [] {
             resizeTo(Runtime::phoneSize());
             return invoke("tvx::NavigationManager", "OpenSettingsScene");
         },
         [] { return active(QStringLiteral("SettingsScene")); }, 0.5},
        {QStringLiteral("settings in us"), [] { return chooseLanguage(QStringLiteral("us")); },
         [] { return languageIs(QStringLiteral("us")); }, 1.5},
        // The screens without a control in the bars, from the top bar's menu.
        {QStringLiteral("menu"), [] {
             invoke("tvx::NavigationManager", "OpenSeriesScreen");
             runFrames(5, [] { return active(QStringLiteral("SeriesSelectionScreen")); });
             return tap(QStringLiteral("btnMenu"));
         },
         [] { return visible(QStringLiteral("pnMenu")); }, 1.5},
    };
    for (const auto &section : {productTourSteps, caseStudyTourSteps, projectsTourSteps, libraryTourSteps,
                                contactsTourSteps, galleryTourSteps, searchTourSteps, widthTourSteps})
        steps += section();
    steps += {
        // The network goes away while the contacts are shown: the banner comes at once.
        {QStringLiteral("offline banner when the network goes away"), [] {
             invoke("tvx::NavigationManager", "OpenContactScreen");
             runFrames(5, [] { return active(QStringLiteral("ContactScene")); });
             runFrames(0.5);
             Reachability::setOverride(false);
             return active(QStringLiteral("ContactScene"));
         },
         [] { return active(QStringLiteral("ContactScene")) && visible(QStringLiteral("pnOfflineBanner")); }, 1.0},
        // Offline, the distributor finder still opens, with the list it fetched last.
        {QStringLiteral("offline banner over the saved distributor list"), [] {
             return tap(QStringLiteral("btnFindDistributor"));
         },
         [] {
             return active(QStringLiteral("FindDistributorScene")) && visible(QStringLiteral("pnOfflineBanner"))
                    && !visible(QStringLiteral("pnLoadingScreen"))
                    && (visible(QStringLiteral("txtSavedList")) || visible(QStringLiteral("txtDistributorsEmpty")));
         }, 1.5},
        {QStringLiteral("navigation bar offline"), [] {
             Reachability::setOverride(false);
             Screens::instance().open(QStringLiteral("SeriesSelectionScreen"));
             return true;
         },
         [] { return active(QStringLiteral("SeriesSelectionScreen")); }, 1.5},
    };

    QFile list(folder + QStringLiteral("/steps.txt"));
    list.open(QIODevice::WriteOnly | QIODevice::Truncate);
    int failures = 0;
    int number = 0;
    for (const TourStep &step : steps) {
        ++number;
        bool ok = step.action();
        if (ok) {
            runFrames(20, step.reached);
            ok = step.reached();
        }
        runFrames(step.settleSeconds);
        const QString picture = QStringLiteral("%1-%2.png").arg(number, 2, 10, QLatin1Char('0')).arg(
            QString(step.name).replace(QLatin1Char(' '), QLatin1Char('-')));
        runtime.window().grabWindow().save(folder + QLatin1Char('/') + picture);
        const QString line = QStringLiteral("%1. %2: %3 (%4, screen %5)")
                                 .arg(number)
                                 .arg(step.name, ok ? QStringLiteral("ok") : QStringLiteral("FAILED"), picture,
                                      Screens::instance().activeScreenName());
        list.write(line.toUtf8() + '\n');
        list.flush();
        Log::write(QStringLiteral("Tour step ") + line);
        failures += ok ? 0 : 1;
    }
    Reachability::setOverride(std::nullopt);
    return failures == 0 ? 0 : 1;
}

} // namespace tvx
