// The drop-down month view: filling the grid, opening and closing, placement, the buttons, the
// month arrows and the keyboard map.
#include "CalendarFixture.h"
#include "datewell/PropertyBag.h"
#include "datewell/Utils.h"
#include "datewell/pMonthSelector.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>

namespace {

// Compared with the cells' backColor and foreColor properties, which the control stores as
// unsigned integers.
constexpr uint kWhite = 0xFFFFFF;
constexpr uint kBlack = 0x000000;
constexpr uint kGrey = 0x80000011;
constexpr uint kHighlight = 0x8000000D;
constexpr uint kHighlightText = 0x8000000E;

// A missing property gives an invalid QVariant, and toUInt then returns 0, which reads as kBlack.
uint backOf(const QLabel* cell)
{
    return cell->property("backColor").toUInt();
}
uint foreOf(const QLabel* cell)
{
    return cell->property("foreColor").toUInt();
}

} // namespace

// Each test builds a CalendarHost around a Calendar control, opens its drop-down panel from the
// keyboard or mouse, and checks the day grid, the month selector in the panel and the control's
// value.
class MonthViewTest : public QObject
{
    Q_OBJECT

private:
    static void open(CalendarHost& host)
    {
        // F4 acts on the text box only while it has focus, so focus is set first.
        host.txtDate()->setFocus();
        QTest::keyClick(host.txtDate(), Qt::Key_F4);
        // The window system's activation of the panel arrives, as it does before the user's next move.
        QCoreApplication::processEvents();
    }
    static pMonthSelector* selector(CalendarHost& host)
    {
        // The month selector heading the panel, found under the control by object name.
        return host.control->findChild<pMonthSelector*>(QStringLiteral("MthSelect"));
    }
    static void press(CalendarHost& host, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Keys go to the panel itself, where the keyboard map is handled, not to the text box.
        QTest::keyClick(host.picPopup(), key, modifiers);
    }

private slots:
    // US English makes Sunday the first day of the week and reads typed dates as month/day/year.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void fillMonth_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QDate>("value");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QLocale de(QLocale::German, QLocale::Germany);
        // before counts the grey days leading from the month before, after the trailing ones: 42
        // minus the lead minus the month's days. February 2015 begins on a Sunday, so 42 - 0 - 28
        // = 14.
        QTest::newRow("28-day February on the first weekday") << us << QDate(2015, 2, 10) << 0 << 14;
        QTest::newRow("31-day month on the first weekday") << us << QDate(2015, 3, 10) << 0 << 11;
        // August 2015 begins on a Saturday: six days of July lead, and 42 - 6 - 31 = 5 trail.
        QTest::newRow("31-day month on the seventh weekday") << us << QDate(2015, 8, 10) << 6 << 5;
        // With a German locale Monday heads the week: January 2024 and February 2021 begin on
        // Mondays, October 2023 on a Sunday, so six September days lead.
        QTest::newRow("Monday first: January 2024") << de << QDate(2024, 1, 10) << 0 << 11;
        QTest::newRow("Monday first: February 2021") << de << QDate(2021, 2, 10) << 0 << 14;
        QTest::newRow("Monday first: a month on Sunday") << de << QDate(2023, 10, 10) << 6 << 5;
    }

    void fillMonth()
    {
        QFETCH(QLocale, locale);
        QFETCH(QDate, value);
        QFETCH(int, before);
        QFETCH(int, after);
        QLocale::setDefault(locale);
        CalendarHost host;
        host.control->setValue(value);
        open(host);
        QVERIFY(host.control->isPopupOpen());

        const QDate first(value.year(), value.month(), 1);
        // Cell 0 falls on the locale's first day of the week, even when the month starts there and
        // no grey day leads.
        QCOMPARE(host.cell(0)->property("date").toDate().dayOfWeek(), int(locale.firstDayOfWeek()));
        int greyBefore = 0;
        int greyAfter = 0;
        // 42 cells are six weeks of seven, enough for a 31-day month with a lead of six.
        for (int i = 0; i < 42; ++i) {
            const QLabel* cell = host.cell(i);
            // Cell i is the month's first day shifted by i minus the lead, so the cell at index
            // before is the 1st.
            const QDate date = first.addDays(i - before);
            QCOMPARE(cell->property("date").toDate(), date);
            QCOMPARE(cell->text(), QString::number(date.day()));
            // The chosen date takes the highlight colours and skips the white-background check.
            if (date == value) {
                QCOMPARE(backOf(cell), kHighlight);
                QCOMPARE(foreOf(cell), kHighlightText);
                continue;
            }
            QCOMPARE(backOf(cell), kWhite);
            if (date.month() == value.month()) {
                QCOMPARE(foreOf(cell), kBlack);
            } else {
                // Out-of-month days are grey and counted on the side of the month where they fall.
                QCOMPARE(foreOf(cell), kGrey);
                (date < first ? greyBefore : greyAfter)++;
            }
        }
        // The two counts fix where the month starts and ends within the grid.
        QCOMPARE(greyBefore, before);
        QCOMPARE(greyAfter, after);
    }

    void mondayFirstHeadersAndGrid()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        CalendarHost host;
        host.control->ReadProperties(datewell::PropertyBag());
        host.control->setValue(QDate(2024, 5, 15));
        open(host);
        // Monday first: the headers run from M to S.
        QCOMPARE(host.header(0)->text(), QStringLiteral("M"));
        QCOMPARE(host.header(6)->text(), QStringLiteral("S"));
        // Each of the six rows begins on a Monday.
        for (int row = 0; row < 6; ++row)
            QCOMPARE(host.cell(row * 7)->property("date").toDate().dayOfWeek(), int(Qt::Monday));
        // May 2024 begins on a Wednesday: two days of April lead.
        QCOMPARE(host.cell(2)->property("date").toDate(), QDate(2024, 5, 1));
    }

    void neighbourDaysKeepHighlightAndTodayFrame()
    {
        CalendarHost host;
        // Today is pinned so that its frame lands on a known cell.
        datewell::Clock::setTodayOverride(QDate(2024, 3, 5));
        host.control->setValue(QDate(2024, 3, 1));
        open(host);
        QLabel* previous = host.control->findChild<QLabel*>(QStringLiteral("lblMoveMonth0"));
        // The arrow changes only the month shown, not the value.
        QTest::mouseClick(previous, Qt::LeftButton);
        QCOMPARE(selector(host)->currentMonth(), short(2));
        QCOMPARE(host.control->value().toDate(), QDate(2024, 3, 1));

        // February 2024 starts on a Thursday: 1 March is cell 33, 5 March cell 37.
        QCOMPARE(host.cell(33)->property("date").toDate(), QDate(2024, 3, 1));
        // The chosen day keeps its highlight even in the grey part of another month's grid.
        QCOMPARE(backOf(host.cell(33)), kHighlight);
        // Today's cell carries the frame yet keeps the grey text of a neighbouring month.
        QCOMPARE(host.cell(37)->property("borderStyle").toInt(), 1);
        QCOMPARE(foreOf(host.cell(37)), kGrey);
        int framed = 0;
        for (int i = 0; i < 42; ++i)
            framed += host.cell(i)->property("borderStyle").toInt();
        // The frame marks only today: borderStyle is 1 on one cell and 0 on the other 41.
        QCOMPARE(framed, 1);
    }

    void valueWithTimeHighlightsNoDay()
    {
        CalendarHost host;
        // A value with a time of day matches no plain day, so no cell is highlighted.
        host.control->setValue(QDateTime(QDate(2024, 3, 20), QTime(10, 0)));
        open(host);
        for (int i = 0; i < 42; ++i)
            QVERIFY(backOf(host.cell(i)) != kHighlight);
    }

    void keyboardMap_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<QDateTime>("expected");
        // Page Down and Page Up keep the day but clamp it to the target month's length: 31 January
        // becomes 29 February in 2024 and 28 February in 2023.
        QTest::newRow("Page Down from 31 January, leap year") << at(2024, 1, 31) << int(Qt::Key_PageDown) << at(2024, 2, 29);
        QTest::newRow("Page Down from 31 January, common year") << at(2023, 1, 31) << int(Qt::Key_PageDown)
                                                               << at(2023, 2, 28);
        QTest::newRow("Page Up from 31 March") << at(2024, 3, 31) << int(Qt::Key_PageUp) << at(2024, 2, 29);
        // Up and Down move by seven days and may cross a month or a year: 3 March minus 7 is 25
        // February.
        QTest::newRow("Up a week across a month") << at(2024, 3, 3) << int(Qt::Key_Up) << at(2024, 2, 25);
        QTest::newRow("Down a week") << at(2024, 12, 28) << int(Qt::Key_Down) << at(2025, 1, 4);
        QTest::newRow("Left a day") << at(2024, 3, 1) << int(Qt::Key_Left) << at(2024, 2, 29);
        QTest::newRow("Right keeps the time") << QDateTime(QDate(2024, 3, 1), QTime(9, 30)) << int(Qt::Key_Right)
                                              << QDateTime(QDate(2024, 3, 2), QTime(9, 30));
        QTest::newRow("Home") << at(2024, 3, 17) << int(Qt::Key_Home) << at(2024, 3, 1);
        QTest::newRow("End of a leap February") << at(2024, 2, 3) << int(Qt::Key_End) << at(2024, 2, 29);
        // A Null value starts from today's date before moving.
        QTest::newRow("from Null, today is the base") << QDateTime() << int(Qt::Key_Right) << at(2024, 3, 15);
        // At the ends of the range the key is ignored: a day after 31 December 9999, or seven days
        // before 3 January 100, which would be 27 December 99, leaves the value as it was.
        QTest::newRow("not past 31 December 9999") << at(9999, 12, 31) << int(Qt::Key_Right) << at(9999, 12, 31);
        QTest::newRow("not past the start of year 100") << at(100, 1, 3) << int(Qt::Key_Up) << at(100, 1, 3);
        // Unmapped keys leave the value unchanged and the panel open.
        QTest::newRow("other keys do nothing") << at(2024, 3, 1) << int(Qt::Key_Q) << at(2024, 3, 1);
    }

    void keyboardMap()
    {
        QFETCH(QDateTime, start);
        QFETCH(int, key);
        QFETCH(QDateTime, expected);
        CalendarHost host;
        // An invalid start becomes an empty QVariant, the control's Null.
        host.control->setValue(start.isValid() ? QVariant(start) : QVariant());
        open(host);
        press(host, Qt::Key(key));
        // No key in this table closes the panel.
        QVERIFY(host.control->isPopupOpen());
        QCOMPARE(host.control->value().toDateTime(), expected);
        // The month view follows the value.
        QCOMPARE(selector(host)->currentMonth(), short(expected.date().month()));
        QCOMPARE(selector(host)->currentYear(), short(expected.date().year()));
    }

    void escapeRestoresTheSavedValue_data()
    {
        QTest::addColumn<QDateTime>("saved");
        QTest::newRow("a date") << at(2024, 1, 31);
        QTest::newRow("Null") << QDateTime();
    }

    void escapeRestoresTheSavedValue()
    {
        QFETCH(QDateTime, saved);
        CalendarHost host;
        host.control->setValue(saved.isValid() ? QVariant(saved) : QVariant());
        open(host);
        // Three moves make the value differ from the saved one, and turn Null into a valid date.
        press(host, Qt::Key_Right);
        press(host, Qt::Key_Down);
        press(host, Qt::Key_PageDown);
        QVERIFY(host.control->value().isValid());
        press(host, Qt::Key_Escape);
        QVERIFY(!host.control->isPopupOpen());
        QVERIFY(!host.picPopup()->isVisible());
        // Escape closes the panel and restores the value from when it opened, Null included.
        QCOMPARE(host.control->value().isValid(), saved.isValid());
        if (saved.isValid())
            QCOMPARE(host.control->value().toDateTime(), saved);
    }

    void enterAndAltDownKeepTheMovedValue()
    {
        CalendarHost host;
        host.control->setValue(QDate(2024, 1, 31));
        open(host);
        press(host, Qt::Key_Left);
        // Return closes the panel and keeps the moved date.
        press(host, Qt::Key_Return);
        QVERIFY(!host.control->isPopupOpen());
        QCOMPARE(host.control->value().toDateTime(), at(2024, 1, 30));

        // Alt+Down on the text box opens the panel; the same keys on the panel close it and keep
        // the value.
        QTest::keyClick(host.txtDate(), Qt::Key_Down, Qt::AltModifier);
        QVERIFY(host.control->isPopupOpen());
        press(host, Qt::Key_Down, Qt::AltModifier);
        QVERIFY(!host.control->isPopupOpen());
        QCOMPARE(host.control->value().toDateTime(), at(2024, 1, 30));
    }

    void monthArrows()
    {
        CalendarHost host;
        host.control->setValue(QDate(2024, 12, 10));
        open(host);
        QSignalSpy redraws(selector(host), &pMonthSelector::Change);
        QLabel* next = host.control->findChild<QLabel*>(QStringLiteral("lblMoveMonth1"));
        QLabel* previous = host.control->findChild<QLabel*>(QStringLiteral("lblMoveMonth0"));
        // Next from December 2024 crosses into January 2025.
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(selector(host)->currentMonth(), short(1));
        QCOMPARE(selector(host)->currentYear(), short(2025));
        // Both month and year are set, and each emits Change once.
        QCOMPARE(redraws.count(), 2);
        // With a lead of 0 to 6, cell 10 is between the 5th and the 11th of the shown month, so it
        // must be in January.
        QCOMPARE(host.cell(10)->property("date").toDate().month(), 1);
        // The arrows change only the shown month, never the value.
        QCOMPARE(host.control->value().toDate(), QDate(2024, 12, 10));
        QTest::mouseClick(previous, Qt::LeftButton);
        QCOMPARE(selector(host)->currentMonth(), short(12));
        QCOMPARE(selector(host)->currentYear(), short(2024));
    }

    void monthArrowsStopAtTheEndsOfTheRange_data()
    {
        QTest::addColumn<QDate>("value");
        QTest::addColumn<int>("arrow");
        // The panel's arrows stop at December 9999 and at January of year 100.
        QTest::newRow("next from December 9999") << QDate(9999, 12, 1) << 1;
        QTest::newRow("previous from January 100") << QDate(100, 1, 1) << 0;
    }

    void monthArrowsStopAtTheEndsOfTheRange()
    {
        QFETCH(QDate, value);
        QFETCH(int, arrow);
        CalendarHost host;
        host.control->setValue(value);
        open(host);
        QSignalSpy redraws(selector(host), &pMonthSelector::Change);
        QTest::mouseClick(host.control->findChild<QLabel*>(QStringLiteral("lblMoveMonth%1").arg(arrow)), Qt::LeftButton);
        // A refused step emits no Change and leaves month and year as they were.
        QCOMPARE(redraws.count(), 0);
        QCOMPARE(selector(host)->currentMonth(), short(value.month()));
        QCOMPARE(selector(host)->currentYear(), short(value.year()));
    }

    void todayAndNoneButtons()
    {
        CalendarHost host;
        host.control->setValue(QDate(2020, 2, 2));
        open(host);
        auto* today = host.control->findChild<QPushButton*>(QStringLiteral("btnOption0"));
        auto* none = host.control->findChild<QPushButton*>(QStringLiteral("btnOption1"));
        // The None button is shown while the control allows Null.
        QVERIFY(none->isVisible());
        // Today sets the host's pinned date and closes the panel.
        today->click();
        QVERIFY(!host.control->isPopupOpen());
        QCOMPARE(host.control->value().toDate(), CalendarHost::pinnedToday());

        open(host);
        // None clears the value to Null and closes the panel.
        none->click();
        QVERIFY(!host.control->isPopupOpen());
        QVERIFY(!host.control->value().isValid());
    }

    void withoutNullTheNoneButtonIsHidden()
    {
        CalendarHost host;
        host.control->setAllowNull(false);
        open(host);
        auto* today = host.control->findChild<QPushButton*>(QStringLiteral("btnOption0"));
        auto* none = host.control->findChild<QPushButton*>(QStringLiteral("btnOption1"));
        // Without Null the None button is hidden and Today moves to 820 twips from the left,
        // converted with the control's horizontal scale.
        QVERIFY(!none->isVisible());
        QCOMPARE(today->x(), Utils::TwipsToPixelsX(host.control, 820));
    }

    void dayCellChoosesItsDate()
    {
        CalendarHost host;
        host.control->setValue(QDate(2024, 3, 1));
        open(host);
        QSignalSpy click(host.control, &Calendar::Click);
        // A right-button press on a cell is ignored and the panel stays open.
        QTest::mousePress(host.cell(40), Qt::RightButton);
        QVERIFY(host.control->isPopupOpen());
        QTest::mousePress(host.cell(40), Qt::LeftButton);
        QVERIFY(!host.control->isPopupOpen());
        // March 2024 starts on a Friday, cell 5: cell 40 is 5 April.
        QCOMPARE(host.control->value().toDate(), QDate(2024, 4, 5));
        // Click fires once for the chosen day, carrying 2.
        QCOMPARE(click.count(), 1);
        QCOMPARE(click.first().first().value<short>(), short(2));
    }

    void dropButtonToggles()
    {
        CalendarHost host;
        QVERIFY(host.ready);
        QSignalSpy click(host.control, &Calendar::Click);
        // The press alone opens the panel and fires Click with 0.
        QTest::mousePress(host.btnPopup(), Qt::LeftButton);
        QVERIFY(host.control->isPopupOpen());
        QVERIFY(host.picPopup()->isVisible());
        QCOMPARE(click.count(), 1);
        QCOMPARE(click.first().first().value<short>(), short(0));
        // The release that ends the opening press must not close the panel again.
        QTest::mouseRelease(host.btnPopup(), Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(host.control->isPopupOpen());
        // While the panel is open a press on the button closes it and does not open it again;
        // the host hears of it as of any press on the button.
        QSignalSpy mouseDown(host.control, &Calendar::MouseDown);
        QSignalSpy mouseUp(host.control, &Calendar::MouseUp);
        // MouseDown and MouseUp reach the spies only through the event loop, hence the
        // QTRY_COMPARE waits below.
        host.pressOver(host.btnPopup());
        QVERIFY(!host.control->isPopupOpen());
        QVERIFY(!host.picPopup()->isVisible());
        QTRY_COMPARE(mouseDown.count(), 1);
        QCOMPARE(mouseDown.first().at(0).value<short>(), short(1));
        // The closing press fires Click again with 0, as the opening press did.
        QCOMPARE(click.count(), 2);
        QCOMPARE(click.last().first().value<short>(), short(0));
        host.releaseOver(host.btnPopup());
        QTRY_COMPARE(mouseUp.count(), 1);
        QVERIFY(!host.control->isPopupOpen());
        // The release raises MouseUp but no further MouseDown.
        QCOMPARE(mouseDown.count(), 1);
        // Focus returns to the text box after the panel closes.
        QCOMPARE(QApplication::focusWidget(), host.txtDate());
    }

    // A press on the text box while the panel is open closes it and is the text box's press.
    void textBoxPressedWhileOpen()
    {
        CalendarHost host;
        QVERIFY(host.ready);
        host.control->setValue(QDate(2024, 3, 1));
        open(host);
        QSignalSpy mouseDown(host.control, &Calendar::MouseDown);
        QSignalSpy click(host.control, &Calendar::Click);
        host.pressOver(host.txtDate());
        QVERIFY(!host.control->isPopupOpen());
        QTRY_COMPARE(mouseDown.count(), 1);
        host.releaseOver(host.txtDate());
        QTRY_COMPARE(click.count(), 1);
        // Click carries 1 for a press on the text box, where the button gives 0 and a day cell 2.
        QCOMPARE(click.first().first().value<short>(), short(1));
        // Pressing the text box leaves the value untouched.
        QCOMPARE(host.control->value().toDate(), QDate(2024, 3, 1));
    }

    // A click on another field of the form closes the panel and reaches that field.
    void otherFieldPressedWhileOpen()
    {
        CalendarHost host;
        QVERIFY(host.ready);
        host.control->setValue(QDate(2024, 3, 1));
        // Read as month/day/year, "3/9/2024" is 9 March.
        host.typeText(QStringLiteral("3/9/2024"));
        open(host);
        QVERIFY(host.control->isPopupOpen());
        // The panel drops over the field's left part; the click goes beside it.
        host.window.resize(host.picPopup()->width() * 3, host.window.height());
        const QPoint beside(host.other->width() - 5, 5);
        // The point must lie outside the panel, or the press would land on it.
        QVERIFY(!host.picPopup()->frameGeometry().contains(host.other->mapToGlobal(beside)));
        host.pressOver(host.other, beside);
        QVERIFY(!host.control->isPopupOpen());
        // The focus change arrives through the event loop, so it is waited for.
        QTRY_COMPARE(QApplication::focusWidget(), host.other);
        host.releaseOver(host.other, beside);
        // The focus left the control: the typed date that the panel took stays.
        QCOMPARE(host.control->value().toDate(), QDate(2024, 3, 9));
    }

    void openingTakesTypedDate()
    {
        CalendarHost host;
        host.control->setValue(QDate(2024, 1, 5));
        // Typed but not yet taken: the value still reads 5 January.
        host.typeText(QStringLiteral("7/4/2024"));
        // Opening the panel first takes the typed text as the value, "7/4/2024" read as 4 July.
        QTest::keyClick(host.txtDate(), Qt::Key_F4);
        QCOMPARE(host.control->value().toDate(), QDate(2024, 7, 4));
        // The month view opens on the taken date's month.
        QCOMPARE(selector(host)->currentMonth(), short(7));
        // Escape brings back the value from when the panel opened, which is the typed one.
        press(host, Qt::Key_Right);
        press(host, Qt::Key_Escape);
        QCOMPARE(host.control->value().toDate(), QDate(2024, 7, 4));
    }

    void closesWhenAnotherPopupTakesOver()
    {
        CalendarHost host;
        QVERIFY(host.ready);
        open(host);
        QVERIFY(host.control->isPopupOpen());
        // Showing another Qt::Popup window takes the pop-up role from the panel, which closes
        // through the event loop, hence QTRY_VERIFY.
        QWidget other(nullptr, Qt::Popup);
        other.resize(50, 50);
        other.show();
        QTRY_VERIFY(!host.control->isPopupOpen());
        QVERIFY(!host.picPopup()->isVisible());
    }

    void monthListInsideThePanel()
    {
        CalendarHost host;
        QVERIFY(host.ready);
        host.control->setValue(QDate(2024, 1, 20));
        open(host);
        pMonthSelector* months = selector(host);
        // Opens the selector's own month list inside the panel.
        QTest::mousePress(months->findChild<QLabel*>(QStringLiteral("lblMain")), Qt::LeftButton);
        QVERIFY(months->isListOpen());
        // The panel's status check leaves it open while its own month list is up.
        QTest::qWait(250);
        QVERIFY(host.control->isPopupOpen());

        QWidget* list = months->findChild<QWidget*>(QStringLiteral("picPopup"));
        // Row 5 of a list centred on January 2024 holds March 2024.
        const QPointF row5(10, Utils::TwipsToPixelsY(list, 5 * 255));
        QMouseEvent move(QEvent::MouseMove, row5, list->mapToGlobal(row5), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(list, &move);
        // The release over row 5 chooses it and closes only the month list.
        QMouseEvent release(QEvent::MouseButtonRelease, row5, list->mapToGlobal(row5), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(list, &release);
        QVERIFY(!months->isListOpen());
        QTest::qWait(250);
        QVERIFY(host.control->isPopupOpen());
        // March 2024 is shown; the value stays.
        QCOMPARE(host.cell(5)->property("date").toDate(), QDate(2024, 3, 1));
        QCOMPARE(host.control->value().toDate(), QDate(2024, 1, 20));
    }

    void placement()
    {
        CalendarHost host;
        const QRect screen = host.window.screen()->geometry();
        Calendar lone;
        // Half the control lies beyond the screen's right edge, and its bottom touches the
        // screen's bottom.
        lone.move(screen.right() - lone.width() / 2, screen.bottom() - lone.height());
        lone.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lone));
        QTest::keyClick(lone.findChild<QLineEdit*>(QStringLiteral("txtDate")), Qt::Key_F4);
        QVERIFY(lone.isPopupOpen());
        const QWidget* panel = lone.findChild<QWidget*>(QStringLiteral("picPopup"));
        const QRect placed = panel->frameGeometry();
        // QRect::right() is one pixel short of x + width, so edges are compared as x + width: the
        // panel's right edge meets the screen's.
        QCOMPARE(placed.x() + placed.width(), screen.x() + screen.width());
        // With no room below, the panel opens above, its bottom on the control's top.
        QCOMPARE(placed.y() + placed.height(), lone.mapToGlobal(QPoint(0, 0)).y());
    }
};

QTEST_MAIN(MonthViewTest)
#include "tst_monthview.moc"
