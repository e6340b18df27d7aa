/*
 * Scans the source tree for label keys and checks them against one demo language file per data
 * row. The regular expressions work on raw text, so a key counts wherever its quoted literal
 * appears, comments included. Keys from QML and C++ are merged into one set, prefixes are expanded
 * from the series catalogue, and the result is looked up in the JSON.
 */
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

// Every label of the app's layouts that is bound to a language-file key, and
// every key the code asks for by name, has a text in each demo language file.
class TestDemoTranslations : public QObject
{
    Q_OBJECT

    static QSet<QString> keysIn(const QString &folder, const QStringList &patterns, const QRegularExpression &re)
    {
        QSet<QString> keys;
        QDirIterator it(folder, patterns, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(f.readAll());
            // Group 1 leaves out the quotes and any property name; the set merges keys used in
            // several places.
            for (const auto &m : re.globalMatch(text))
                keys.insert(m.captured(1));
        }
        return keys;
    }

private slots:
    void everyKeyIsTranslated_data()
    {
        QTest::addColumn<QString>("code");
        for (const char *code : {"us", "uk", "e", "p", "ru", "c"})
            QTest::newRow(code) << QString::fromLatin1(code);
    }
    void everyKeyIsTranslated()
    {
        QFETCH(QString, code);
        const QString src = QStringLiteral(SOURCE_DIR "/src");
        // The pattern also matches the end of a longer property, so objectName: "lblTitle" yields
        // lblTitle.
        QSet<QString> wanted = keysIn(src, {"*.qml"}, QRegularExpression(R"re([nN]ame:\s*"(lbl\w+)")re"));
        wanted += keysIn(src, {"*.cpp"}, QRegularExpression(R"re("(lbl\w+)")re"));
        // Item templates named after their label ("lblRelatedPAVOsTemplate") are no labels.
        wanted.removeIf([](const QString &key) { return key.endsWith(QLatin1String("Template")); });
        // Keys the code completes with a series' slug ("lblSeriesName_" + slug): one per series.
        QFile seriesFile(QStringLiteral(SOURCE_DIR "/src/catalogue/series.json"));
        QVERIFY(seriesFile.open(QIODevice::ReadOnly));
        const QJsonArray series = QJsonDocument::fromJson(seriesFile.readAll()).array();
        QVERIFY(!series.isEmpty());
        const QSet<QString> perSeries = keysIn(src, {"*.cpp"}, QRegularExpression(R"re("(lbl\w+_)")re"));
        for (const QString &prefix : perSeries) {
            // The bare prefix was collected by the wider C++ pattern above, since \w includes the
            // underscore. With slug "abc", lblSeriesName_ is replaced by lblSeriesName_abc.
            wanted.remove(prefix);
            for (const QJsonValue &s : series)
                wanted.insert(prefix + s[QLatin1String("slug")].toString());
        }
        // Without this, a scan that found next to nothing would pass with no keys missing.
        QVERIFY(wanted.size() > 10);

        QFile file(QStringLiteral(SOURCE_DIR "/demo/content/lang/loc_%1.json").arg(code));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject language = QJsonDocument::fromJson(file.readAll()).object();
        QStringList missing;
        // An absent key, an entry without Text and an empty Text all end as an empty string here,
        // so each counts as missing.
        for (const QString &key : std::as_const(wanted))
            if (language.value(key).toObject().value(QStringLiteral("Text")).toString().isEmpty())
                missing.append(key);
        // QSet has no defined order; sorting keeps the failure message stable.
        missing.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    }
};

QTEST_MAIN(TestDemoTranslations)
#include "tst_demo_translations.moc"
