#include "Runtime.h"

#include "BackKeys.h"
#include "Background.h"
#include "Controller.h"
#include "DataFolder.h"
#include "FrameLoop.h"
#include "Http.h"
#include "Log.h"
#include "PreferenceStore.h"
#include "Reachability.h"
#include "Screens.h"
#include "Settings.h"
#include "SpriteProvider.h"

#include <QDir>
#include <QElapsedTimer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tvx {

struct Runtime::Impl
{
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<BackKeys> backKeys;
    std::unique_ptr<QTimer> timer;
    QElapsedTimer beat; // since the last frame began
};

namespace {
constexpr int kFrameMs = 16; // the display's beat
} // namespace

Runtime::Runtime(const RuntimeOptions &options) : d(std::make_unique<Impl>())
{
    if (!options.logFile.isEmpty() && !Log::setFile(options.logFile))
        Log::write(QStringLiteral("Cannot open the log file ") + options.logFile);
    const QString config = !options.configFile.isEmpty() ? options.configFile : qEnvironmentVariable("TERVOXA_CONFIG");
    Settings::instance().load(config);
    if (!options.dataDir.isEmpty())
        DataFolder::setRoot(options.dataDir);
    PreferenceStore::instance().open(options.prefsFile);
    Reachability::setForcedOffline(options.offline);

    // The controls' style comes from :/qtquickcontrols2.conf, so that the
    // controls' library is loaded only by the first screen that has controls.
    d->engine = std::make_unique<QQmlEngine>();
    d->engine->addImportPath(QStringLiteral("qrc:/"));
    d->engine->addImageProvider(QStringLiteral("sprites"), new SpriteProvider);

    d->window = std::make_unique<QQuickWindow>();
    d->window->setTitle(QStringLiteral("Tervoxa"));
    d->window->resize(phoneSize());
    d->window->setColor(Qt::white);
    Screens::instance().setup(d->engine.get(), d->window->contentItem());
    d->backKeys = std::make_unique<BackKeys>();
    d->window->installEventFilter(d->backKeys.get());

    if (options.realTime) {
        // Frames at display rate while anything needs them; idle otherwise,
        // until a task, an update, a request or a screen change wakes the loop.
        // A frame comes at once when a request or a worker has ended or a
        // screen change is asked for, and early when a wait for time ends
        // before the next beat: those resume in the frame they are ready in.
        d->timer = std::make_unique<QTimer>();
        d->timer->setTimerType(Qt::PreciseTimer);
        d->timer->setSingleShot(true);
        QTimer *timer = d->timer.get();
        QElapsedTimer *beat = &d->beat;
        QObject::connect(timer, &QTimer::timeout, [timer, beat] {
            FrameLoop &loop = FrameLoop::instance();
            beat->start();
            loop.tick();
            if (!loop.wantsFrames())
                return; // idle until woken
            int ms = std::max(0, kFrameMs - int(beat->elapsed()));
            if (loop.wantsFrameNow())
                ms = 0;
            else if (const double left = loop.secondsToNextTimedWait(); left >= 0)
                ms = std::min(ms, std::max(1, int(std::ceil(left * 1000))));
            timer->start(ms);
        });
        FrameLoop::instance().setWakeHook([timer] {
            FrameLoop &loop = FrameLoop::instance();
            if (loop.inFrame())
                return; // the frame's end plans the next one
            if (!timer->isActive())
                loop.restartClock();
            if (loop.wantsFrameNow())
                timer->start(0);
            else if (!timer->isActive())
                timer->start(kFrameMs);
        });
        timer->start(kFrameMs);
    }
}

Runtime::~Runtime()
{
    if (d->timer) {
        d->timer->stop();
        FrameLoop::instance().setWakeHook({});
    }
    waitForBackgroundWork();
    FrameLoop::instance().reset();
    Screens::instance().teardown();
    Http::cancelAll();
    d->window.reset();
    d->backKeys.reset();
    d->engine.reset();
}

QQmlEngine &Runtime::engine() { return *d->engine; }
QQuickWindow &Runtime::window() { return *d->window; }
QQuickItem *Runtime::container() { return d->window->contentItem(); }

void Runtime::show()
{
    d->window->show();
    // The screen made before may have asked for a frame at once: it would
    // open the next screen before this one is ever drawn. A beat is time
    // enough to draw the first frame.
    if (d->timer && d->timer->isActive())
        d->timer->start(kFrameMs);
}

QStringList Runtime::selfTest()
{
    QStringList problems;
    Controller::clearBindingErrors();
    QStringList files = Screens::instance().qmlFiles();
    files.sort();
    for (const QString &url : files) {
        QStringList errors;
        QObject *item = Screens::instance().createObject(url, container(), &errors);
        for (const QString &e : std::as_const(errors))
            problems.append(url + QStringLiteral(": ") + e);
        for (const QString &e : Controller::bindingErrors())
            problems.append(url + QStringLiteral(": ") + e);
        Controller::clearBindingErrors();
        delete item;
    }
    return problems;
}

} // namespace tvx
