/*
 * Runs one loopback HTTP server for each demo host and answers its requests from loaded content,
 * generated files and the help desk. start binds the ports, loads the content, writes the files,
 * seeds the desk and adds the routes, and only then lets each server listen on a thread of its
 * own. addRoutes wraps each handler so that fault switches act before or after it. Handlers run on
 * several worker threads and hold pointers to the content, settings and desk, so these must
 * outlive the servers' threads; stop joins those threads before it frees the servers.
 */
#include "Services.h"

#include "Assets.h"
#include "Crypto.h"
#include "Positions.h"
#include "ProductRevisions.h"

#include <httplib.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tvxdemo {

namespace {

using httplib::Request;
using httplib::Response;
using RouteHandler = std::function<void(const Request &, Response &)>;

const char *const JsonType = "application/json; charset=UTF-8";

QString q(const std::string &s)
{
    return QString::fromStdString(s);
}

// A missing parameter reads as an empty string, so callers with a default for absence ask
// has_param first.
QString param(const Request &req, const char *name)
{
    return req.has_param(name) ? q(req.get_param_value(name)) : QString();
}

void sendJson(Response &res, const QJsonDocument &doc, int status = 200)
{
    res.status = status;
    res.set_content(doc.toJson(QJsonDocument::Compact).toStdString(), JsonType);
}

void sendJson(Response &res, const QJsonObject &o, int status = 200)
{
    sendJson(res, QJsonDocument(o), status);
}

void sendJson(Response &res, const QJsonArray &a, int status = 200)
{
    sendJson(res, QJsonDocument(a), status);
}

void sendText(Response &res, int status, const QByteArray &body, const char *type = "text/plain; charset=UTF-8")
{
    res.status = status;
    res.set_content(body.toStdString(), type);
}

// Keeps only the named members; "a.b" keeps member b of object a, as the media site's _fields does.
QJsonObject pickFields(const QJsonObject &o, const QStringList &fields)
{
    QJsonObject out;
    QHash<QString, QStringList> nested;
    for (const QString &f : fields) {
        const qsizetype dot = f.indexOf(QLatin1Char('.'));
        if (dot < 0) {
            if (o.contains(f))
                out.insert(f, o.value(f));
        } else {
            // Gathers the parts under their object, so "title.rendered,title.raw" gives one title
            // with both members. What follows the first dot goes through pickFields again, so
            // deeper paths work too.
            nested[f.left(dot)].append(f.mid(dot + 1));
        }
    }
    for (auto it = nested.begin(); it != nested.end(); ++it) {
        // A field asked for whole wins over its parts: "title,title.rendered" keeps the full
        // title. A parent that is missing or not an object is left out.
        if (out.contains(it.key()) || !o.value(it.key()).isObject())
            continue;
        out.insert(it.key(), pickFields(o.value(it.key()).toObject(), it.value()));
    }
    return out;
}

// The last suffix decides, in any letter case, so "A.PDF" is a PDF. An unknown suffix is sent as
// plain bytes.
QString contentType(const QString &path)
{
    static const QHash<QString, QString> types = {{"pdf", "application/pdf"}, {"jpg", "image/jpeg"},
                                                  {"jpeg", "image/jpeg"},     {"png", "image/png"},
                                                  {"mp4", "video/mp4"},       {"txt", "text/plain; charset=UTF-8"}};
    return types.value(QFileInfo(path).suffix().toLower(), QStringLiteral("application/octet-stream"));
}

// Serves a file of the content dir. Every segment of the path is checked and
// the resolved file must stay inside `root`, so no request reaches other files.
void serveFile(const QString &root, const Request &req, Response &res)
{
    // The server has decoded the path once already; decoding again would read another name than was asked for.
    const QStringList segments = q(req.path).split(QLatin1Char('/')).mid(1);
    // mid(1) has dropped the empty part before the leading slash, so an empty segment here means a
    // double or a trailing slash.
    for (const QString &s : segments) {
        if (s.isEmpty() || s == QLatin1String(".") || s == QLatin1String("..") || s.contains(QLatin1Char('\\'))
            || s.contains(QChar(0))) {
            sendText(res, 404, "Not found\n");
            return;
        }
    }
    // canonicalFilePath resolves links and is empty for a file that does not exist. The slash
    // added to the root in the test below matters: without it, root "/tmp/demo" would also accept
    // "/tmp/demo-old/x".
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    const QFileInfo info(root + QLatin1Char('/') + segments.join(QLatin1Char('/')));
    const QString file = info.canonicalFilePath();
    // Names ending in .stamp get the same 404 as a missing file, although they may lie in the
    // folder.
    if (canonicalRoot.isEmpty() || file.isEmpty() || !file.startsWith(canonicalRoot + QLatin1Char('/'))
        || !info.isFile() || file.endsWith(QLatin1String(".stamp"))) {
        sendText(res, 404, "Not found\n");
        return;
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        sendText(res, 404, "Not found\n");
        return;
    }
    // Status left unset: the server then answers a Range request with 206, as video players expect.
    res.set_content(f.readAll().toStdString(), contentType(file).toStdString());
}

// The media site's list answers: paging, ordering and _fields as WordPress does them.
void sendWpList(QJsonArray entries, const Request &req, Response &res)
{
    // Only writes the error answer; the callers return with it, so that the list is not sent as
    // well.
    auto invalid = [&res](const char *name) {
        sendJson(res,
                 QJsonObject{{"code", "rest_invalid_param"},
                             {"message", QStringLiteral("Invalid parameter(s): %1").arg(QLatin1String(name))},
                             {"data", QJsonObject{{"status", 400}}}},
                 400);
    };
    // Starts as true because toInt runs only when the parameter is present; a default must pass
    // the checks below.
    bool ok = true;
    const int perPage = req.has_param("per_page") ? param(req, "per_page").toInt(&ok) : 10;
    if (!ok || perPage < 1 || perPage > 100)
        return invalid("per_page");
    const int page = req.has_param("page") ? param(req, "page").toInt(&ok) : 1;
    if (!ok || page < 1)
        return invalid("page");
    const QString orderBy = req.has_param("orderby") ? param(req, "orderby") : QStringLiteral("date");
    const QString order = req.has_param("order") ? param(req, "order") : QStringLiteral("desc");
    static const QStringList orderings = {"id", "date", "title", "slug"};
    if (!orderings.contains(orderBy))
        return invalid("orderby");
    if (order != QLatin1String("asc") && order != QLatin1String("desc"))
        return invalid("order");

    QList<QJsonObject> list;
    for (const QJsonValue &v : entries)
        list.append(v.toObject());
    // Ids compare as numbers and titles without regard to case. Dates compare as text, which is
    // time order only while they share one format that starts with the year.
    auto key = [&orderBy](const QJsonObject &o) -> QVariant {
        if (orderBy == QLatin1String("id"))
            return o["id"].toInt();
        if (orderBy == QLatin1String("title"))
            return o["title"]["rendered"].toString().toLower();
        return o[orderBy].toString();
    };
    // Entries with equal keys keep their incoming order in both directions, so repeated requests
    // for pages of the same entries neither repeat nor skip one.
    std::stable_sort(list.begin(), list.end(), [&](const QJsonObject &a, const QJsonObject &b) {
        const int c = QVariant::compare(key(a), key(b)) == QPartialOrdering::Less ? -1
                      : QVariant::compare(key(a), key(b)) == QPartialOrdering::Greater ? 1 : 0;
        return order == QLatin1String("asc") ? c < 0 : c > 0;
    });

    const qsizetype total = list.size();
    // Rounds up: 21 entries at 10 a page give (21 + 9) / 10 = 3 pages. No entries give 0 pages,
    // and page 1 is then still answered with an empty list.
    const qsizetype pages = (total + perPage - 1) / perPage;
    if (page > 1 && page > pages) {
        sendJson(res,
                 QJsonObject{{"code", "rest_post_invalid_page_number"},
                             {"message", "The page number requested is larger than the number of pages available."},
                             {"data", QJsonObject{{"status", 400}}}},
                 400);
        return;
    }
    const bool embed = req.has_param("_embed");
    const QStringList fields = param(req, "_fields").split(QLatin1Char(','), Qt::SkipEmptyParts);
    QJsonArray out;
    // Page 3 of 21 entries at 10 a page runs from index 20 up to, but not including, min(21, 30),
    // which is one entry.
    for (qsizetype i = qsizetype(page - 1) * perPage; i < qMin(total, qsizetype(page) * perPage); ++i) {
        QJsonObject o = list[i];
        // Removed before the fields are picked, so naming _embedded in _fields has no effect
        // without the _embed parameter.
        if (!embed)
            o.remove("_embedded");
        out.append(fields.isEmpty() ? o : pickFields(o, fields));
    }
    // Both headers describe the whole list, not this page, so a client can tell how many pages to
    // fetch.
    res.set_header("X-WP-Total", std::to_string(total));
    res.set_header("X-WP-TotalPages", std::to_string(pages));
    sendJson(res, out);
}

// Form fields of a URL-encoded body. A "+" stays a "+": the login values are
// Base64, which never holds a blank, so a client that left "+" unescaped
// still reaches us whole.
QHash<QString, QString> formFields(const std::string &body)
{
    QHash<QString, QString> out;
    const QList<QByteArray> pairs = QByteArray::fromStdString(body).split('&');
    for (const QByteArray &p : pairs) {
        const qsizetype eq = p.indexOf('=');
        // Drops "=b" and a bare "a" but keeps "a=" with an empty value. The split is at the first
        // equals sign, so Base64 padding stays in the value: "username=QQ==" gives "QQ==".
        if (eq <= 0)
            continue;
        // Name and value are decoded only after the split, so an encoded "&" or "=" does not act
        // as a separator. Of two pairs with the same name the later one counts.
        out.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(p.left(eq))),
                   QString::fromUtf8(QByteArray::fromPercentEncoding(p.mid(eq + 1))));
    }
    return out;
}

// Great-circle distance by the haversine formula on a sphere of radius 6371 km; the arguments are
// degrees. One degree of latitude comes to 6371 * pi / 180, about 111.2 km.
double distanceKm(double lat1, double lon1, double lat2, double lon2)
{
    const double rad = M_PI / 180.0;
    const double dLat = (lat2 - lat1) * rad;
    const double dLon = (lon2 - lon1) * rad;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2)
                     + std::cos(lat1 * rad) * std::cos(lat2 * rad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 6371.0 * 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a));
}

} // namespace

// The help desk's saved state lies in this folder as well, so with the default it lasts only as
// long as the system keeps its temporary files.
QString defaultContentDir()
{
    return QDir::tempPath() + QStringLiteral("/tervoxa-demo-content");
}

DemoServices::DemoServices() = default;

// A std::thread destroyed while still joinable ends the program, so the threads are joined here.
// This also works when start was not called or has failed.
DemoServices::~DemoServices()
{
    stop();
}

// On success m_servers holds one bound server per host, and server i has port base + i. `error`
// must not be null, as a failure writes to it unchecked.
bool DemoServices::bindPorts(int portBase, QString *error)
{
    // Without a port base, try random ranges until seven consecutive ports are free.
    const int attempts = portBase ? 1 : 40;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        // bounded(40000) gives 0 to 39999, so the base lies between 20000 and 59999 and the ports
        // above it stay below 65536.
        const int base = portBase ? portBase : 20000 + static_cast<int>(QRandomGenerator::global()->bounded(40000));
        // Each attempt starts from an empty list, so that the index of a server stays equal to its
        // host's number.
        m_servers.clear();
        bool all = true;
        for (int i = 0; i < HostCount && all; ++i) {
            auto server = std::make_unique<httplib::Server>();
            // SO_REUSEADDR only: the library's default SO_REUSEPORT would let a
            // second instance bind the same ports and silently share requests.
            server->set_socket_options([](socket_t sock) {
                int yes = 1;
                setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
            });
            // Small answers go out at once on reused connections, not after the
            // delayed-acknowledgement wait.
            server->set_tcp_nodelay(true);
            // Only loopback: nothing here is meant for other machines.
            all = server->bind_to_port("127.0.0.1", base + i);
            m_settings.ports[i] = base + i;
            m_servers.push_back(std::move(server));
        }
        if (all)
            return true;
    }
    m_servers.clear();
    *error = portBase ? QStringLiteral("ports %1 to %2 are not all free").arg(portBase).arg(portBase + HostCount - 1)
                      : QStringLiteral("found no free range of %1 ports").arg(HostCount);
    return false;
}

bool DemoServices::start(const Options &options, QString *error)
{
    m_options = options;
    if (m_options.contentDir.isEmpty())
        m_options.contentDir = defaultContentDir();
    // Must come before bindPorts, which writes the chosen ports into these settings; the content
    // is then loaded with the ports already known.
    m_settings = DemoSettings::generate();
    if (!bindPorts(options.portBase, error))
        return false;
    // No server listens yet at this point, so a failure only has to drop the servers; there are no
    // threads to join.
    if (!m_content.load(m_settings, error) || !generateAssets(m_content, m_options.contentDir, error)) {
        m_servers.clear();
        return false;
    }
    // An empty result does not stop the start; the services then run without a recorded position.
    m_settings.nmeaReplayFile = writePositionFix(m_options.contentDir);
    m_desk = std::make_unique<HelpDesk>(m_settings.authToken, m_settings.orgId, m_settings.departmentId);
    // Tickets survive a restart, so an app that registered earlier still finds its contact.
    m_desk->seed(m_content.helpDeskSeed(), m_options.contentDir + QStringLiteral("/helpdesk-state.json"));
    // Has to follow the creation of the desk, whose pointer the routes capture, and to come before
    // listening, so that no request meets a half-filled set of routes.
    addRoutes();
    for (auto &server : m_servers) {
        // The thread gets a plain pointer, which stays valid because stop joins the thread before
        // it clears m_servers.
        httplib::Server *s = server.get();
        // Enough workers for a screen full of thumbnails over kept-alive connections.
        s->new_task_queue = [] { return new httplib::ThreadPool(16); };
        s->set_keep_alive_timeout(2);
        s->set_payload_max_length(1024 * 1024);
        m_threads.emplace_back([s] { s->listen_after_bind(); });
    }
    for (auto &server : m_servers) {
        // Waits for up to 500 times 10 ms, about five seconds, per server, so a caller can send
        // requests as soon as start returns true.
        for (int i = 0; i < 500 && !server->is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!server->is_running()) {
            *error = QStringLiteral("a server did not start");
            stop();
            return false;
        }
    }
    return true;
}

// The order matters: stopping makes the listen calls return, joining waits for their threads, and
// only then are the servers freed that those threads use. A second call finds both lists empty and
// does nothing.
void DemoServices::stop()
{
    for (auto &server : m_servers)
        server->stop();
    for (auto &t : m_threads) {
        if (t.joinable())
            t.join();
    }
    m_threads.clear();
    m_servers.clear();
}

void DemoServices::addRoutes()
{
    // A copy that the wrapped handlers capture in turn, so serving a request does not read
    // m_options.
    const QList<Fault> faults = m_options.faults;
    // Every route goes through here, so the fault switches apply to all of them.
    auto route = [faults](httplib::Server &server, Host host, const char *method, const char *pattern,
                          RouteHandler handler) {
        const QString name = hostName(host);
        RouteHandler wrapped = [faults, name, handler](const Request &req, Response &res) {
            const QList<Fault> active = faultsFor(faults, name, q(req.path));
            bool drop = false;
            // Delays come first and add up: switches of 200 and 300 ms hold the request for 500
            // ms, also when a failure or a drop follows. The sleep occupies one worker thread of
            // that server.
            for (const Fault &f : active) {
                if (f.kind == Fault::Delay)
                    std::this_thread::sleep_for(std::chrono::milliseconds(f.value));
            }
            // The first failure in command-line order gives the answer. The real handler is then
            // not run, so the request changes no data, and a drop for the same route has no
            // effect.
            for (const Fault &f : active) {
                if (f.kind == Fault::Fail) {
                    sendJson(res, QJsonObject{{"message", "Failure switched on for this route"}, {"status", f.value}},
                             f.value);
                    return;
                }
                drop = drop || f.kind == Fault::Drop;
            }
            // The handler runs for a dropped request too, so a dropped POST has already taken
            // effect when the client sees the broken answer.
            handler(req, res);
            if (!drop)
                return;
            // Headers promise the whole body; half of it is sent, then the connection is closed.
            const std::string body = res.body.empty() ? std::string(" ") : res.body;
            const std::string type = res.has_header("Content-Type") ? res.get_header_value("Content-Type")
                                                                     : std::string("text/plain");
            // set_content_provider adds a Content-Type of its own, so the handler's header, read
            // just above, is removed to keep it from being sent twice.
            res.headers.erase("Content-Type");
            res.body.clear();
            // The library calls this after the handler has returned, hence the copy of the body.
            // For 100 bytes the header says 100, 50 are written and false ends the transfer. A
            // body of one byte, such as the blank used for an empty one, is announced but not
            // sent.
            res.set_content_provider(body.size(), type, [body](size_t offset, size_t, httplib::DataSink &sink) {
                if (offset == 0 && body.size() > 1)
                    sink.write(body.data(), body.size() / 2);
                return false;
            });
        };
        // A method name other than these four adds no route and reports nothing.
        const std::string m = method;
        if (m == "GET")
            server.Get(pattern, wrapped);
        else if (m == "POST")
            server.Post(pattern, wrapped);
        else if (m == "PUT")
            server.Put(pattern, wrapped);
        else if (m == "PATCH")
            server.Patch(pattern, wrapped);
    };
    // A Host's value is its index in m_servers and so also its offset from the first port.
    auto server = [this](Host h) -> httplib::Server & { return *m_servers[static_cast<size_t>(h)]; };
    const QString dir = m_options.contentDir;
    const Content *content = &m_content;
    const DemoSettings *settings = &m_settings;

    // Product API: feeds, documents, the site login.
    route(server(Host::ProductApi), Host::ProductApi, "GET", "/api/", [content](const Request &req, Response &res) {
        // desc_id wins when both parameters are given. An empty feed is answered as an empty JSON
        // list with status 200, so the client still gets valid JSON.
        if (req.has_param("desc_id")) {
            const QByteArray feed = content->productFeed(param(req, "desc_id"));
            sendText(res, 200, feed.isEmpty() ? QByteArray("[]") : feed, JsonType);
        } else if (req.has_param("prod")) {
            sendJson(res, content->documentSets(param(req, "prod")));
        } else {
            sendJson(res, QJsonObject{{"error", "desc_id or prod is required"}}, 400);
        }
    });
    // The result is one digit with status 200: "0" when the password fits, "1" when it does not
    // and "2" when no account has the address. Values that cannot be decrypted give 400 instead.
    route(server(Host::ProductApi), Host::ProductApi, "POST", "/login/", [content, settings](const Request &req, Response &res) {
        const QHash<QString, QString> form = formFields(req.body);
        const auto user = decryptLoginValue(form.value(QStringLiteral("username")), settings->key, settings->iv);
        const auto password = decryptLoginValue(form.value(QStringLiteral("password")), settings->key, settings->iv);
        if (!user || !password) {
            sendText(res, 400, "Bad request");
            return;
        }
        for (const SiteAccount &a : content->accounts()) {
            if (a.email.compare(user->trimmed(), Qt::CaseInsensitive) != 0)
                continue;
            // Derives as many bytes as the stored hash holds, with the account's own salt and
            // iteration count, so accounts may differ in all three. The password goes in as
            // Latin-1 bytes, and stored hashes must be made from the same encoding.
            const QByteArray hash = pbkdf2Sha256(password->toLatin1(), a.salt, a.iterations, static_cast<int>(a.hash.size()));
            sendText(res, 200, constantTimeEquals(hash, a.hash) ? "0" : "1");
            return;
        }
        sendText(res, 200, "2");
    });
    // One document is revised while the services run: its first download gets the earlier edition.
    route(server(Host::ProductApi), Host::ProductApi, "GET", ProductRevisions::route(), [dir](const Request &req, Response &res) {
        if (const auto earlier = ProductRevisions::takeEarlierEdition())
            sendText(res, 200, *earlier, "application/pdf");
        else
            serveFile(dir + QLatin1Char('/') + Folder::ProductApi, req, res);
    });
    // The revised document matches this pattern too. The server takes the first route that
    // matches, so this one must stay behind the route above, or the earlier edition would not be
    // served.
    route(server(Host::ProductApi), Host::ProductApi, "GET", R"(/docs/.+)", [dir](const Request &req, Response &res) {
        // The request path is kept whole below the host's folder: "/docs/a.pdf" is read from
        // docs/a.pdf inside it.
        serveFile(dir + QLatin1Char('/') + Folder::ProductApi, req, res);
    });

    // Content host: localization, contacts, case-study files and the web-site stand-in.
    route(server(Host::Content), Host::Content, "GET", "/Tervoxa_App/loc/loc.json", [content](const Request &, Response &res) {
        sendText(res, 200, content->locIndex(), JsonType);
    });
    route(server(Host::Content), Host::Content, "GET", R"(/Tervoxa_App/loc/txt/([^/]+))",
          [content](const Request &req, Response &res) {
              // An empty result counts as an unknown name, so a localization file without content
              // is answered with 404.
              const QByteArray file = content->locFile(q(req.matches[1]));
              if (file.isEmpty())
                  sendText(res, 404, "Not found\n");
              else
                  sendText(res, 200, file);
          });
    route(server(Host::Content), Host::Content, "GET", "/Tervoxa_App/Contact/contacts.json", [content](const Request &, Response &res) {
        sendText(res, 200, content->contacts(), JsonType);
    });
    route(server(Host::Content), Host::Content, "GET", R"(/Tervoxa_App/PAVO/.+)", [dir](const Request &req, Response &res) {
        serveFile(dir + QLatin1Char('/') + Folder::Content, req, res);
    });
    // A pattern has to match the entire path, so the first alternative stands for "/" alone and
    // the second for one segment under /guides/. Both get the same page.
    route(server(Host::Content), Host::Content, "GET", R"(/|/guides/[0-9A-Za-z-]+)", [content](const Request &, Response &res) {
        sendText(res, 200, content->websitePage(), "text/html; charset=UTF-8");
    });

    // Product media site.
    route(server(Host::ProductMedia), Host::ProductMedia, "GET", "/wp-json/wp/v2/product_image",
          [content](const Request &req, Response &res) {
              QJsonArray entries;
              // The images of several slugs are gathered into one list, which sendWpList then
              // sorts and pages as a whole. Without a slug the list is empty, not an error.
              for (const QString &slug : param(req, "slug").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                  for (const QJsonValue &v : content->productImages(slug))
                      entries.append(v);
              }
              sendWpList(entries, req, res);
          });
    route(server(Host::ProductMedia), Host::ProductMedia, "GET", "/wp-json/wp/v2/media",
          [content](const Request &req, Response &res) {
              QJsonArray entries;
              for (const QString &id : param(req, "parent").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                  bool ok = false;
                  const int parent = id.toInt(&ok);
                  // One parent that is not a number refuses the whole request, even when the
                  // others are good.
                  if (!ok) {
                      sendJson(res, QJsonObject{{"code", "rest_invalid_param"}, {"message", "Invalid parameter(s): parent"},
                                                {"data", QJsonObject{{"status", 400}}}}, 400);
                      return;
                  }
                  for (const QJsonValue &v : content->productMedia(parent))
                      entries.append(v);
              }
              sendWpList(entries, req, res);
          });
    route(server(Host::ProductMedia), Host::ProductMedia, "GET", R"(/wp-content/uploads/.+)", [dir](const Request &req, Response &res) {
        serveFile(dir + QLatin1Char('/') + Folder::ProductMedia, req, res);
    });

    // Gallery media site.
    route(server(Host::GalleryMedia), Host::GalleryMedia, "GET", "/wp-json/wp/v2/media", [content](const Request &req, Response &res) {
        sendWpList(content->galleryMedia(), req, res);
    });
    route(server(Host::GalleryMedia), Host::GalleryMedia, "GET", R"(/wp-content/uploads/.+)", [dir](const Request &req, Response &res) {
        serveFile(dir + QLatin1Char('/') + Folder::GalleryMedia, req, res);
    });

    // Distributor locator.
    route(server(Host::DistributorApi), Host::DistributorApi, "GET", "/api/geolocation/GetDistributors/json",
          [content](const Request &req, Response &res) {
              bool okLat = false;
              bool okLon = false;
              const double lat = param(req, "latitude").toDouble(&okLat);
              const double lon = param(req, "longitude").toDouble(&okLon);
              if (!okLat || !okLon || std::fabs(lat) > 90 || std::fabs(lon) > 180) {
                  sendJson(res, QJsonObject{{"Message", "latitude and longitude must be decimal degrees"}}, 400);
                  return;
              }
              QList<QPair<double, QJsonObject>> found;
              for (const QJsonValue &v : content->distributors()) {
                  QJsonObject d = v.toObject();
                  const double km = distanceKm(lat, lon, d["latitude"].toDouble(), d["longitude"].toDouble());
                  // The client sees tenths of a kilometre: 12.34 becomes 123.4, rounds to 123 and
                  // gives 12.3. The sort below uses the unrounded value, so places in the same
                  // tenth still come in true order.
                  d.insert("distance", std::round(km * 10) / 10);
                  found.append({km, d});
              }
              std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
              QJsonArray out;
              // At most the 25 nearest are sent, however far away they are.
              for (qsizetype i = 0; i < found.size() && i < 25; ++i)
                  out.append(found[i].second);
              sendJson(res, out);
          });

    // Case-study search.
    route(server(Host::Search), Host::Search, "GET", R"(/1/indexes/([^/]+))", [content, settings](const Request &req, Response &res) {
        QElapsedTimer timer;
        timer.start();
        // Credentials may come as a query parameter or as a header; the parameter wins when both
        // are present.
        auto credential = [&req](const char *name) {
            return req.has_param(name) ? param(req, name) : q(req.get_header_value(name));
        };
        if (!constantTimeEquals(credential("X-Algolia-API-Key").toUtf8(), settings->apiKey.toUtf8())
            || credential("X-Algolia-Application-Id") != settings->appId) {
            sendJson(res, QJsonObject{{"message", "Invalid Application-ID or API key"}, {"status", 403}}, 403);
            return;
        }
        // Checked after the credentials, so a request without valid ones gets 403 whatever index
        // it names.
        if (req.matches[1] != "PAVO") {
            sendJson(res, QJsonObject{{"message", "Index does not exist"}, {"status", 404}}, 404);
            return;
        }
        auto badRequest = [&res](const QString &why) {
            sendJson(res, QJsonObject{{"message", why}, {"status", 400}}, 400);
        };
        bool ok = true;
        const int hitsPerPage = req.has_param("hitsPerPage") ? param(req, "hitsPerPage").toInt(&ok) : 20;
        if (!ok || hitsPerPage < 1 || hitsPerPage > 1000)
            return badRequest(QStringLiteral("hitsPerPage must be an integer from 1 to 1000"));
        // Pages count from 0 here, while the media lists count from 1.
        const int page = req.has_param("page") ? param(req, "page").toInt(&ok) : 0;
        if (!ok || page < 0)
            return badRequest(QStringLiteral("page must be a non-negative integer"));
        QString lang;
        const QString filters = param(req, "filters").trimmed();
        if (!filters.isEmpty()) {
            // Accepts one language code, bare or in quotes, such as lang:de. Anything more, such
            // as two filters joined by AND, gives 400 rather than being ignored.
            const QRegularExpression langFilter(QStringLiteral("^lang:\"?([A-Za-z-]+)\"?$"));
            const QRegularExpressionMatch m = langFilter.match(filters);
            if (!m.hasMatch())
                return badRequest(QStringLiteral("Unsupported filter: only lang:CODE is indexed"));
            lang = m.captured(1);
        }
        const QString query = param(req, "query");
        // A query without words leaves this list empty; all_of is true for an empty list, so such
        // a query finds each case study in the chosen language.
        const QStringList words = query.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);

        QJsonArray matches;
        for (const QJsonObject &hit : content->caseStudies()) {
            if (!lang.isEmpty() && hit["lang"].toString() != lang)
                continue;
            // Different words may match in different members. A word is searched as a substring
            // without regard to case, so "fix" also finds "Fixture"; as it holds no whitespace,
            // the joining blanks keep it from matching across two members.
            const QString text = QStringList{hit["title"].toString(), hit["problem"].toString(), hit["products"].toString(),
                                             hit["pavonum"].toString(), hit["volumenum"].toString(), hit["pva"].toString()}
                                     .join(QLatin1Char(' '));
            const bool all = std::all_of(words.begin(), words.end(),
                                         [&text](const QString &w) { return text.contains(w, Qt::CaseInsensitive); });
            if (all)
                matches.append(hit);
        }
        const int nbHits = static_cast<int>(matches.size());
        // Rounds up: 45 hits at 20 a page give (45 + 19) / 20 = 3 pages, numbered 0 to 2. A later
        // page gets an empty hit list, not an error.
        const int nbPages = (nbHits + hitsPerPage - 1) / hitsPerPage;
        QJsonArray hits;
        for (qsizetype i = qsizetype(page) * hitsPerPage; i < qMin<qsizetype>(nbHits, qsizetype(page + 1) * hitsPerPage); ++i)
            hits.append(matches[i]);
        // The service echoes the search parameters, never the credentials.
        QStringList echoed;
        for (const auto &p : req.params) {
            // A search backwards from position 0 can only match at the start, so this is a prefix
            // test.
            if (p.first.rfind("X-Algolia-", 0) == 0)
                continue;
            // The server has decoded the parameters, so they are encoded again; a "&" inside a
            // value would otherwise read as a separator.
            echoed << QString::fromLatin1(QUrl::toPercentEncoding(q(p.first))) + QLatin1Char('=')
                          + QString::fromLatin1(QUrl::toPercentEncoding(q(p.second)));
        }
        // nbHits counts the matches on all pages, while hits holds only this page. A search that
        // takes less than a millisecond is reported as 1.
        sendJson(res, QJsonObject{{"hits", hits},
                                  {"nbHits", nbHits},
                                  {"page", page},
                                  {"nbPages", nbPages},
                                  {"hitsPerPage", hitsPerPage},
                                  {"exhaustiveNbHits", true},
                                  {"query", query},
                                  {"params", echoed.join(QLatin1Char('&'))},
                                  {"processingTimeMS", qMax<qint64>(1, timer.elapsed())}});
    });

    // Help desk.
    HelpDesk *desk = m_desk.get();
    // One route per method, as the server keeps them apart. The captured method points to a string
    // literal, which lives as long as the program.
    for (const char *method : {"GET", "POST", "PUT", "PATCH"}) {
        route(server(Host::DeskApi), Host::DeskApi, method, R"(/api/v1/.*)", [desk, method](const Request &req, Response &res) {
            QHash<QString, QString> query;
            // insert replaces, so of a repeated parameter only the last one read reaches the desk.
            for (const auto &p : req.params)
                query.insert(q(p.first), q(p.second));
            // The request is unpacked into Qt types here, so the desk does not depend on the HTTP
            // library and can be called without a server. Its status and body go back unchanged,
            // unless a fault switch acts on the route.
            const DeskReply reply = desk->handle(QString::fromLatin1(method), q(req.path), query,
                                                 q(req.get_header_value("Authorization")), q(req.get_header_value("orgId")),
                                                 QByteArray::fromStdString(req.body));
            sendText(res, reply.status, reply.body, JsonType);
        });
    }
}

} // namespace tvxdemo
