#pragma once

// What the picture benchmarks share: the demo services in their own process,
// the first frame drawn after a moment, running the app's event loop until a
// condition holds, and a plain parallel fetch of the same pictures to time
// the app against.

#include "ImageCache.h"
#include "Runtime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QQuickWindow>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <signal.h>
#include <sys/prctl.h>

#ifndef TERVOXA_DEMO_SERVICES
#error "TERVOXA_DEMO_SERVICES names the demo services' executable"
#endif

namespace picturebench {

using SteadyClock = std::chrono::steady_clock;

inline double msBetween(SteadyClock::time_point a, SteadyClock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The demo services as their own process, on free loopback ports.
class Services
{
public:
    bool start(const QString &dir)
    {
        m_ini = dir + QStringLiteral("/demo.ini");
        m_process.setProgram(QStringLiteral(TERVOXA_DEMO_SERVICES));
        m_process.setArguments({QStringLiteral("--write-config"), m_ini, QStringLiteral("--content-dir"),
                                dir + QStringLiteral("/content")});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        // Gone with the benchmark, however it ends.
        m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return false;
        QElapsedTimer waited;
        waited.start();
        while (QFileInfo(m_ini).size() == 0 && waited.elapsed() < 60000 && m_process.state() == QProcess::Running)
            m_process.waitForFinished(50);
        return QFileInfo(m_ini).size() > 0;
    }
    ~Services()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    QString ini() const { return m_ini; }

private:
    QProcess m_process;
    QString m_ini;
};

// The first frame the window draws after `arm()`: one whose scene-graph sync
// began after the call, so that it holds what the items showed then.
class DrawnFrames
{
public:
    explicit DrawnFrames(QQuickWindow &window)
    {
        QObject::connect(
            &window, &QQuickWindow::beforeSynchronizing, &window,
            [this] {
                if (m_armed.load())
                    m_syncing.store(true);
            },
            Qt::DirectConnection);
        QObject::connect(
            &window, &QQuickWindow::frameSwapped, &window,
            [this] {
                if (m_syncing.load() && !m_drawn.load()) {
                    m_at = SteadyClock::now();
                    m_drawn.store(true);
                }
            },
            Qt::DirectConnection);
    }
    void disarm()
    {
        m_armed = false;
        m_syncing = false;
        m_drawn = false;
    }
    void arm() { m_armed = true; }
    bool drawn() const { return m_drawn.load(); }
    SteadyClock::time_point at() const { return m_at; }

private:
    std::atomic<bool> m_armed{false};
    std::atomic<bool> m_syncing{false};
    std::atomic<bool> m_drawn{false};
    SteadyClock::time_point m_at;
};

// Runs the event loop (the app's frame timer, sockets, workers) until `done`
// holds or `ms` have passed.
template <class Done>
bool runUntil(Done done, int ms)
{
    QElapsedTimer waited;
    waited.start();
    QTimer watchdog; // wakes the loop now and then so that the limit is seen
    watchdog.start(200);
    while (!done()) {
        if (waited.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// A plain parallel fetch: every lookup at once, each picture as soon as its
// lookup answered, all on one multi handle kept from run to run (as the app
// keeps its connections).
class PlainFetch
{
public:
    PlainFetch() { m_multi = curl_multi_init(); }
    ~PlainFetch() { curl_multi_cleanup(m_multi); }

    struct Target
    {
        QString lookup;
        QString member; // the member of the lookup's answer that gives the picture's address
        // Or, where the answer lists several pictures: their addresses.
        std::function<QStringList(const QByteArray &answer)> addresses = {};
    };

    // Milliseconds until every picture body was read (and decoded when asked);
    // `pictures` counts them.
    // negative when a fetch failed. Fresh connections: a multi handle of its
    // own, so that every request connects anew.
    double run(const std::vector<Target> &targets, bool decode, bool freshConnections = false, int *pictures = nullptr)
    {
        CURLM *multi = freshConnections ? curl_multi_init() : m_multi;
        struct Job
        {
            CURL *easy = nullptr;
            QByteArray url;
            QByteArray body;
            int target = 0;
            bool picture = false;
        };
        std::vector<std::unique_ptr<Job>> jobs;
        auto add = [&](const QString &url, int target, bool picture) {
            auto job = std::make_unique<Job>();
            job->url = url.toUtf8();
            job->target = target;
            job->picture = picture;
            job->easy = curl_easy_init();
            curl_easy_setopt(job->easy, CURLOPT_URL, job->url.constData());
            curl_easy_setopt(job->easy, CURLOPT_WRITEFUNCTION, &PlainFetch::onBody);
            curl_easy_setopt(job->easy, CURLOPT_WRITEDATA, &job->body);
            curl_easy_setopt(job->easy, CURLOPT_PRIVATE, job.get());
            curl_multi_add_handle(multi, job->easy);
            jobs.push_back(std::move(job));
        };
        const auto t0 = SteadyClock::now();
        for (int i = 0; i < int(targets.size()); ++i)
            add(targets[size_t(i)].lookup, i, false);
        int picturesLeft = int(targets.size());
        bool failed = false;
        while (picturesLeft > 0 && !failed) {
            int running = 0;
            curl_multi_perform(multi, &running);
            int queued = 0;
            while (CURLMsg *msg = curl_multi_info_read(multi, &queued)) {
                if (msg->msg != CURLMSG_DONE)
                    continue;
                Job *job = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &job);
                long status = 0;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &status);
                if (msg->data.result != CURLE_OK || status != 200) {
                    failed = true;
                    break;
                }
                if (!job->picture) {
                    const Target &target = targets[size_t(job->target)];
                    const QStringList addresses =
                        target.addresses ? target.addresses(job->body)
                                         : QStringList{tvx::ImageCache::imageAddress(QString::fromUtf8(job->body), target.member)};
                    if (addresses.isEmpty() || addresses.contains(QString())) {
                        failed = true;
                        break;
                    }
                    picturesLeft += int(addresses.size()) - 1;
                    for (const QString &address : addresses)
                        add(address, job->target, true);
                } else {
                    if (decode && QImage::fromData(job->body).isNull())
                        failed = true;
                    --picturesLeft;
                }
            }
            if (picturesLeft > 0 && !failed)
                curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        const double ms = msBetween(t0, SteadyClock::now());
        if (pictures)
            *pictures = int(std::count_if(jobs.begin(), jobs.end(), [](const auto &job) { return job->picture; }));
        for (auto &job : jobs) {
            curl_multi_remove_handle(multi, job->easy);
            curl_easy_cleanup(job->easy);
        }
        if (freshConnections)
            curl_multi_cleanup(multi);
        return failed ? -1 : ms;
    }

private:
    static size_t onBody(char *data, size_t size, size_t count, void *body)
    {
        static_cast<QByteArray *>(body)->append(data, qsizetype(size * count));
        return size * count;
    }
    CURLM *m_multi = nullptr;
};

// The app against the demo services, both in a folder of their own that goes
// with it, its window shown.
struct AppUnderTest
{
    QTemporaryDir dir;
    Services services;
    tvx::RuntimeOptions options;
    std::unique_ptr<tvx::Runtime> runtime;

    bool start()
    {
        if (!services.start(dir.path())) {
            std::fprintf(stderr, "the demo services did not start\n");
            return false;
        }
        options.configFile = services.ini();
        options.dataDir = dir.filePath(QStringLiteral("data"));
        options.prefsFile = dir.filePath(QStringLiteral("prefs.ini"));
        runtime = std::make_unique<tvx::Runtime>(options);
        runtime->window().show();
        return true;
    }
    QQuickWindow &window() { return runtime->window(); }
};

} // namespace picturebench
