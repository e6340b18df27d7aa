#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

// Which folders of src/ each folder may include from, besides its own. A
// folder below may never reach up: the engine layer uses nothing of the app,
// core only the engine layer, localization core, and each feature those three
// and the features its screens are made of. A new folder needs a row here.
const QHash<QString, QStringList> kLayers{
    {"platform", {}},
    {"media", {"platform"}},
    {"core", {"platform"}},
    {"localization", {"platform", "core"}},
    {"library", {"platform", "core", "localization"}},
    {"projects", {"platform", "core", "localization"}},
    {"support", {"platform", "core", "localization"}},
    {"gallery", {"platform", "core", "localization"}},
    {"contacts", {"platform", "core", "localization"}},
    // The add-to-project overlay, and the saved-documents library.
    {"casestudies", {"platform", "core", "localization", "projects", "library"}},
    // The same, and the product page's related case studies.
    {"catalogue", {"platform", "core", "localization", "projects", "library", "casestudies"}},
    // Registration as a help-desk contact.
    {"startup", {"platform", "core", "localization", "support"}},
    {"app", {"platform", "core", "localization", "library", "projects", "support", "gallery", "contacts",
             "casestudies", "catalogue", "startup", "media"}},
};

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
        for (const QString &folder : folders())
            QVERIFY2(kLayers.contains(folder), qPrintable("src/" + folder + " has no row in the layer table"));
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
