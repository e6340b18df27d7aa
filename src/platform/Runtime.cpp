#include "Runtime.h"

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
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

namespace tvx {

struct Runtime::Impl
{
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QTimer> timer;
};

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

    if (options.realTime) {
        // Frames at display rate while anything needs them; idle otherwise,
        // until a task, an update, a request or a screen change wakes the loop.
        d->timer = std::make_unique<QTimer>();
        d->timer->setTimerType(Qt::PreciseTimer);
        d->timer->setInterval(16);
        QTimer *timer = d->timer.get();
        QObject::connect(timer, &QTimer::timeout, [timer] {
            FrameLoop &loop = FrameLoop::instance();
            loop.tick();
            if (!loop.wantsFrames())
                timer->stop();
        });
        FrameLoop::instance().setWakeHook([timer] {
            if (timer->isActive())
                return;
            FrameLoop::instance().restartClock();
            timer->start();
        });
        timer->start();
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
    d->engine.reset();
}

QQmlEngine &Runtime::engine() { return *d->engine; }
QQuickWindow &Runtime::window() { return *d->window; }
QQuickItem *Runtime::container() { return d->window->contentItem(); }

void Runtime::show()
{
    d->window->show();
    // Making the first screen may have taken longer than a frame interval:
    // its due tick would open the next screen before this one is ever drawn.
    if (d->timer && d->timer->isActive())
        d->timer->start();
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
