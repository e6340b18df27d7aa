// tervoxa-demo-services: serves every outside service of the app on loopback
// ports, writes the settings file that points the app at them, prints "ready".
#include "Services.h"

#include <QGuiApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char **argv)
{
    // Pictures are drawn with fonts, which need a GUI application; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QString error;
    const auto options = tvxdemo::parseOptions(app.arguments().mid(1), &error);
    if (!options) {
        std::fprintf(stderr, "%s\n%s", qPrintable(error), qPrintable(tvxdemo::usageText()));
        return 2;
    }
    if (options->help) {
        std::fputs(qPrintable(tvxdemo::usageText()), stdout);
        return 0;
    }

    // Block the stop signals in every thread; the main thread waits for them below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    tvxdemo::DemoServices services;
    if (!services.start(*options, &error)) {
        std::fprintf(stderr, "tervoxa-demo-services: %s\n", qPrintable(error));
        return 1;
    }
    // The settings file holds this run's keys, so by default it stays beside the content, out of the work tree.
    const QString config = options->writeConfig.isEmpty()
                               ? (options->contentDir.isEmpty() ? tvxdemo::defaultContentDir() : options->contentDir)
                                     + QStringLiteral("/demo.ini")
                               : options->writeConfig;
    if (!services.settings().writeIni(config, &error)) {
        std::fprintf(stderr, "tervoxa-demo-services: cannot write %s: %s\n", qPrintable(config), qPrintable(error));
        return 1;
    }
    std::fprintf(stderr, "demo services on 127.0.0.1 ports %d-%d, settings in %s\n", services.settings().ports[0],
                 services.settings().ports[tvxdemo::HostCount - 1], qPrintable(config));
    std::fputs("ready\n", stdout);
    std::fflush(stdout);

    int sig = 0;
    sigwait(&stopSignals, &sig);
    services.stop();
    return 0;
}
