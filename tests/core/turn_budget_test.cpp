#include "core/turn_budget.h"

#include <QTest>

#include <climits>
#include <limits>

// The milliseconds a player may think. A negative result would make the process wait endless,
// so everything at or below zero must come out as no time at all.
class TurnBudgetTest : public QObject {
    Q_OBJECT

private slots:
    void budget_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("milliseconds");
        QTest::newRow("full clock") << 30.0 << 30000;
        QTest::newRow("fraction of a millisecond is cut, not rounded") << 0.9999 << 999;
        QTest::newRow("half a millisecond is no time") << 0.0005 << 0;
        QTest::newRow("time used up") << 0.0 << 0;
        QTest::newRow("time overrun") << -1.0 << 0;
        QTest::newRow("small overrun is not rounded up to zero") << -0.0005 << 0;
        QTest::newRow("largest whole second an int holds") << 2147483.0 << 2147483000;
        QTest::newRow("beyond an int is clamped") << 2147484.0 << INT_MAX;
        QTest::newRow("huge time is clamped") << 1e300 << INT_MAX;
        QTest::newRow("endless time is clamped")
            << std::numeric_limits<double>::infinity() << INT_MAX;
        QTest::newRow("endless overrun is no time")
            << -std::numeric_limits<double>::infinity() << 0;
        QTest::newRow("not a number is no time") << std::numeric_limits<double>::quiet_NaN() << 0;
    }

    void budget() {
        QFETCH(double, seconds);
        QFETCH(int, milliseconds);
        QCOMPARE(tav::match::turnBudgetMs(seconds), milliseconds);
    }
};

QTEST_APPLESS_MAIN(TurnBudgetTest)
#include "turn_budget_test.moc"
