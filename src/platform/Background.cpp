#include "Background.h"

#include "FrameLoop.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace tvx {

namespace {
QThreadPool &pool()
{
    // Its own pool: blocking requests may hold a worker for the whole time-out,
    // and Qt's shared pool has only as many threads as cores.
    static QThreadPool *p = [] {
        auto *pool = new QThreadPool;
        pool->setMaxThreadCount(8);
        return pool;
    }();
    return *p;
}
} // namespace

namespace detail {
void runOnWorker(std::function<void()> job) { pool().start(std::move(job)); }

void wakeFrameLoop()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] { FrameLoop::instance().wakeNow(); }, Qt::QueuedConnection);
}
} // namespace detail

bool waitForBackgroundWork(int msecs) { return pool().waitForDone(msecs); }

} // namespace tvx
