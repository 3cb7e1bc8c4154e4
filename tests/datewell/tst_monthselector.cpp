// The month selector: caption, errors, the floating month list, dragging, scrolling and choosing.
#include "datewell/AutomationError.h"
#include "datewell/Clock.h"
#include "datewell/Utils.h"
#include "datewell/pMonthSelector.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// Each test builds its own pMonthSelector; the Fixture ones also open its month list and drive it
// with mouse events sent straight to the list widget.
class MonthSelectorTest : public QObject
{
    Q_OBJECT

private:
    // Shows a selector set to January 2024; the helpers find child widgets by object name, and
    // findChild gives null if a name is absent.
    struct Fixture
    {
        Fixture()
        {
            // January 2024 makes the list rows run from 10,2023 to 4,2024, which the tests below
            // count on.
            selector.setCurrentMonth(1);
            selector.setCurrentYear(2024);
            // Placed away from the screen's top-left corner, since the list is centred over the
            // selector with three rows above the caption.
            selector.move(300, 300);
            selector.show();
            // Kept rather than verified here, so only the tests that depend on real geometry check
            // it.
            exposed = QTest::qWaitForWindowExposed(&selector);
        }
        ~Fixture()
        {
            // The open list is the active pop-up and takes every mouse event, so it is hidden
            // before the selector and its children go.
            if (list()->isVisible())
                list()->hide();
        }
        QLabel* caption() { return selector.findChild<QLabel*>(QStringLiteral("lblMain")); }
        QWidget* list() { return selector.findChild<QWidget*>(QStringLiteral("picPopup")); }
        QTimer* timer() { return selector.findChild<QTimer*>(QStringLiteral("timMove")); }
        // A press on the caption opens the list; no release follows, so the button counts as held
        // for the moves that dragTo sends.
        void openList() { QTest::mousePress(caption(), Qt::LeftButton); }
        // The pointer at a height in twips from the list's top, button held.
        void dragTo(int twips)
        {
            // Twips become pixels with the list's own vertical scale; with rows 255 twips high, 5
            // * 255 is the top of row 5 whatever the screen resolution.
            const QPointF local(10, Utils::TwipsToPixelsY(list(), twips));
            // The button is NoButton while buttons carries LeftButton: a move with the button
            // held, as during a drag, not a new press.
            QMouseEvent move(QEvent::MouseMove, local, list()->mapToGlobal(local), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            // sendEvent delivers at once, so the list has handled the move before dragTo returns.
            QApplication::sendEvent(list(), &move);
        }
        // The month at the list's middle row as a month count (year * 12 + month).
        int centre()
        {
            // Each entry reads "month,year"; index 3 is the middle of the seven rows.
            const QStringList parts = selector.listMonthTexts().at(3).split(QLatin1Char(','));
            // Example: "12,2023" gives 24288 and "1,2024" gives 24289, so a later month gives a
            // larger count even across a year boundary.
            return parts.at(1).toInt() * 12 + parts.at(0).toInt();
        }
        void release()
        {
            // The position hardly matters: (10,10) would be row 0, yet dragAndReleaseChooses takes
            // row 5, so the choice comes from the highlighted row.
            const QPointF local(10, 10);
            QMouseEvent up(QEvent::MouseButtonRelease, local, list()->mapToGlobal(local), Qt::LeftButton,
                           Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(list(), &up);
        }

        pMonthSelector selector;
        bool exposed = false;
    };

private slots:
    // Each test starts from US English, since monthText changes the default locale and the other
    // captions are expected in English.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void startsOnTodaysMonth()
    {
        // The override is cleared right after construction, so only the constructor reads today's
        // date.
        datewell::Clock::setTodayOverride(QDate(2031, 7, 9));
        pMonthSelector selector;
        datewell::Clock::setTodayOverride(QDate());
        QCOMPARE(selector.currentMonth(), short(7));
        QCOMPARE(selector.currentYear(), short(2031));
        QCOMPARE(selector.findChild<QLabel*>(QStringLiteral("lblMain"))->text(), QStringLiteral("July 2031"));
    }

    void monthText_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("text");
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("plain") << us << 3 << 2024 << QStringLiteral("March 2024");
        // The year is printed as a plain number, not padded to four digits.
        QTest::newRow("short year without padding") << us << 3 << 805 << QStringLiteral("March 805");
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << 3 << 2024 << QStringLiteral("März 2024");
        // Languages that decline month names in dates use the nominative on its own.
        QTest::newRow("Russian, nominative") << QLocale(QLocale::Russian, QLocale::Russia) << 9 << 2024
                                             << QStringLiteral("сентябрь 2024");
        QTest::newRow("Polish, nominative") << QLocale(QLocale::Polish, QLocale::Poland) << 9 << 2024
                                            << QStringLiteral("wrzesień 2024");
    }

    void monthText()
    {
        QFETCH(QLocale, locale);
        QFETCH(int, month);
        QFETCH(int, year);
        QFETCH(QString, text);
        QLocale::setDefault(locale);
        QCOMPARE(pMonthSelector::MonthText(month, year), text);
        // The caption shows it.
        pMonthSelector selector;
        selector.setCurrentMonth(short(month));
        selector.setCurrentYear(short(year));
        QCOMPARE(selector.findChild<QLabel*>(QStringLiteral("lblMain"))->text(), text);
    }

    void settingRefreshesEvenWhenUnchanged()
    {
        pMonthSelector selector;
        selector.setCurrentMonth(5);
        // The spy starts after the first set, so only the two calls below are counted.
        QSignalSpy change(&selector, &pMonthSelector::Change);
        selector.setCurrentMonth(5);
        selector.setCurrentYear(selector.currentYear());
        // Each setter emits Change once although neither value differed, so Change does not mean a
        // value changed.
        QCOMPARE(change.count(), 2);
    }

    void refusedValues_data()
    {
        QTest::addColumn<bool>("month");
        QTest::addColumn<int>("value");
        QTest::addColumn<long>("number");
        QTest::addColumn<QString>("description");
        // Months are taken from 1 to 12 and years from 1 to 9999; the values just outside each
        // range are refused with the number and text given here.
        QTest::newRow("month 0") << true << 0 << long(0x80040001L) << QStringLiteral("Invalid Month");
        QTest::newRow("month 13") << true << 13 << long(0x80040001L) << QStringLiteral("Invalid Month");
        QTest::newRow("year 0") << false << 0 << long(0x80040002L) << QStringLiteral("Invalid Year");
        QTest::newRow("year 10000") << false << 10000 << long(0x80040002L) << QStringLiteral("Invalid Year");
    }

    void refusedValues()
    {
        QFETCH(bool, month);
        QFETCH(int, value);
        QFETCH(long, number);
        QFETCH(QString, description);
        pMonthSelector selector;
        // Known values first, so the checks after the catch show that the refused call changed
        // nothing.
        selector.setCurrentMonth(6);
        selector.setCurrentYear(2020);
        QSignalSpy change(&selector, &pMonthSelector::Change);
        try {
            if (month)
                selector.setCurrentMonth(short(value));
            else
                selector.setCurrentYear(short(value));
            // Reached only if the setter returned without throwing.
            QFAIL("the value was taken");
        } catch (const datewell::AutomationError& error) {
            QCOMPARE(error.number(), number);
            QCOMPARE(error.description(), description);
            // Both refusals report the same source, whichever property was set.
            QCOMPARE(error.source(), QStringLiteral("tamcal"));
        }
        QCOMPARE(selector.currentMonth(), short(6));
        QCOMPARE(selector.currentYear(), short(2020));
        // A refused value neither replaces the old one nor emits Change.
        QCOMPARE(change.count(), 0);
    }

    void listForJanuary2024()
    {
        Fixture f;
        // The geometry checks below need a mapped window.
        QVERIFY(f.exposed);
        f.openList();
        QVERIFY(f.selector.isListOpen());
        // Seven rows, three months either side of the current one, each as "month,year" with no
        // padding.
        QCOMPARE(f.selector.listMonthTexts(),
                 (QStringList{QStringLiteral("10,2023"), QStringLiteral("11,2023"), QStringLiteral("12,2023"),
                              QStringLiteral("1,2024"), QStringLiteral("2,2024"), QStringLiteral("3,2024"),
                              QStringLiteral("4,2024")}));
        QCOMPARE(f.list()->findChild<QLabel*>(QStringLiteral("lblMonth0"))->text(), QStringLiteral("October 2023"));
        QCOMPARE(f.list()->findChild<QLabel*>(QStringLiteral("lblMonth6"))->text(), QStringLiteral("April 2024"));
        // Centred on the selector, with the middle row over the caption. Compared as doubled
        // coordinates, so that a centre between two pixels counts: the list is as wide as the
        // selector and must stand exactly over it; vertically only an odd difference in height
        // may leave half a pixel.
        const QRect list = f.list()->geometry();
        const QRect selector(f.selector.mapToGlobal(QPoint(0, 0)), f.selector.size());
        QCOMPARE(list.width(), selector.width());
        // Example: a list and a selector both at x 300 and 120 wide give 720 on both sides; a
        // shift of one pixel makes the sides differ by 2 and fails.
        QCOMPARE(2 * list.x() + list.width(), 2 * selector.x() + selector.width());
        QVERIFY(qAbs((2 * list.y() + list.height()) - (2 * selector.y() + selector.height())) <= 1);
        // The list captures the pointer: it is the pop-up every mouse event goes to.
        QCOMPARE(QApplication::activePopupWidget(), f.list());
    }

    void dragAndReleaseChooses()
    {
        Fixture f;
        f.openList();
        QSignalSpy change(&f.selector, &pMonthSelector::Change);
        // 1275 twips is the top of row 5, which on a list centred on 1,2024 holds 3,2024.
        f.dragTo(5 * 255);
        QCOMPARE(f.selector.highlightedRow(), 5);
        // The scroll timer runs only while the pointer is outside the list; over a row it stays
        // stopped.
        QVERIFY(!f.timer()->isActive());
        f.release();
        QVERIFY(!f.selector.isListOpen());
        QCOMPARE(f.selector.currentMonth(), short(3));
        QCOMPARE(f.selector.currentYear(), short(2024));
        // Two Change signals: the chosen month and year are each set, as in
        // settingRefreshesEvenWhenUnchanged.
        QCOMPARE(change.count(), 2);

        // Released again before the pointer moves: the row still highlighted is taken, from the
        // list now centred on March.
        f.openList();
        // The reopened list is centred on 3,2024, so the same row 5 now holds 5,2024.
        f.release();
        QCOMPARE(f.selector.currentMonth(), short(5));
    }

    void rowUnderThePointer_data()
    {
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("row");
        QTest::newRow("top edge") << 0 << 0;
        // The row is twips / 255 rounded to nearest: 127 gives 0.498 and row 0, 128 gives 0.502
        // and row 1.
        QTest::newRow("just under a half") << 127 << 0;
        QTest::newRow("just over a half") << 128 << 1;
        QTest::newRow("row 3") << 765 << 3;
        // 1695 / 255 is about 6.65, which rounds to 7; the rows run from 0 to 6, so nothing is
        // highlighted.
        QTest::newRow("bottom rounds to 7: none") << 1695 << -1;
    }

    void rowUnderThePointer()
    {
        QFETCH(int, twips);
        QFETCH(int, row);
        Fixture f;
        f.openList();
        f.dragTo(twips);
        QCOMPARE(f.selector.highlightedRow(), row);
    }

    void releaseOutsideOnlyCloses()
    {
        Fixture f;
        f.openList();
        // Above the list's top: no row is highlighted and the scroll timer starts.
        f.dragTo(-300);
        QCOMPARE(f.selector.highlightedRow(), -1);
        QVERIFY(f.timer()->isActive());
        QSignalSpy change(&f.selector, &pMonthSelector::Change);
        // The release closes the list and stops the timer without choosing, so Change stays
        // silent.
        f.release();
        QVERIFY(!f.selector.isListOpen());
        QVERIFY(!f.timer()->isActive());
        QCOMPARE(change.count(), 0);
    }

    void holdingOutsideScrolls_data()
    {
        QTest::addColumn<int>("pointer");
        QTest::addColumn<int>("direction");
        // Seven rows of 255 twips make 1785, so 2500 twips is below the list; -10 is just above
        // its top.
        QTest::newRow("below the list: later months") << 2500 << 1;
        QTest::newRow("above the list: earlier months") << -10 << -1;
    }

    void holdingOutsideScrolls()
    {
        QFETCH(int, pointer);
        QFETCH(int, direction);
        Fixture f;
        f.openList();
        const int start = f.centre();
        f.dragTo(pointer);
        QVERIFY(f.timer()->isActive());
        // While the pointer stays outside, the timer fires every 70 milliseconds.
        QCOMPARE(f.timer()->interval(), 70);
        QCOMPARE(f.selector.highlightedRow(), -1);
        // QTRY_VERIFY runs the event loop until ticks have moved the middle month; the difference
        // times direction is positive only when it moved the expected way.
        QTRY_VERIFY((f.centre() - start) * direction > 0);

        // Back into the list: the scrolling stops and the row under the pointer lights up.
        f.dragTo(255);
        QVERIFY(!f.timer()->isActive());
        QCOMPARE(f.selector.highlightedRow(), 1);
        const QString chosen = f.selector.listMonthTexts().at(1);
        // After scrolling, row 1 no longer holds November 2023, the month it held when the list
        // opened.
        QVERIFY(chosen != QStringLiteral("11,2023"));
        f.release();
        // The chosen row's text and the selector's values are compared in the same "month,year"
        // form.
        QCOMPARE(QStringLiteral("%1,%2").arg(f.selector.currentMonth()).arg(f.selector.currentYear()), chosen);
    }

    void scrollingStopsAtTheEndsOfTheRange_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("pointer");
        QTest::addColumn<int>("blankRow");
        // Centred on 12,9999, rows 4 to 6 would lie after year 9999 and are blank; centred on 1,1,
        // rows 0 to 2 lie before year 1.
        QTest::newRow("December 9999") << 12 << 9999 << 2500 << 6;
        QTest::newRow("January of year 1") << 1 << 1 << -10 << 0;
    }

    void scrollingStopsAtTheEndsOfTheRange()
    {
        QFETCH(int, month);
        QFETCH(int, year);
        QFETCH(int, pointer);
        QFETCH(int, blankRow);
        Fixture f;
        f.selector.setCurrentYear(short(year));
        f.selector.setCurrentMonth(short(month));
        f.openList();
        const QStringList before = f.selector.listMonthTexts();
        // The blank row shows the list already reaches the end of the range.
        QVERIFY(before.at(blankRow).isEmpty());
        f.dragTo(pointer);
        QVERIFY(f.timer()->isActive());
        // 300 milliseconds leaves room for several 70-millisecond ticks; the rows must still not
        // move.
        QTest::qWait(300);
        QCOMPARE(f.selector.listMonthTexts(), before);
        // A row beyond the range cannot be chosen.
        f.dragTo(blankRow * 255);
        // Pointing at the blank row highlights nothing, so the release below keeps the values.
        QCOMPARE(f.selector.highlightedRow(), -1);
        f.release();
        QCOMPARE(f.selector.currentMonth(), short(month));
        QCOMPARE(f.selector.currentYear(), short(year));
    }

    void fontnameReachesEveryLabel()
    {
        pMonthSelector selector;
        // Read before the change, so the check below shows that only the family changes.
        const int size = selector.findChild<QLabel*>(QStringLiteral("lblMonth2"))->font().pointSize();
        selector.setFontname(QStringLiteral("DejaVu Serif"));
        QCOMPARE(selector.fontname(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(selector.findChild<QLabel*>(QStringLiteral("lblMain"))->font().family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(selector.findChild<QLabel*>(QStringLiteral("lblMonth2"))->font().family(), QStringLiteral("DejaVu Serif"));
        // The point size stays as it was.
        QCOMPARE(selector.findChild<QLabel*>(QStringLiteral("lblMonth2"))->font().pointSize(), size);
    }
};

QTEST_MAIN(MonthSelectorTest)
#include "tst_monthselector.moc"
