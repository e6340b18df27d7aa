#include "Log.h"
#include "Settings.h"
#include "TestEnv.h"

#include <QFile>
#include <QtTest>

using namespace tvx;

class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void overrideFileKeepsValuesWhole()
    {
        test::TempEnv env;
        const QString path = env.path("override.ini");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[General]\nContentHost=http://127.0.0.1:9\nMakerContactEmail=a@b.example,c@d.example\n"
                "auth_token=0123456789abcdef0123456789abcdef\n");
        f.close();
        Settings &s = Settings::instance();
        QVERIFY(s.load(path));
        QCOMPARE(s.text("ContentHost"), QStringLiteral("http://127.0.0.1:9"));
        QCOMPARE(s.text("MakerContactEmail"), QStringLiteral("a@b.example,c@d.example"));
        QVERIFY(!s.text("ProductApiHost").isEmpty()); // defaults stay under the override
        QCOMPARE(s.blockingTimeoutSeconds(), 30);
        Log::write("GET http://host/x?token=0123456789abcdef0123456789abcdef");
        QVERIFY(!Log::captured().last().contains("0123456789abcdef0123456789abcdef"));
        QVERIFY(!s.load(env.path("missing.ini")));
        s.load();
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
