/*
 * Turns the command line into an Options value and later picks the fault switches that apply to a
 * request. parseOptions walks the arguments once and stops at the first bad one with a reason;
 * splitRoute and parseInt check the values it meets. Faults are kept in the order given and are
 * not merged, so faultsFor can return several for one request, in that same order.
 */
#include "Options.h"

namespace tvxdemo {

namespace {

// Route prefixes are checked against this list and usageText prints it, so a name added here is
// accepted and documented at once. The comparison is exact, including case.
const QStringList &hostNames()
{
    static const QStringList names = {
        QStringLiteral("ProductApiHost"),   QStringLiteral("ContentHost"),
        QStringLiteral("ProductMediaHost"), QStringLiteral("GalleryMediaHost"),
        QStringLiteral("DistributorApiHost"), QStringLiteral("SearchHost"),
        QStringLiteral("DeskApiHost")};
    return names;
}

// "[Host:]/path" into host and path; false when the route is not a path.
bool splitRoute(const QString &text, Fault *fault)
{
    QString route = text;
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon > 0 && !text.startsWith(QLatin1Char('/'))) {
        const QString host = text.left(colon);
        if (!hostNames().contains(host))
            return false;
        fault->host = host;
        route = text.mid(colon + 1);
    }
    if (!route.startsWith(QLatin1Char('/')))
        return false;
    fault->route = route;
    return true;
}

// Both bounds are inclusive. `out` is written only on success, so a refused value leaves the
// caller's default in place.
bool parseInt(const QString &text, int min, int max, int *out)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < min || v > max)
        return false;
    *out = v;
    return true;
}

} // namespace

std::optional<Options> parseOptions(const QStringList &args, QString *error)
{
    Options o;
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return std::optional<Options>();
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            // Parsing goes on after the help switch, so a bad argument behind it still makes the
            // whole call fail.
            o.help = true;
            continue;
        }
        static const QStringList valued = {"--port-base", "--write-config", "--content-dir",
                                           "--fail", "--delay", "--drop"};
        if (!valued.contains(a))
            return fail(QStringLiteral("unknown argument: %1").arg(a));
        if (i + 1 >= args.size())
            return fail(QStringLiteral("%1 needs a value").arg(a));
        const QString v = args[++i];
        if (a == QLatin1String("--port-base")) {
            // Seven consecutive ports must fit below 65536.
            if (!parseInt(v, 1024, 65535 - 6, &o.portBase))
                return fail(QStringLiteral("--port-base must be a number from 1024 to 65529"));
        } else if (a == QLatin1String("--write-config")) {
            o.writeConfig = v;
        } else if (a == QLatin1String("--content-dir")) {
            o.contentDir = v;
        } else if (a == QLatin1String("--drop")) {
            Fault f;
            f.kind = Fault::Drop;
            if (!splitRoute(v, &f))
                return fail(QStringLiteral("--drop needs [HOST:]/path, got %1").arg(v));
            o.faults.append(f);
        } else {
            // Splits at the last equals sign, so the route may hold one itself: "/a=b=503" gives
            // route "/a=b" and value 503.
            const qsizetype eq = v.lastIndexOf(QLatin1Char('='));
            Fault f;
            f.kind = a == QLatin1String("--fail") ? Fault::Fail : Fault::Delay;
            if (eq <= 0 || !splitRoute(v.left(eq), &f))
                return fail(QStringLiteral("%1 needs [HOST:]/path=VALUE, got %2").arg(a, v));
            const bool ok = f.kind == Fault::Fail ? parseInt(v.mid(eq + 1), 100, 599, &f.value)
                                                  : parseInt(v.mid(eq + 1), 0, 600000, &f.value);
            if (!ok)
                return fail(f.kind == Fault::Fail
                                ? QStringLiteral("--fail status must be 100 to 599")
                                : QStringLiteral("--delay must be 0 to 600000 milliseconds"));
            o.faults.append(f);
        }
    }
    return o;
}

QString usageText()
{
    return QStringLiteral(
        "usage: tervoxa-demo-services [--port-base N] [--write-config FILE] [--content-dir DIR]\n"
        "                             [--fail ROUTE=STATUS] [--delay ROUTE=MS] [--drop ROUTE]\n"
        "ROUTE is a request path such as /api/ or /wp-json/wp/v2/media, optionally\n"
        "prefixed by a host name (GalleryMediaHost:/wp-json/wp/v2/media); a trailing *\n"
        "matches every path that starts with the text before it. Hosts: %1.\n")
        .arg(hostNames().join(QStringLiteral(", ")));
}

QList<Fault> faultsFor(const QList<Fault> &faults, const QString &host, const QString &path)
{
    QList<Fault> out;
    for (const Fault &f : faults) {
        if (!f.host.isEmpty() && f.host != host)
            continue;
        const bool match = f.route.endsWith(QLatin1Char('*'))
                               ? path.startsWith(f.route.left(f.route.size() - 1))
                               : path == f.route;
        if (match)
            out.append(f);
    }
    return out;
}

} // namespace tvxdemo
