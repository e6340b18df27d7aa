/*
 * Runs the text, byte and picture loaders against a local HTTP server and checks what reaches
 * their caller on success, on failure and when an owner or element goes away early. startTask()
 * ties a loader to an owner and sends the request; stepUntil() then runs frames until the result
 * has arrived. Each kind of loader reports failure in its own way: the text "error", an empty
 * optional, or a picture element left as it was.
 */
#include "FrameLoop.h"
#include "Http.h"
#include "Loaders.h"
#include "Log.h"
#include "SpriteImage.h"
#include "TestEnv.h"
#include "TestServer.h"

#include <QBuffer>
#include <QtTest>

using namespace tvx;
using namespace tvx::test;

namespace {

// Receives the loaders' callbacks and owns their tasks.
struct Receiver : QObject
{
    // Lists and not single values, so a callback that comes twice leaves a second entry.
    QStringList texts;
    QList<std::optional<QByteArray>> bytes;
    void onText(QString t) { texts.append(t); }
    void onBytes(std::optional<QByteArray> b) { bytes.append(b); }
};

} // namespace

class TestLoaders : public QObject
{
    Q_OBJECT
private slots:
    void textLoader_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("200") << 200 << QByteArray("[1,2]") << "[1,2]";
        // An empty body with status 200 is a success and arrives as "", clearly apart from the
        // "error" of the failed rows, whose bodies are dropped.
        QTest::newRow("200 empty") << 200 << QByteArray() << "";
        QTest::newRow("404") << 404 << QByteArray("nope") << "error";
        QTest::newRow("500") << 500 << QByteArray("down") << "error";
    }
    void textLoader()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        TempEnv env;
        TestServer server;
        server.get("/feed", TestServer::json(body, status));
        Receiver r;
        startTask(&r, JsonHelper::LoadJson(server.url("/feed"), OnFileLoadedDelegate(&r, &Receiver::onText)));
        QCOMPARE(Http::inFlight(), 1); // sent at once, not at the end of the frame
        QVERIFY(stepUntil([&] { return !r.texts.isEmpty(); }));
        // Gives a second callback the chance to come; the comparison with a list of one would then
        // fail.
        stepFrames(3);
        QCOMPARE(r.texts, QStringList{expected});
        if (status >= 400)
            QVERIFY(Log::containsPart(QString::number(status)));
    }

    void unreachableHostCallsBackOnceWithTheFailureMarker()
    {
        TempEnv env;
        Receiver r;
        startTask(&r, JsonHelper::LoadJson(TestServer::closedUrl("/feed"), OnFileLoadedDelegate(&r, &Receiver::onText)));
        QVERIFY(stepUntil([&] { return !r.texts.isEmpty(); }));
        stepFrames(3);
        // The caller gets the same marker as for an HTTP error status; only the log tells the two
        // apart.
        QCOMPARE(r.texts, QStringList{"error"});
        QVERIFY(Log::containsPart("connect"));
    }

    void byteLoaderTellsFailureFromEmpty()
    {
        TempEnv env;
        TestServer server;
        server.get("/empty", TestServer::json(QByteArray()));
        server.get("/gone", TestServer::json("x", 404));
        Receiver r;
        startTask(&r, LoadHelper::LoadImage(server.url("/empty"), OnImageLoadedDelegate(&r, &Receiver::onBytes)));
        // The second request waits for the first answer, so index 0 is surely the empty body and
        // index 1 the 404.
        QVERIFY(stepUntil([&] { return r.bytes.size() == 1; }));
        startTask(&r, LoadHelper::LoadImage(server.url("/gone"), OnImageLoadedDelegate(&r, &Receiver::onBytes)));
        QVERIFY(stepUntil([&] { return r.bytes.size() == 2; }));
        // An empty body gives an optional holding zero bytes, a failure one holding nothing.
        // Callers must test has_value(), not the size.
        QVERIFY(r.bytes[0].has_value());
        QCOMPARE(r.bytes[0]->size(), 0);
        QVERIFY(!r.bytes[1].has_value());
    }

    void loaderOfAClosedOwnerNeverCallsBack()
    {
        TempEnv env;
        TestServer server;
        TestServer::Reply slow = TestServer::json("late");
        slow.delayMs = 200;
        server.get("/slow", slow);
        // Kept separate from the owner and alive to the end, so the silence can only come from the
        // owner's deletion and not from a lost receiver.
        Receiver target;
        auto *owner = new QObject;
        startTask(owner, JsonHelper::LoadJson(server.url("/slow"), OnFileLoadedDelegate(&target, &Receiver::onText)));
        // The owner may go only once the server has the request; deleted sooner, the test would
        // not cover an answer still on its way.
        QVERIFY(stepUntil([&] { return server.count("/slow") == 1; }));
        delete owner;
        // Longer than the server's 200 ms delay, so the late answer has had its time before the
        // checks.
        QTest::qWait(300);
        stepFrames(10);
        QVERIFY(target.texts.isEmpty());
        QCOMPARE(FrameLoop::instance().taskCount(), 0);
    }

    void spritesFromRemoteAndLocalPictures()
    {
        ScreenEnv env; // the image element is a Qt Quick item
        TestServer server;
        server.get("/pic.jpg", TestServer::json(pictureBytes("JPG", Qt::red, QSize(6, 4))));
        SpriteImage element;
        const QImage original = solidImage(Qt::green, QSize(2, 2));
        element.setSprite(original);
        struct Holder : Controller
        {
            Image im{this, "im"};
        } holder;
        // The loaders reach the element only through this handle, which is bound to it here; the
        // holder owns the task.
        holder.im.bind(&element);

        startTask(&holder, LoadHelper::LoadRemoteImageIntoSprite(server.url("/pic.jpg"), holder.im));
        QVERIFY(stepUntil([&] { return !element.overrideSprite().isNull(); }));
        // For the JPG only the size is compared, because its compression may shift colours. The
        // PNG below keeps them exactly, so there the pixel is checked.
        QCOMPARE(element.overrideSprite().size(), QSize(6, 4));
        // The loaded picture goes into the override; the element's own sprite must stay untouched.
        QCOMPARE(element.sprite(), original);

        const QString png = env.path("local.png");
        QFile f(png);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(pictureBytes("PNG", Qt::blue, QSize(6, 4)));
        f.close();
        LoadHelper::LoadLocalImageIntoSprite(png, holder.im);
        // Checked without stepping a frame: a local picture is in place as soon as the call
        // returns.
        QCOMPARE(element.overrideSprite().pixelColor(0, 0), QColor(Qt::blue));

        LoadHelper::LoadLocalImageIntoSprite(env.path("missing.png"), holder.im);
        QVERIFY(Log::contains("File does not exist"));
        // A missing file is logged, and the picture loaded before it stays.
        QCOMPARE(element.overrideSprite().pixelColor(0, 0), QColor(Qt::blue));
    }

    // Each row: where the picture is asked for, and the log text it leaves.
    void remoteSpriteFailuresLeaveTheElement_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("logPart");
        // "closed" is no path but a mark that the test turns into a URL where nothing answers.
        QTest::newRow("no answer") << "closed" << "connect";
        QTest::newRow("error page, not a picture") << "/missing.jpg" << "";
        QTest::newRow("element gone before the answer") << "/slow.jpg" << "";
    }
    void remoteSpriteFailuresLeaveTheElement()
    {
        QFETCH(QString, path);
        QFETCH(QString, logPart);
        ScreenEnv env;
        TestServer server;
        server.get("/missing.jpg", TestServer::json("<html>not found</html>", 404));
        TestServer::Reply slow = TestServer::json(pictureBytes("JPG", Qt::red, QSize(6, 4)));
        slow.delayMs = 200;
        server.get("/slow.jpg", slow);
        // On the heap because one row deletes it while its request is still under way.
        auto *element = new SpriteImage;
        const QImage original = solidImage(Qt::green, QSize(2, 2));
        // An override is set beforehand, so a failed load that cleared or replaced it would be
        // noticed.
        element->setOverrideSprite(original);
        struct Holder : Controller
        {
            Image im{this, "im"};
        } holder;
        holder.im.bind(element);

        const QString url = path == "closed" ? TestServer::closedUrl("/x.jpg") : server.url(path);
        startTask(&holder, LoadHelper::LoadRemoteImageIntoSprite(url, holder.im));
        if (path == "/slow.jpg") {
            QVERIFY(stepUntil([&] { return server.count(path.toUtf8()) == 1; }));
            delete element; // the task lives on with its owner; it must not touch the element
            element = nullptr;
            QTest::qWait(300);
        }
        // The task has to end in every row, also when its element is gone; a task that waited for
        // ever would fail here.
        QVERIFY(stepUntil([&] { return FrameLoop::instance().taskCount() == 0; }));
        if (!logPart.isEmpty())
            QVERIFY(Log::containsPart(logPart));
        // Null only in the row that deleted the element, where there is nothing left to compare.
        if (element) {
            QCOMPARE(element->overrideSprite(), original);
            delete element;
        }
    }
};

QTEST_MAIN(TestLoaders)
#include "tst_loaders.moc"
