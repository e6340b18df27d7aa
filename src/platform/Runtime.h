#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

class QQmlEngine;
class QQuickWindow;
class QQuickItem;

namespace tvx {

struct RuntimeOptions
{
    QString configFile; // --config, else TERVOXA_CONFIG
    QString dataDir;    // --data-dir
    QString prefsFile;  // --prefs
    QString logFile;    // --log
    bool offline = false;
    bool realTime = true; // drive frames from a timer at display rate
};

// The running app's engine: settings, stores, the QML engine, a portrait
// window of phone proportions that shows the open screens, and the frame timer.
class Runtime
{
public:
    explicit Runtime(const RuntimeOptions &options);
    ~Runtime();
    Runtime(const Runtime &) = delete;
    Runtime &operator=(const Runtime &) = delete;

    QQmlEngine &engine();
    QQuickWindow &window();
    QQuickItem *container();
    // Shows the window. The next frame tick comes a frame interval later, so
    // that the window's first frame is drawn before it.
    void show();

    // Loads every QML file of the module with its controllers bound; the
    // errors found (QML errors and missing UI objects), empty when all is well.
    QStringList selfTest();

    static QSize phoneSize() { return {400, 820}; }

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace tvx
