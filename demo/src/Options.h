#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tvxdemo {

// One fault switch from the command line. `host` is empty when the switch
// applies to the route on every host; `route` ending in "*" matches by prefix.
struct Fault
{
    enum Kind { Fail, Delay, Drop };
    Kind kind = Fail;
    QString host;
    QString route;
    int value = 0; // status for Fail, milliseconds for Delay
};

struct Options
{
    int portBase = 0; // 0: pick a free range
    QString writeConfig;
    QString contentDir;
    QList<Fault> faults;
    bool help = false;
};

// Parses the arguments after the program name. On a bad argument gives no
// value and puts a one-line reason in `error`.
std::optional<Options> parseOptions(const QStringList &args, QString *error);

QString usageText();

// The faults that apply to a request for `path` on the host named `host`.
QList<Fault> faultsFor(const QList<Fault> &faults, const QString &host, const QString &path);

} // namespace tvxdemo
