#include "TestEnv.h"
#include "TourSupport.h"

#include <QtTest>

using namespace tvx;
using namespace tvx::test;

// The tour when its screens cannot open (no services, nothing shown): every
// section's steps run as the tour runs them, each failing or passing, and
// none may crash on a screen that is not there.
class TestTour : public QObject
{
    Q_OBJECT
private slots:
    void stepsWithoutTheirScreensEndAsFailures_data()
    {
        QTest::addColumn<int>("section");
        QTest::newRow("product") << 0;
        QTest::newRow("case studies") << 1;
        QTest::newRow("projects") << 2;
        QTest::newRow("contacts") << 3;
        QTest::newRow("gallery") << 4;
        QTest::newRow("search") << 5;
    }
    void stepsWithoutTheirScreensEndAsFailures()
    {
        QFETCH(int, section);
        using Section = QList<TourStep> (*)();
        const Section sections[] = {productTourSteps, caseStudyTourSteps, projectsTourSteps,
                                    contactsTourSteps, galleryTourSteps, searchTourSteps};
        ScreenEnv env;
        const QList<TourStep> steps = sections[section]();
        QVERIFY(!steps.isEmpty());
        QStringList failed;
        for (const TourStep &step : steps) {
            // As the tour takes a step: its action, then what it waits for.
            const bool ok = step.action() && step.reached();
            if (!ok)
                failed.append(step.name);
        }
        // Nothing can be reached here: the steps say so.
        QVERIFY2(!failed.isEmpty(), "every step passed without its screens");
        if (section == 0)
            QVERIFY2(failed.contains(steps.first().name), qPrintable(failed.join(", ")));
    }
};

QTEST_MAIN(TestTour)
#include "tst_tour.moc"
