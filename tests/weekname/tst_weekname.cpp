/*
 * Checks that a date's week name follows the locale's short date order, with slashes turned into
 * hyphens and dots kept, and that the name reads back to the same date. Strings not in that form
 * give an invalid date.
 */
#include "app/WeekName.h"

#include <QTest>

class WeekNameTest : public QObject
{
    Q_OBJECT

private slots:
    void weekName_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en_US month first") << "en_US" << QDate(2001, 9, 17) << "9-17-2001";
        QTest::newRow("en_US two-digit month and day") << "en_US" << QDate(2001, 12, 24) << "12-24-2001";
        QTest::newRow("de_DE dots stay") << "de_DE" << QDate(2001, 9, 17) << "17.09.2001";
        QTest::newRow("en_GB day first") << "en_GB" << QDate(2001, 9, 17) << "17-09-2001";
        QTest::newRow("year 2100 keeps its century") << "en_US" << QDate(2100, 1, 4) << "1-4-2100";
        QTest::newRow("fr_FR slashes replaced") << "fr_FR" << QDate(2001, 9, 7) << "07-09-2001";
        QTest::newRow("ISO-like locale") << "sv_SE" << QDate(2001, 9, 17) << "2001-09-17";
    }

    void weekName()
    {
        QFETCH(QString, locale);
        QFETCH(QDate, date);
        QFETCH(QString, expected);
        QCOMPARE(WeekNameFromDate(date, QLocale(locale)), expected);
        // The neighbouring weeks are found by reading the date back from the name.
        QCOMPARE(DateFromWeekName(expected, QLocale(locale)), date);
    }

    void nameThatIsNoDate_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("default sheet name") << "Sheet1";
        // Read month-first for en_US, 17 is no month, so no date results.
        QTest::newRow("day and month swapped past 12") << "17-9-2001";
        QTest::newRow("slashes, not the week-name form") << "9/17/2001";
        QTest::newRow("empty") << "";
    }

    void nameThatIsNoDate()
    {
        QFETCH(QString, name);
        // Every row is read with en_US only.
        QVERIFY(!DateFromWeekName(name, QLocale(QStringLiteral("en_US"))).isValid());
    }
};

QTEST_GUILESS_MAIN(WeekNameTest)
#include "tst_weekname.moc"
