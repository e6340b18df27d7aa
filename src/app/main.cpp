/*
 * Starts the app in one of three modes chosen on the command line: a self-test that loads the
 * layouts and exits, a screenshot tour, or the normal windowed run. All three share the same
 * option parsing and the same Runtime, which is built before the modes part. The first two return
 * from main without reaching app.exec(), and just the normal run opens the start screen here and
 * shows the window.
 */
#include "FrameLoop.h"
#include "Library.h"
#include "Log.h"
#include "Runtime.h"
#include "Screens.h"
#include "Tour.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

// A statically linked QML plugin is not referenced by other code, so without this line the linker
// could drop it and its types would not be registered.
Q_IMPORT_QML_PLUGIN(TervoxaPlugin)

int main(int argc, char *argv[])
{
    // Screenshots offscreen need the software renderer.
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--tour") == 0 || qstrcmp(argv[i], "--self-test") == 0)
            QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // The graphics API has to be chosen before a window is created, while the parser runs only
    // once the application object exists. That is why the arguments are scanned by hand above.
    QGuiApplication app(argc, argv);
    // Qt derives default settings and data locations from these two names, so they are set before
    // Runtime is built.
    QGuiApplication::setApplicationName(QStringLiteral("Tervoxa"));
    QGuiApplication::setOrganizationName(QStringLiteral("Tervoxa"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The Tervoxa companion app"));
    parser.addHelpOption();
    const QCommandLineOption config(QStringLiteral("config"), QStringLiteral("Settings file over the defaults."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption dataDir(QStringLiteral("data-dir"), QStringLiteral("Data folder."), QStringLiteral("DIR"));
    const QCommandLineOption prefs(QStringLiteral("prefs"), QStringLiteral("Preference store file."),
                                   QStringLiteral("FILE"));
    const QCommandLineOption log(QStringLiteral("log"), QStringLiteral("Copy of the debug log."), QStringLiteral("FILE"));
    const QCommandLineOption offline(QStringLiteral("offline"), QStringLiteral("Treat the network as unreachable."));
    const QCommandLineOption selfTest(QStringLiteral("self-test"),
                                      QStringLiteral("Load every screen and item layout, then exit."));
    const QCommandLineOption tour(QStringLiteral("tour"),
                                  QStringLiteral("Walk through the screens and save a screenshot of each step."),
                                  QStringLiteral("DIR"));
    const QCommandLineOption quitAfterFirstFrame(QStringLiteral("quit-after-first-frame"),
                                                 QStringLiteral("Exit once the first screen's first frame is drawn."));
    parser.addOptions({config, dataDir, prefs, log, offline, selfTest, tour, quitAfterFirstFrame});
    // Prints a message and ends the process itself for --help or an unknown option, so the code
    // below sees valid arguments.
    parser.process(app);

    tvx::RuntimeOptions options;
    // An option that was not given yields an empty string here.
    options.configFile = parser.value(config);
    options.dataDir = parser.value(dataDir);
    options.prefsFile = parser.value(prefs);
    options.logFile = parser.value(log);
    options.offline = parser.isSet(offline);
    // Off for the self-test and the tour. The tour steps advance frames themselves in fixed steps
    // of 1/60 second.
    options.realTime = !parser.isSet(selfTest) && !parser.isSet(tour);
    // Lives on main's stack, so it outlasts the event loop and is destroyed before `app`.
    tvx::Runtime runtime(options);
    // Back never returns to the first screen or the start-up screen.
    tvx::Screens::instance().setPassedOver({QStringLiteral("AppStart"), QStringLiteral("LoginScreen")});

    if (parser.isSet(selfTest)) {
        const QStringList problems = runtime.selfTest();
        for (const QString &p : problems)
            std::fprintf(stderr, "%s\n", qPrintable(p));
        std::fprintf(stderr, "Self-test: %d layouts, %d problems\n",
                     int(tvx::Screens::instance().qmlFiles().size()), int(problems.size()));
        // The exit code lets a script tell the outcome: 0 with no problems, 1 with one or more,
        // however many were printed.
        return problems.isEmpty() ? 0 : 1;
    }

    if (parser.isSet(tour))
        return tvx::runTour(runtime, parser.value(tour));

    // The first screen is made now, not at the first tick of the frame timer.
    tvx::Screens::instance().open(QStringLiteral("AppStart"));
    // Run once by hand after the open request and before the window is shown, so the window
    // doesn't come up empty.
    tvx::FrameLoop::instance().tick();
    // Connected before show() so that the first frame can't be missed. The signal may come from
    // the render thread; queuing the call makes quit run on the application's thread, inside
    // exec().
    if (parser.isSet(quitAfterFirstFrame))
        QObject::connect(&runtime.window(), &QQuickWindow::frameSwapped, &app, &QCoreApplication::quit,
                         Qt::QueuedConnection);
    runtime.show();
    // Saved documents not yet in the search index are read once the first
    // screen is up, at the lowest priority.
    QTimer::singleShot(500, &app, [] { tvx::Library::instance(); });
    return app.exec();
}
