#include "Download.h"
#include "FrameLoop.h"
#include "TestEnv.h"
#include "TestServer.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace tvx;
using tvx::test::stepUntil;
using tvx::test::TestServer;

Q_DECLARE_METATYPE(tvx::Download::Outcome)

namespace {

QByteArray pdfBytes(int size)
{
    QByteArray b = "%PDF-1.4\n";
    while (b.size() < size)
        b += "0123456789abcdef\n";
    b.truncate(size);
    return b;
}

Task awaitDownload(std::shared_ptr<Download> d, bool *resumed)
{
    co_await downloaded(d);
    *resumed = true;
}

// Files of a folder, temporary ones included.
QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class TestDownload : public QObject
{
    Q_OBJECT

private slots:
    // A copy is on disk only after a whole, successful answer that is a PDF;
    // an earlier copy survives every failed fetch byte for byte.
    void onlyAWholePdfReplacesTheFile_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<bool>("earlierCopy");
        QTest::addColumn<Download::Outcome>("outcome");
        const QByteArray pdf = pdfBytes(300 * 1024);
        const QByteArray errorPage = "<html><body>Document not found</body></html>";
        using O = Download::Outcome;
        for (const bool earlier : {false, true}) {
            const char *e = earlier ? "over a copy" : "new";
            QTest::addRow("%s: good PDF", e) << 200 << pdf << false << earlier << O::Saved;
            QTest::addRow("%s: error page with 200", e) << 200 << errorPage << false << earlier << O::NotPdf;
            QTest::addRow("%s: empty 200", e) << 200 << QByteArray() << false << earlier << O::NotPdf;
            QTest::addRow("%s: 404 page", e) << 404 << errorPage << false << earlier << O::HttpError;
            QTest::addRow("%s: 500 with a PDF body", e) << 500 << pdf << false << earlier << O::HttpError;
            QTest::addRow("%s: connection cut mid-body", e) << 200 << pdf << true << earlier << O::NetworkError;
            QTest::addRow("%s: nothing listens", e) << 0 << QByteArray() << false << earlier << O::NetworkError;
        }
    }
    void onlyAWholePdfReplacesTheFile()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, drop);
        QFETCH(bool, earlierCopy);
        QFETCH(Download::Outcome, outcome);
        test::TempEnv env;
        TestServer server;
        TestServer::Reply reply;
        reply.status = status;
        reply.body = body;
        reply.contentType = "application/pdf";
        reply.dropMidBody = drop;
        server.get("/doc.pdf", reply);

        const QString folder = env.dataDir() + QStringLiteral("/5500/A/CR");
        const QString dest = folder + QStringLiteral("/doc.pdf");
        const QByteArray old = pdfBytes(1000);
        if (earlierCopy) {
            QVERIFY(QDir().mkpath(folder));
            QFile f(dest);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }

        QObject owner;
        const auto d = Download::start(status == 0 ? TestServer::closedUrl() : server.url("/doc.pdf"), dest);
        bool resumed = false;
        startTask(&owner, awaitDownload(d, &resumed));
        QVERIFY(stepUntil([&] { return resumed; }));
        QCOMPARE(d->outcome(), outcome);
        QCOMPARE(d->succeeded(), outcome == Download::Outcome::Saved);
        QCOMPARE(d->errorText().isEmpty(), outcome == Download::Outcome::Saved);
        if (outcome == Download::Outcome::HttpError)
            QVERIFY2(d->errorText().contains(QString::number(status)), qPrintable(d->errorText()));

        const QByteArray expected = outcome == Download::Outcome::Saved ? body
                                    : earlierCopy                       ? old
                                                                        : QByteArray("<missing>");
        QCOMPARE(readFile(dest), expected);
        // No temporary file is left behind beside it.
        QCOMPARE(filesIn(folder), earlierCopy || d->succeeded() ? QStringList{"doc.pdf"} : QStringList{});
        if (d->succeeded()) {
            QCOMPARE(d->bytesReceived(), qint64(body.size()));
            QCOMPARE(d->reportedSize(), qint64(body.size()));
        }
    }

    // A download given up while it runs (its page closed) leaves nothing.
    void abandonedDownloadLeavesNoFile()
    {
        test::TempEnv env;
        TestServer server;
        TestServer::Reply reply;
        reply.never = true;
        server.get("/slow.pdf", reply);
        const QString folder = env.dataDir() + QStringLiteral("/5500/A/PF");
        {
            auto owner = std::make_unique<QObject>();
            bool resumed = false;
            startTask(owner.get(), awaitDownload(Download::start(server.url("/slow.pdf"), folder + "/slow.pdf"),
                                                 &resumed));
            test::stepFrames(5);
            QVERIFY(server.count("/slow.pdf") == 1 || stepUntil([&] { return server.count("/slow.pdf") == 1; }));
            owner.reset();
            test::stepFrames(3);
            QVERIFY(!resumed);
        }
        QCOMPARE(filesIn(folder), QStringList{});
    }
};

QTEST_GUILESS_MAIN(TestDownload)
#include "tst_download.moc"
