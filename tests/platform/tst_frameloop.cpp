#include "FrameLoop.h"
#include "TestEnv.h"

#include <QtTest>

using namespace tvx;

class TestFrameLoop : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() { QVERIFY(true); }
};

QTEST_MAIN(TestFrameLoop)
#include "tst_frameloop.moc"
