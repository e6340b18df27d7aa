/*
 * Runs downloads against a local test server and checks what ends up on disk and how the outcome
 * is reported. A test sets up a temporary environment and a prepared reply, calls Download::start
 * with a URL and a destination, and hands the download to a small task that waits for it. The
 * frame loop is then stepped until that task sets its flag; only after that are outcome, error
 * text and files compared. The common rule under test is that the destination holds either the
 * complete new PDF or exactly what was there before, with no temporary file beside it.
 */
#include "Download.h"
#include "FrameLoop.h"
#include "Settings.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "TestServer.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace tvx;
using tvx::test::stepUntil;
using tvx::test::TestServer;

// QFETCH and addColumn carry values through QVariant, so the enum has to be known to the meta-type
// system. The macro must stand outside any namespace.
Q_DECLARE_METATYPE(tvx::Download::Outcome)

namespace {

// A PDF of `size` bytes: the signature, filler and the end marker.
QByteArray pdfBytes(int size)
{
    // The marker takes 7 bytes and the signature 9, so a size below 16 would cut into the
    // signature. For 1000 the filler grows to 995 bytes, is truncated to 993, and the marker
    // brings it to exactly 1000.
    const QByteArray end = "\n%%EOF\n";
    QByteArray b = "%PDF-1.4\n";
    while (b.size() < size - end.size())
        b += "0123456789abcdef\n";
    b.truncate(size - end.size());
    return b + end;
}

// Takes the shared pointer by value, so the suspended coroutine itself keeps the download alive.
// The flag is written only if the wait ends; a task destroyed with its owner leaves it false.
Task awaitDownload(std::shared_ptr<Download> d, bool *resumed)
{
    co_await downloaded(d);
    *resumed = true;
}

// Files of a folder, temporary ones included.
QStringList filesIn(const QString &dir)
{
    // Hidden entries are asked for because a leftover temporary file may start with a dot. A
    // folder that does not exist gives an empty list, the same as an empty folder. Names come back
    // sorted, which the comparisons with fixed lists rely on.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name ending in _data adds, and
// QFETCH reads the columns of the current row by name and type.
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
        // Each case runs twice, without and with a file already at the destination, because a
        // failure must leave nothing in the first case and the old bytes in the second.
        for (const bool earlier : {false, true}) {
            const char *e = earlier ? "over a copy" : "new";
            QTest::addRow("%s: good PDF", e) << 200 << pdf << false << earlier << O::Saved;
            QTest::addRow("%s: error page with 200", e) << 200 << errorPage << false << earlier << O::NotPdf;
            QTest::addRow("%s: empty 200", e) << 200 << QByteArray() << false << earlier << O::NotPdf;
            QTest::addRow("%s: 404 page", e) << 404 << errorPage << false << earlier << O::HttpError;
            // The body is a perfectly good PDF here, so only the status can be the reason for
            // refusing it.
            QTest::addRow("%s: 500 with a PDF body", e) << 500 << pdf << false << earlier << O::HttpError;
            QTest::addRow("%s: connection cut mid-body", e) << 200 << pdf << true << earlier << O::NetworkError;
            // Status 0 is no HTTP status but a sign to the test below to use a URL where no server
            // answers.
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
        // 1000 bytes, a length no row's body has, so the old copy cannot be mistaken for the new
        // one.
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
        // The error text must be empty exactly when the file was saved: a failure without a cause
        // fails the test just as a success with one does.
        QCOMPARE(d->errorText().isEmpty(), outcome == Download::Outcome::Saved);
        if (outcome == Download::Outcome::HttpError)
            QVERIFY2(d->errorText().contains(QString::number(status)), qPrintable(d->errorText()));

        // Three cases: saved gives the new body, a failure over a copy gives the old bytes, and a
        // failure without one gives the text that fileBytes is expected to return for an absent
        // file.
        const QByteArray expected = outcome == Download::Outcome::Saved ? body
                                    : earlierCopy                       ? old
                                                                        : QByteArray("<missing>");
        QCOMPARE(test::fileBytes(dest), expected);
        // No temporary file is left behind beside it.
        QCOMPARE(filesIn(folder), earlierCopy || d->succeeded() ? QStringList{"doc.pdf"} : QStringList{});
        if (d->succeeded()) {
            // On success both the count of bytes received and the size reported must match the
            // body, for example 307200 for the 300 KB document.
            QCOMPARE(d->bytesReceived(), qint64(body.size()));
            QCOMPARE(d->reportedSize(), qint64(body.size()));
        }
    }

    // A body that ended is still no document unless it is whole; an endless or
    // oversized one is cut off at the limit. The earlier copy stays every time.
    void onlyAWholeBodyIsKept_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("announced"); // Content-Length sent, -1: that of the body
        QTest::addColumn<bool>("endless");
        QTest::addColumn<qint64>("listedSize"); // the listing's size, 0: none
        QTest::addColumn<Download::Outcome>("outcome");
        QTest::addColumn<QString>("errorPart");
        using O = Download::Outcome;
        const QByteArray pdf = pdfBytes(2629);
        QTest::newRow("whole") << pdf << -1 << false << qint64(2629) << O::Saved << QString();
        // The client stops reading after the announced 1305 bytes, so at the HTTP level the answer
        // looks complete. Only the absent end marker shows that the document was cut.
        QTest::newRow("announced shorter than the file") << pdf << 1305 << false << qint64(2629) << O::Incomplete
                                                         << "end marker";
        QTest::newRow("no end marker") << pdf.left(2000) << -1 << false << qint64(0) << O::Incomplete << "end marker";
        // The file does contain the marker, but it ends at byte 3000 of 5000, while the last
        // kilobyte starts at byte 3976.
        QTest::newRow("end marker past the last kilobyte")
            << pdfBytes(3000) + QByteArray(2000, ' ') << -1 << false << qint64(0) << O::Incomplete << "end marker";
        QTest::newRow("endless, no listed size") << pdf.left(100) << -1 << true << qint64(0) << O::NetworkError
                                                 << "limit of 3000000 bytes";
        // With a listed size the limit is four times that size plus one mebibyte: 4 * 2611 +
        // 1048576 = 1059020 bytes, well below the general limit of 3000000.
        QTest::newRow("endless, listed size") << pdf.left(100) << -1 << true << qint64(2611) << O::NetworkError
                                              << QString("limit of %1 bytes").arg(4 * 2611 + 1024 * 1024);
        const QByteArray big = pdfBytes(2 * 1024 * 1024);
        // 2097152 bytes against the limit of 1059020 that follows from the listed 2611.
        QTest::newRow("far over the listed size") << big << -1 << false << qint64(2611) << O::NetworkError
                                                  << "limit of";
        // A listed size of 524288 would allow 3145728 bytes, which MaxBodyBytes lowers to 3000000.
        // The body of 2097152 bytes fits under both, so a document that has grown is still
        // accepted.
        QTest::newRow("a new revision four times the listed size")
            << big << -1 << false << qint64(big.size() / 4) << O::Saved << QString();
        // One byte over the general limit. The listed size alone would allow far more, so this row
        // shows that it cannot raise the limit above MaxBodyBytes.
        QTest::newRow("over MaxBodyBytes") << pdfBytes(3000001) << -1 << false << qint64(3000001) << O::NetworkError
                                           << "limit of 3000000 bytes";
    }
    void onlyAWholeBodyIsKept()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, announced);
        QFETCH(bool, endless);
        QFETCH(qint64, listedSize);
        QFETCH(Download::Outcome, outcome);
        QFETCH(QString, errorPart);
        test::TempEnv env;
        // The rows above spell out this number in their expected error texts and choose their body
        // sizes around it, so they have to change together.
        Settings::instance().set("MaxBodyBytes", "3000000");
        TestServer server;
        TestServer::Reply reply;
        reply.body = body;
        reply.contentType = "application/pdf";
        reply.announcedLength = announced;
        reply.endless = endless;
        server.get("/doc.pdf", reply);
        const QString dest = env.dataDir() + QStringLiteral("/5500/A/PF/doc.pdf");
        const QByteArray old = pdfBytes(1000);
        QVERIFY(QDir().mkpath(QFileInfo(dest).absolutePath()));
        {
            QFile f(dest);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }

        QObject owner;
        // The column's 0 becomes an empty optional: a size that is not known is different from a
        // listed size of zero bytes.
        const auto d = Download::start(server.url("/doc.pdf"), dest,
                                       listedSize > 0 ? std::optional<qint64>(listedSize) : std::nullopt);
        bool resumed = false;
        startTask(&owner, awaitDownload(d, &resumed));
        QVERIFY(stepUntil([&] { return resumed; }, 20000));
        QCOMPARE(d->outcome(), outcome);
        // Rows that expect a save have an empty errorPart, which any text contains, so this line
        // checks only the failing rows.
        QVERIFY2(d->errorText().contains(errorPart), qPrintable(d->errorText()));
        QCOMPARE(test::fileBytes(dest), outcome == Download::Outcome::Saved ? body : old);
        QCOMPARE(filesIn(QFileInfo(dest).absolutePath()), QStringList{"doc.pdf"});
    }

    // A download that cannot start is a failure with its cause, and nothing waits on it.
    void aDownloadThatCannotStartFails()
    {
        test::TempEnv env;
        TestServer server;
        server.get("/doc.pdf", TestServer::Reply{});
        // A file where the folder must go: the folder cannot be made, whoever runs the test.
        QFile blocker(env.dataDir() + "/5500");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const auto d = Download::start(server.url("/doc.pdf"), env.dataDir() + "/5500/A/PF/doc.pdf");
        // Checked before any frame is stepped: the failure is already set when start returns.
        QCOMPARE(d->outcome(), Download::Outcome::FileError);
        QVERIFY(!d->running());
        QVERIFY2(d->errorText().contains("5500/A/PF/doc.pdf"), qPrintable(d->errorText()));
        QObject owner;
        bool resumed = false;
        // Waiting on a download that has already ended must still let the task go on, or a page
        // would hang on it.
        startTask(&owner, awaitDownload(d, &resumed));
        QVERIFY(stepUntil([&] { return resumed; }));
        // The folder is needed before the request, so the server must never have been asked.
        QCOMPARE(server.count("/doc.pdf"), 0);
    }

    // A full disk is named as the cause, and the earlier copy is kept whole,
    // whether the disk fills while the body arrives or only at the last flush.
    void aFullDiskKeepsTheEarlierCopy_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("small, fails at the flush") << 3000;
        QTest::newRow("large, fails while writing") << 600 * 1024;
    }
    void aFullDiskKeepsTheEarlierCopy()
    {
        QFETCH(int, size);
        test::TempEnv env;
        TestServer server;
        TestServer::Reply reply;
        reply.body = pdfBytes(size);
        reply.contentType = "application/pdf";
        server.get("/doc.pdf", reply);
        test::FullDisk disk(env.path("disk"));
        if (!disk.mounted())
            QSKIP("no small file system can be mounted here");
        const QString dest = disk.folder() + QStringLiteral("/doc.pdf");
        const QByteArray old = "%PDF-1.4\nearlier copy\n%%EOF\n";
        // The earlier copy has to be written while there is still room; after that the disk is
        // filled up.
        QVERIFY(disk.writeBeforeFull(dest, old));

        QObject owner;
        const auto d = Download::start(server.url("/doc.pdf"), dest);
        bool resumed = false;
        startTask(&owner, awaitDownload(d, &resumed));
        QVERIFY(stepUntil([&] { return resumed; }));
        QCOMPARE(d->outcome(), Download::Outcome::DiskFull);
        // The system's own text for "no space left" must appear, along with the path, so that a
        // user can tell which disk is meant.
        QVERIFY2(d->errorText().contains(qt_error_string(ENOSPC)), qPrintable(d->errorText()));
        QVERIFY2(d->errorText().contains(dest), qPrintable(d->errorText()));
        QCOMPARE(test::fileBytes(dest), old);
        // The .fill file is what occupies the disk, so it is expected here; anything else beside
        // the document would be a leftover.
        QCOMPARE(filesIn(disk.folder()), (QStringList{".fill", "doc.pdf"}));
    }

    // A download given up while it runs (its page closed) leaves nothing.
    void abandonedDownloadLeavesNoFile()
    {
        test::TempEnv env;
        TestServer server;
        TestServer::Reply reply;
        // The server takes the request but does not answer, so the download is sure to be still
        // running when its owner goes.
        reply.never = true;
        server.get("/slow.pdf", reply);
        const QString folder = env.dataDir() + QStringLiteral("/5500/A/PF");
        {
            auto owner = std::make_unique<QObject>();
            bool resumed = false;
            startTask(owner.get(), awaitDownload(Download::start(server.url("/slow.pdf"), folder + "/slow.pdf"),
                                                 &resumed));
            test::stepFrames(5);
            // Waits until the request has reached the server; otherwise the test could pass with a
            // download that had not really begun.
            QVERIFY(server.count("/slow.pdf") == 1 || stepUntil([&] { return server.count("/slow.pdf") == 1; }));
            // Destroying the owner destroys the waiting task, and with it the task's share in the
            // download. The test keeps no pointer of its own, which would hold the download alive.
            owner.reset();
            test::stepFrames(3);
            QVERIFY(!resumed);
        }
        QCOMPARE(filesIn(folder), QStringList{});
    }
};

QTEST_GUILESS_MAIN(TestDownload)
#include "tst_download.moc"
