#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

// Which folders of src/ each folder may include from, besides its own: the
// layers the build compiles it with, as "folder:used,used folder:..." (only
// the layers it names), and all that those use in turn. A folder below may
// never reach up; a new folder needs a row.
QHash<QString, QStringList> layerTable()
{
    QHash<QString, QStringList> direct;
    for (const QString &row : QStringLiteral(TERVOXA_LAYERS).split(' ', Qt::SkipEmptyParts))
        direct.insert(row.section(':', 0, 0), row.section(':', 1).split(',', Qt::SkipEmptyParts));
    QHash<QString, QStringList> reachable;
    for (auto it = direct.cbegin(); it != direct.cend(); ++it) {
        QStringList seen;
        QStringList next = it.value();
        while (!next.isEmpty()) {
            const QString folder = next.takeFirst();
            if (seen.contains(folder))
                continue;
            seen.append(folder);
            next += direct.value(folder);
        }
        reachable.insert(it.key(), seen);
    }
    return reachable;
}

const QHash<QString, QStringList> kLayers = layerTable();

class TestLayers : public QObject
{
    Q_OBJECT
private:
    const QDir m_src{QStringLiteral(TERVOXA_SOURCE_DIR "/src")};
    // The folder of src/ that holds each file name: includes name files without their folder.
    QHash<QString, QString> m_folderOf;

    QStringList folders() const { return m_src.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name); }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_src.exists(), qPrintable(m_src.path()));
        for (const QString &folder : folders()) {
            QDirIterator it(m_src.filePath(folder), {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString name = QFileInfo(it.next()).fileName();
                QVERIFY2(!m_folderOf.contains(name) || m_folderOf.value(name) == folder,
                         qPrintable(name + " is in both " + m_folderOf.value(name) + " and " + folder));
                m_folderOf.insert(name, folder);
            }
        }
    }

    void everyFolderHasARow()
    {
        for (const QString &folder : folders()) {
            QVERIFY2(kLayers.contains(folder), qPrintable("src/" + folder + " has no row in the layer table"));
            // Layers that use each other in a ring are one layer.
            QVERIFY2(!kLayers.value(folder).contains(folder), qPrintable("src/" + folder + " ends up using itself"));
        }
    }

    void includesStayInTheirLayers_data()
    {
        QTest::addColumn<QString>("folder");
        for (const QString &folder : folders())
            QTest::newRow(qPrintable(folder)) << folder;
    }
    void includesStayInTheirLayers()
    {
        QFETCH(QString, folder);
        const QSet<QString> allowed(kLayers.value(folder).cbegin(), kLayers.value(folder).cend());
        static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""),
                                                QRegularExpression::MultilineOption);
        QStringList wrong;
        QDirIterator it(m_src.filePath(folder), {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            const QString text = QString::fromUtf8(file.readAll());
            for (auto m = include.globalMatch(text); m.hasNext();) {
                const QString included = m.next().captured(1);
                // A path relative to the file names its folder; a bare name is found by name.
                const QString beside = QFileInfo(QFileInfo(file).dir(), included).canonicalFilePath();
                QString target = m_folderOf.value(QFileInfo(included).fileName());
                if (!beside.isEmpty() && beside.startsWith(m_src.canonicalPath() + '/'))
                    target = m_src.relativeFilePath(beside).section('/', 0, 0);
                if (!target.isEmpty() && target != folder && !allowed.contains(target))
                    wrong.append(m_src.relativeFilePath(file.fileName()) + " includes " + included + " of src/" + target);
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
    }
};

QTEST_GUILESS_MAIN(TestLayers)
#include "tst_layers.moc"
