// Calendar days in every time zone: days whose local midnight does not exist (daylight saving
// that starts at midnight), a day a zone skipped altogether, and zones without such days. Each
// row switches the process's local zone.
#include "CalendarFixture.h"
#include "datewell/PropertyBag.h"

#include <QPushButton>
#include <QSignalSpy>
#include <cstdlib>
#include <ctime>

namespace {

// Switches the local time zone for one test and puts the previous one back.
class LocalZone
{
public:
    // Remembers whether TZ was set and to what, so the destructor can restore an unset TZ as unset
    // rather than as empty.
    explicit LocalZone(const QByteArray& zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        // tzset makes the C library reread TZ; without it the process keeps the zone it loaded
        // earlier.
        tzset();
    }
    ~LocalZone()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }
    // Copying is deleted so the previous zone is restored exactly once.
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

private:
    bool m_had;
    QByteArray m_old;
};

// Formats in US English with a fixed pattern, independent of the default locale, so the expected
// text uses the same pattern in every row.
QString usShort(const QDate& day)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(day, QStringLiteral("M/d/yyyy"));
}

} // namespace

// Fetches a row of zones() and switches to its zone for the rest of the test.
#define IN_ZONE()                                                                                                      \
    QFETCH(QByteArray, zone);                                                                                          \
    QFETCH(QDate, day);                                                                                                \
    QFETCH(bool, midnightExists);                                                                                      \
    QFETCH(int, nextNoonOffset);                                                                                       \
    const LocalZone localZone(zone);                                                                                   \
    QVERIFY2(zoneInForce(day, midnightExists, nextNoonOffset), zone.constData())

// Every data-driven slot takes its rows from zones() and runs its whole body under the row's zone.
// IN_ZONE fails the row if the zone did not take effect.
class TimeZoneTest : public QObject
{
    Q_OBJECT

private:
    // Santiago and Cairo start daylight saving at midnight on the given day, and Apia skips its
    // day entirely, so none of the three has that local midnight; Tokyo and UTC do. nextNoonOffset
    // is the UTC offset of noon on the following day, in seconds, e.g. -3 * 3600 = -10800 for
    // Santiago.
    static void zones()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<bool>("midnightExists");
        QTest::addColumn<int>("nextNoonOffset");
        QTest::newRow("Santiago, daylight saving from midnight")
            << QByteArray("America/Santiago") << QDate(2023, 9, 3) << false << -3 * 3600;
        QTest::newRow("Cairo, daylight saving from midnight")
            << QByteArray("Africa/Cairo") << QDate(2023, 4, 28) << false << 3 * 3600;
        QTest::newRow("Apia, the skipped day") << QByteArray("Pacific/Apia") << QDate(2011, 12, 30) << false << 14 * 3600;
        QTest::newRow("Tokyo") << QByteArray("Asia/Tokyo") << QDate(2023, 9, 3) << true << 9 * 3600;
        QTest::newRow("UTC") << QByteArray("UTC") << QDate(2023, 9, 3) << true << 0;
    }

    // The zone is in force: the day's local midnight exists or not as the zone has it.
    static bool zoneInForce(const QDate& day, bool midnightExists, int nextNoonOffset)
    {
        // If TZ was not applied, either midnight's validity or the next noon's offset disagrees
        // with the row, so the test cannot pass in the wrong zone.
        return QDateTime(day, QTime(0, 0)).isValid() == midnightExists &&
               QDateTime(day.addDays(1), QTime(12, 0)).offsetFromUtc() == nextNoonOffset;
    }

    static void open(CalendarHost& host)
    {
        // F4 in the focused text box opens the month popup.
        host.txtDate()->setFocus();
        QTest::keyClick(host.txtDate(), Qt::Key_F4);
    }

    static QLabel* highlightedCell(CalendarHost& host)
    {
        // Scans all 42 cells and returns the first whose backColor property equals 0x8000000D;
        // returns null when none does.
        for (int i = 0; i < 42; ++i) {
            if (host.cell(i)->property("backColor").toUInt() == 0x8000000D)
                return host.cell(i);
        }
        return nullptr;
    }

private slots:
    // Runs before each test; usShort pins its own locale, but the control's text follows this
    // default.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void hostSetsTheDay_data() { zones(); }

    // As a date, a local date and time at midnight, text and an automation day number: the same
    // calendar day, shown without a time, handed back as a QDate.
    void hostSetsTheDay()
    {
        IN_ZONE();
        // Four forms of the same day. The QDateTime is local midnight, which does not exist in the
        // first three rows. The last is days since 1899-12-30, e.g. 2023-09-03 gives 45172.0.
        const QVariant forms[] = {QVariant(day), QVariant(QDateTime(day, QTime(0, 0))), QVariant(usShort(day)),
                                  QVariant(double(QDate(1899, 12, 30).daysTo(day)))};
        for (const QVariant& form : forms) {
            CalendarHost host;
            QSignalSpy afterUpdate(host.control, &Calendar::AfterUpdate);
            host.control->setValue(form);
            const QVariant value = host.control->value();
            // Whatever form went in, the value comes back typed as QDate; form.typeName() names
            // the failing form.
            QVERIFY2(value.typeId() == QMetaType::QDate, form.typeName());
            QCOMPARE(value.toDate(), day);
            QCOMPARE(host.txtDate()->text(), usShort(day));
            // One set raises exactly one AfterUpdate.
            QCOMPARE(afterUpdate.count(), 1);
        }
    }

    void timeOfDayIsKeptAsSet_data() { zones(); }

    // Even a wall-clock time the local zone does not have on that day.
    void timeOfDayIsKeptAsSet()
    {
        // 00:30 falls in the skipped hours for the first three rows, yet the control must keep the
        // wall-clock time unchanged. The text shows that time because it is not midnight.
        IN_ZONE();
        CalendarHost host;
        host.control->setValue(QDateTime(day, QTime(0, 30)));
        const QDateTime value = host.control->value().toDateTime();
        QCOMPARE(value.date(), day);
        QCOMPARE(value.time(), QTime(0, 30));
        QCOMPARE(host.txtDate()->text(), usShort(day) + QStringLiteral(" 12:30:00 AM"));
    }

    void keyboardMovesOntoTheDay_data() { zones(); }

    void keyboardMovesOntoTheDay()
    {
        IN_ZONE();
        // Each start is one key away from the row's day: the day before with Right, the day after
        // with Left, a week before with Down, and a month before with PageDown.
        const struct
        {
            QDate start;
            Qt::Key key;
        } moves[] = {{day.addDays(-1), Qt::Key_Right}, {day.addDays(1), Qt::Key_Left}, {day.addDays(-7), Qt::Key_Down},
                     {day.addMonths(-1), Qt::Key_PageDown}};
        for (const auto& move : moves) {
            CalendarHost host;
            host.control->setValue(move.start);
            open(host);
            QTest::keyClick(host.picPopup(), move.key);
            // Moving by key keeps a plain date a QDate rather than turning it into a date and
            // time.
            QCOMPARE(host.control->value().typeId(), int(QMetaType::QDate));
            QCOMPARE(host.control->value().toDate(), day);
            QCOMPARE(host.txtDate()->text(), usShort(day));
            // The highlight must move to the new day's cell, not just the value.
            const QLabel* cell = highlightedCell(host);
            QVERIFY(cell);
            QCOMPARE(cell->property("date").toDate(), day);
        }

        // A time of day moves with the date.
        CalendarHost host;
        // With a time of day, moving one day keeps 10:15 on the new date.
        host.control->setValue(QDateTime(day.addDays(-1), QTime(10, 15)));
        open(host);
        QTest::keyClick(host.picPopup(), Qt::Key_Right);
        QCOMPARE(host.control->value().toDateTime().date(), day);
        QCOMPARE(host.control->value().toDateTime().time(), QTime(10, 15));
    }

    void clickingTheDayCellChoosesIt_data() { zones(); }

    void clickingTheDayCellChoosesIt()
    {
        IN_ZONE();
        CalendarHost host;
        host.control->setValue(day.addDays(-1));
        open(host);
        QLabel* target = nullptr;
        for (int i = 0; i < 42 && !target; ++i) {
            if (host.cell(i)->property("date").toDate() == day)
                target = host.cell(i);
        }
        QVERIFY(target);
        // A press alone chooses the day and closes the popup.
        QTest::mousePress(target, Qt::LeftButton);
        QVERIFY(!host.control->isPopupOpen());
        QCOMPARE(host.control->value().toDate(), day);
        QCOMPARE(host.txtDate()->text(), usShort(day));
    }

    void typingTheDay_data() { zones(); }

    void typingTheDay()
    {
        IN_ZONE();
        CalendarHost host;
        // The host must be ready before typing; otherwise the row stops here.
        QVERIFY(host.ready);
        host.control->setValue(day.addDays(-1));
        // Typed text is committed when focus leaves the control and must parse to the same day in
        // every zone.
        host.typeText(usShort(day));
        host.leaveControl();
        QCOMPARE(host.control->value().toDate(), day);
        QCOMPARE(host.txtDate()->text(), usShort(day));
    }

    void todayWithoutNull_data() { zones(); }

    // The Add Week dialog's setting: Null refused, so the value becomes today.
    void todayWithoutNull()
    {
        IN_ZONE();
        CalendarHost host;
        // Pins today to the row's day, so in the first three rows the value chosen when Null is
        // refused is a day without a local midnight.
        datewell::Clock::setTodayOverride(day);
        // With AllowNull off, the value becomes today.
        host.control->setAllowNull(false);
        QCOMPARE(host.control->value().typeId(), int(QMetaType::QDate));
        QCOMPARE(host.control->value().toDate(), day);
        QCOMPARE(host.txtDate()->text(), usShort(day));

        host.control->setValue(QDate(2001, 1, 1));
        open(host);
        // btnOption0 in the open popup sets the value back to the pinned today, replacing
        // 2001-01-01.
        host.control->findChild<QPushButton*>(QStringLiteral("btnOption0"))->click();
        QCOMPARE(host.control->value().toDate(), day);
    }

    void storedDayLoadsAsItself_data() { zones(); }

    void storedDayLoadsAsItself()
    {
        IN_ZONE();
        CalendarHost saved;
        saved.control->setValue(day);
        // Holds what WriteProperties stores; a second host reads it back in the same zone.
        datewell::PropertyBag bag;
        saved.control->WriteProperties(bag);
        CalendarHost loaded;
        loaded.control->ReadProperties(bag);
        QCOMPARE(loaded.control->value().toDate(), day);
        QCOMPARE(loaded.txtDate()->text(), usShort(day));
    }
};

QTEST_MAIN(TimeZoneTest)
#include "tst_timezones.moc"
