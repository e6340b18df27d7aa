#pragma once

#include "Content.h"
#include "DemoSettings.h"
#include "HelpDesk.h"
#include "Options.h"

#include <QString>

#include <memory>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace tvxdemo {

// All demo services: one HTTP server per host setting, each on its own
// loopback port and thread.
class DemoServices
{
public:
    DemoServices();
    ~DemoServices();

    // Binds the ports, loads the content, writes the content dir and starts
    // serving. Writes nothing to the settings file; see DemoSettings::writeIni.
    bool start(const Options &options, QString *error);
    void stop();

    const DemoSettings &settings() const { return m_settings; }
    const Content &content() const { return m_content; }
    HelpDesk &helpDesk() { return *m_desk; }

private:
    bool bindPorts(int portBase, QString *error);
    void addRoutes();

    Options m_options;
    DemoSettings m_settings;
    Content m_content;
    std::unique_ptr<HelpDesk> m_desk;
    std::vector<std::unique_ptr<httplib::Server>> m_servers;
    std::vector<std::thread> m_threads;
};

// Where the content goes when no --content-dir is given.
QString defaultContentDir();

} // namespace tvxdemo
