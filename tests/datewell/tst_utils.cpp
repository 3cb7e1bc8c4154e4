// Date arithmetic, formatting, parsing, popup placement and the property store: no windows.
#include "datewell/PropertyBag.h"
#include "datewell/Utils.h"

#include <QTest>

// Calls Utils and PropertyBag directly with table-driven rows; QTEST_GUILESS_MAIN runs it without
// a GUI application.
class UtilsTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once for the whole run; the formatDate rows pass no locale and expect US English text.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void daysInMonth_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("days");
        // 1900 is divisible by 100 but not by 400, so February has 28 days; 2000 is divisible by
        // 400, so it has 29.
        QTest::newRow("February 1900, century not leap") << 2 << 1900 << 28;
        QTest::newRow("February 2000, 400-year leap") << 2 << 2000 << 29;
        QTest::newRow("February 2023") << 2 << 2023 << 28;
        QTest::newRow("February 2024") << 2 << 2024 << 29;
        QTest::newRow("January") << 1 << 2023 << 31;
        QTest::newRow("April") << 4 << 2023 << 30;
        QTest::newRow("December") << 12 << 9999 << 31;
        // Months outside 1 to 12 are not rejected: these rows expect 30.
        QTest::newRow("month 0 counts 30") << 0 << 2023 << 30;
        QTest::newRow("month 13 counts 30") << 13 << 2023 << 30;
    }

    void daysInMonth()
    {
        QFETCH(int, month);
        QFETCH(int, year);
        QFETCH(int, days);
        QCOMPARE(int(Utils::DaysInMonth(short(month), short(year))), days);
    }

    // Each value counts days since 1899-12-30, with the fraction as the time of day.
    void fromAutomationDate_data()
    {
        QTest::addColumn<double>("days");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("epoch") << 0.0 << QDateTime(QDate(1899, 12, 30), QTime(0, 0));
        QTest::newRow("noon") << 45000.5 << QDateTime(QDate(2023, 3, 15), QTime(12, 0));
        // For a negative value the whole part picks the day and the fraction's size gives the
        // time. So -1.25 is day -1, 1899-12-29, plus 0.25 of a day, 06:00, not 1899-12-28 18:00.
        QTest::newRow("negative with time") << -1.25 << QDateTime(QDate(1899, 12, 29), QTime(6, 0));
        // 86399.6 seconds into the day rounds up to 86400, which is midnight of the next day,
        // 2023-03-16.
        QTest::newRow("a second before midnight rounds to it")
            << (45000.0 + 86399.6 / 86400.0) << QDateTime(QDate(2023, 3, 16), QTime(0, 0));
        // -657434 and 2958465 are the first and last accepted days; one step beyond each is
        // refused in automationDateOutOfRange.
        QTest::newRow("first day of year 100") << -657434.0 << QDateTime(QDate(100, 1, 1), QTime(0, 0));
        QTest::newRow("last day of 9999") << 2958465.0 << QDateTime(QDate(9999, 12, 31), QTime(0, 0));
    }

    void fromAutomationDate()
    {
        QFETCH(double, days);
        QFETCH(QDateTime, expected);
        // The result is an optional; an empty one means out of range or not a number.
        const auto result = Utils::FromAutomationDate(days);
        QVERIFY(result.has_value());
        // Date and time are compared separately, so the time spec of the returned QDateTime is not
        // part of the check.
        QCOMPARE(result->date(), expected.date());
        QCOMPARE(result->time(), expected.time());
    }

    void automationDateOutOfRange()
    {
        QVERIFY(!Utils::FromAutomationDate(-657435.0));
        QVERIFY(!Utils::FromAutomationDate(2958466.0));
        // NaN and infinity are refused rather than converted.
        QVERIFY(!Utils::FromAutomationDate(std::numeric_limits<double>::quiet_NaN()));
        QVERIFY(!Utils::FromAutomationDate(std::numeric_limits<double>::infinity()));
    }

    void formatDate_data()
    {
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        const QDateTime morning(QDate(2024, 3, 5), QTime(9, 7, 3));
        const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 0));
        // An empty pattern gives the general date, which leaves out a midnight time and includes
        // any other.
        QTest::newRow("general date without time") << midnight << QString() << QStringLiteral("3/5/2024");
        QTest::newRow("general date with time") << morning << QString() << QStringLiteral("3/5/2024 9:07:03 AM");
        QTest::newRow("day only") << morning << QStringLiteral("d") << QStringLiteral("5");
        QTest::newRow("full month name") << morning << QStringLiteral("mmmm") << QStringLiteral("March");
        QTest::newRow("long pattern") << morning << QStringLiteral("dddd, d mmmm yyyy")
                                      << QStringLiteral("Tuesday, 5 March 2024");
        QTest::newRow("padded numbers") << morning << QStringLiteral("dd/mm/yy") << QStringLiteral("05/03/24");
        // "mm" directly after an hour means minutes; elsewhere it is the month, as in the padded
        // row where it gives 03.
        QTest::newRow("m after h is minutes") << morning << QStringLiteral("hh:mm:ss") << QStringLiteral("09:07:03");
        // "n" means minutes. "AM/PM" switches to twelve-hour time, and the marker's case follows
        // the pattern, as the next row's "pm" shows.
        QTest::newRow("n is minutes") << morning << QStringLiteral("h:nn AM/PM") << QStringLiteral("9:07 AM");
        QTest::newRow("twelve-hour afternoon") << QDateTime(QDate(2024, 3, 5), QTime(15, 30))
                                               << QStringLiteral("h:nn am/pm") << QStringLiteral("3:30 pm");
        // Text in double quotes and a character after a backslash are copied as they are.
        QTest::newRow("quoted and escaped literals") << morning << QStringLiteral("\"Day\" d \\d")
                                                     << QStringLiteral("Day 5 d");
        QTest::newRow("short month name") << morning << QStringLiteral("mmm d") << QStringLiteral("Mar 5");
    }

    void formatDate()
    {
        QFETCH(QDateTime, value);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(Utils::FormatDate(value, pattern), expected);
    }

    // Month names, the general date and separators follow the locale passed in: the "/" in
    // "d/m/yyyy" prints as German ".".
    void formatFollowsTheLocale()
    {
        const QLocale german(QLocale::German, QLocale::Germany);
        const QDateTime value(QDate(2024, 3, 5), QTime(0, 0));
        QCOMPARE(Utils::FormatDate(value, QStringLiteral("mmmm"), german), QStringLiteral("März"));
        QCOMPARE(Utils::FormatDate(value, QString(), german), QStringLiteral("05.03.2024"));
        QCOMPARE(Utils::FormatDate(value, QStringLiteral("d/m/yyyy"), german), QStringLiteral("5.3.2024"));
    }

    // Each row gives the expected date and time, or an invalid QDateTime where the text must be
    // refused.
    void parseDate_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QLocale de(QLocale::German, QLocale::Germany);
        const QLocale ja(QLocale::Japanese, QLocale::Japan);
        const QLocale ko(QLocale::Korean, QLocale::SouthKorea);
        const QLocale ar(QLocale::Arabic, QLocale::Egypt);
        const auto day = [](int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); };
        const QDateTime none;
        QTest::newRow("en_US short date") << us << QStringLiteral("9/17/2001") << day(2001, 9, 17);
        QTest::newRow("en_US surrounding spaces") << us << QStringLiteral("  1/5/2024 ") << day(2024, 1, 5);
        // Two-digit years 24 and 29 land in the 2000s and 30 lands in 1930; the one digit 7 gives
        // 2007; three or four digits are the year as written.
        QTest::newRow("en_US two-digit year this century") << us << QStringLiteral("1/5/24") << day(2024, 1, 5);
        QTest::newRow("en_US two-digit year 29") << us << QStringLiteral("1/5/29") << day(2029, 1, 5);
        QTest::newRow("en_US two-digit year 30") << us << QStringLiteral("1/5/30") << day(1930, 1, 5);
        QTest::newRow("en_US one-digit year") << us << QStringLiteral("1/5/7") << day(2007, 1, 5);
        QTest::newRow("en_US three-digit year 100") << us << QStringLiteral("1/1/100") << day(100, 1, 1);
        QTest::newRow("en_US padded year 0100") << us << QStringLiteral("1/1/0100") << day(100, 1, 1);
        // Other separators are accepted as long as the fields stay in the locale's order.
        QTest::newRow("en_US dashes in the locale's order") << us << QStringLiteral("12-31-2024") << day(2024, 12, 31);
        QTest::newRow("en_US with time") << us << QStringLiteral("3/5/2024 9:07:03 AM")
                                         << QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3));
        QTest::newRow("en_US with afternoon time, no seconds") << us << QStringLiteral("3/5/2024 12:30 pm")
                                                               << QDateTime(QDate(2024, 3, 5), QTime(12, 30));
        QTest::newRow("en_US long date") << us << QStringLiteral("Tuesday, March 5, 2024") << day(2024, 3, 5);
        QTest::newRow("ISO") << us << QStringLiteral("2024-03-05") << day(2024, 3, 5);
        QTest::newRow("ISO with time") << us << QStringLiteral("2024-03-05T10:20:30")
                                       << QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30));
        QTest::newRow("de_DE single digits") << de << QStringLiteral("7.9.2001") << day(2001, 9, 7);
        QTest::newRow("de_DE leap day") << de << QStringLiteral("29.2.2024") << day(2024, 2, 29);
        QTest::newRow("de_DE padded, two-digit year") << de << QStringLiteral("07.09.01") << day(2001, 9, 7);
        // German text may end with a dot, and the Korean row has spaces after its dots.
        QTest::newRow("de_DE trailing dot") << de << QStringLiteral("7.9.2001.") << day(2001, 9, 7);
        QTest::newRow("de_DE slashes in the locale's order") << de << QStringLiteral("7/9/2001") << day(2001, 9, 7);
        QTest::newRow("de_DE with time") << de << QStringLiteral("7.9.2001 17:45") << QDateTime(QDate(2001, 9, 7), QTime(17, 45));
        QTest::newRow("ja_JP single digits") << ja << QStringLiteral("2001/9/7") << day(2001, 9, 7);
        QTest::newRow("ja_JP padded") << ja << QStringLiteral("2001/09/07") << day(2001, 9, 7);
        QTest::newRow("ja_JP long date") << ja << QStringLiteral("2001年9月7日金曜日") << day(2001, 9, 7);
        QTest::newRow("ko_KR spaced with trailing dot") << ko << QStringLiteral("24. 3. 5.") << day(2024, 3, 5);
        // Direction marks between the fields and non-Latin digits must be read as the row name
        // describes.
        QTest::newRow("ar_EG with direction marks and Arabic digits")
            << ar << QStringLiteral("\u0667\u200F/\u0669\u200F/\u0662\u0660\u0660\u0661") << day(2001, 9, 7);

        // Dates that do not exist are refused, not rolled into the next month.
        QTest::newRow("en_US 30 February") << us << QStringLiteral("2/30/2024") << none;
        QTest::newRow("en_US 29 February of a common year") << us << QStringLiteral("2/29/2023") << none;
        QTest::newRow("en_US month 13") << us << QStringLiteral("13/1/2024") << none;
        // The locale fixes the field order: German takes day first, Japanese takes year first.
        QTest::newRow("de_DE month first is not German") << de << QStringLiteral("9.17.2001") << none;
        QTest::newRow("ja_JP day first is not Japanese") << ja << QStringLiteral("7/9/2001") << none;
        QTest::newRow("mixed separators") << us << QStringLiteral("1/5-2024") << none;
        QTest::newRow("three-digit day") << us << QStringLiteral("1/005/2024") << none;
        QTest::newRow("five-digit year") << us << QStringLiteral("1/5/20245") << none;
        // 099 written in three digits is not taken as year 99; it is refused.
        QTest::newRow("year 99 written out is before year 100") << us << QStringLiteral("1/1/099") << none;
        QTest::newRow("day and month only") << us << QStringLiteral("1/5") << none;
        QTest::newRow("trailing words") << us << QStringLiteral("1/5/2024 soon") << none;
        QTest::newRow("hour 25") << us << QStringLiteral("1/5/2024 25:00") << none;
        // A bare number is not read as an automation day.
        QTest::newRow("a number") << us << QStringLiteral("45000") << none;
        QTest::newRow("words") << us << QStringLiteral("None") << none;
        QTest::newRow("empty") << us << QString() << none;
    }

    void parseDate()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const auto parsed = Utils::ParseDate(text, locale);
        // A valid expectation means parsing must succeed; an invalid one means it must return
        // nothing.
        QCOMPARE(parsed.has_value(), expected.isValid());
        if (parsed) {
            QCOMPARE(parsed->date(), expected.date());
            QCOMPARE(parsed->time(), expected.time());
        }
    }

    void formattedDatesParseBack_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany);
        QTest::newRow("ja_JP") << QLocale(QLocale::Japanese, QLocale::Japan);
        QTest::newRow("ko_KR") << QLocale(QLocale::Korean, QLocale::SouthKorea);
        QTest::newRow("ru_RU") << QLocale(QLocale::Russian, QLocale::Russia);
    }

    // What the control shows, it reads back: with and without a time of day.
    void formattedDatesParseBack()
    {
        QFETCH(QLocale, locale);
        for (const QTime& time : {QTime(17, 45, 12), QTime(0, 0)}) {
            const QDateTime value(QDate(2031, 11, 30), time);
            const QString shown = Utils::FormatDate(value, QString(), locale);
            const auto parsed = Utils::ParseDate(shown, locale);
            // The shown text names the failing value.
            QVERIFY2(parsed.has_value(), qPrintable(shown));
            QCOMPARE(parsed->date(), value.date());
            QCOMPARE(parsed->time(), value.time());
        }
    }

    // Uses a 160x159 panel. Below the control the top is 100 + 21 = 121. At y 700 the panel would
    // end at 721 + 159 = 880, past 768, so it opens above at 700 - 159 = 541. At y 588 it ends at
    // 609 + 159 = 768, exactly the screen edge, so it stays below.
    void placePopup_data()
    {
        QTest::addColumn<QRect>("control");
        QTest::addColumn<QSize>("panel");
        QTest::addColumn<QPoint>("expected");
        const QSize panel(160, 159);
        // Screen 0,0 1024x768.
        QTest::newRow("below, left edges aligned") << QRect(100, 100, 153, 21) << panel << QPoint(100, 121);
        QTest::newRow("near the bottom opens above") << QRect(100, 700, 153, 21) << panel << QPoint(100, 541);
        QTest::newRow("exactly fitting stays below") << QRect(100, 588, 153, 21) << panel << QPoint(100, 609);
        // From x 950 the panel would reach 1110, so it is pulled left to 1024 - 160 = 864; a
        // control left of the screen puts the panel at 0.
        QTest::newRow("near the right edge: right edge on the screen's") << QRect(950, 100, 153, 21) << panel
                                                                          << QPoint(864, 121);
        QTest::newRow("left of the screen starts at 0") << QRect(-40, 100, 153, 21) << panel << QPoint(0, 121);
        // A control wider than the panel aligns right edges at 100 + 300 - 160 = 240; from 900
        // that would give 1040, so the screen edge wins again at 864.
        QTest::newRow("wide control: right edges aligned") << QRect(100, 100, 300, 21) << panel << QPoint(240, 121);
        QTest::newRow("wide control past the right edge") << QRect(900, 100, 300, 21) << panel << QPoint(864, 121);
    }

    void placePopup()
    {
        QFETCH(QRect, control);
        QFETCH(QSize, panel);
        QFETCH(QPoint, expected);
        // The third argument is the screen rectangle the panel must fit in.
        QCOMPARE(Utils::PlacePopup(control, panel, QRect(0, 0, 1024, 768)), expected);
    }

    // WriteProperty skips a value equal to its default and keeps names in the order they were
    // first written.
    void propertyBagOmitsDefaultsAndKeepsOrder()
    {
        datewell::PropertyBag bag;
        bag.WriteProperty(QStringLiteral("A"), 1, 0);
        // B equals its default; C is null with a null default; E, an empty string, counts as equal
        // to a null default. Only A and D, which differ from their defaults, are stored.
        bag.WriteProperty(QStringLiteral("B"), QStringLiteral("None"), QStringLiteral("None"));
        bag.WriteProperty(QStringLiteral("C"), QVariant(), QVariant());
        bag.WriteProperty(QStringLiteral("D"), QDate(2024, 1, 5), QVariant());
        bag.WriteProperty(QStringLiteral("E"), QString(QLatin1String("")), QString());
        QCOMPARE(bag.names(), (QStringList{QStringLiteral("A"), QStringLiteral("D")}));
        QCOMPARE(bag.ReadProperty(QStringLiteral("A"), 0).toInt(), 1);
        // Reading an omitted name returns the default passed to ReadProperty.
        QCOMPARE(bag.ReadProperty(QStringLiteral("B"), QStringLiteral("fallback")).toString(), QStringLiteral("fallback"));
        // Writing a name again replaces it; writing its default removes it.
        bag.WriteProperty(QStringLiteral("A"), 0, 0);
        // Writing A's default removes its earlier entry.
        QVERIFY(!bag.contains(QStringLiteral("A")));
    }
};

QTEST_GUILESS_MAIN(UtilsTest)
#include "tst_utils.moc"
