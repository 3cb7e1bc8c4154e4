// The Calendar's value model, focus loss, layout, font, events and persistence.
#include "CalendarFixture.h"
#include "datewell/AutomationError.h"
#include "datewell/PropertyBag.h"
#include "datewell/Utils.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

// Each test builds its own CalendarHost. The host pins today to 14 March 2024 and clears that
// override when it is destroyed.
class CalendarTest : public QObject
{
    Q_OBJECT

private slots:
    // init runs before each test function, and before each data row. Dates then format as m/d/yyyy
    // unless a test sets another locale after it.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void sameDateReformatsWithoutAfterUpdate()
    {
        CalendarHost host;
        host.control->setValue(QDate(2024, 1, 5));
        // Stray text makes the reformatting visible.
        host.txtDate()->setText(QStringLiteral("scribbled"));
        QSignalSpy afterUpdate(host.control, &Calendar::AfterUpdate);
        QSignalSpy notices(host.control, &Calendar::PropertyChanged);
        QSignalSpy change(host.control, &Calendar::Change);

        // Midnight on the held date counts as the same value. The text is rewritten and Change is
        // raised, but there is no AfterUpdate and no PropertyChanged.
        host.control->setValue(QDateTime(QDate(2024, 1, 5), QTime(0, 0)));
        QCOMPARE(host.txtDate()->text(), QStringLiteral("1/5/2024"));
        QCOMPARE(afterUpdate.count(), 0);
        QCOMPARE(notices.count(), 0);
        QCOMPARE(change.count(), 1);

        // The same date with another DateFormat shows the new format, still without AfterUpdate.
        host.control->setDateFormat(QStringLiteral("d mmmm"));
        // The format tokens "d mmmm" show the day without padding and the full month name.
        QCOMPARE(host.txtDate()->text(), QStringLiteral("5 January"));
        QCOMPARE(afterUpdate.count(), 0);
    }

    void newDateRaisesChangeThenAfterUpdate()
    {
        CalendarHost host;
        QStringList order;
        // The lambdas run directly when each signal is emitted, so the list records the emission
        // order.
        connect(host.control, &Calendar::Change, host.control, [&order] { order << QStringLiteral("Change"); });
        connect(host.control, &Calendar::AfterUpdate, host.control, [&order] { order << QStringLiteral("AfterUpdate"); });
        connect(host.control, &Calendar::PropertyChanged, host.control, [&order](const QString& name) { order << name; });
        host.control->setValue(QDate(2024, 1, 5));
        QCOMPARE(order, (QStringList{QStringLiteral("Change"), QStringLiteral("Value"), QStringLiteral("AfterUpdate")}));
    }

    void nullTwiceRaisesAfterUpdateTwice()
    {
        CalendarHost host;
        host.control->setValue(QDate(2024, 1, 5));
        QSignalSpy afterUpdate(host.control, &Calendar::AfterUpdate);
        // Null shows the null text, "None" by default.
        host.control->setValue(QVariant());
        QCOMPARE(host.txtDate()->text(), QStringLiteral("None"));
        host.txtDate()->setText(QStringLiteral("scribbled"));
        host.control->setValue(QVariant());
        QCOMPARE(host.txtDate()->text(), QStringLiteral("None"));
        // Setting null again while null still raises AfterUpdate, unlike setting the same date
        // again.
        QCOMPARE(afterUpdate.count(), 2);
        QVERIFY(!host.control->value().isValid());
    }

    void hostMaySetNullWhileNullIsNotAllowed()
    {
        CalendarHost host;
        host.control->setValue(QDate(2024, 1, 5));
        host.control->setAllowNull(false);
        // AllowNull limits what the user may leave behind. The host can still set null from code.
        host.control->setValue(QVariant());
        QVERIFY(!host.control->value().isValid());
    }

    void switchingAllowNullOff()
    {
        CalendarHost host;
        host.control->setValue(QVariant());
        QSignalSpy afterUpdate(host.control, &Calendar::AfterUpdate);
        // Turning AllowNull off while null replaces the value with today at midnight, shows it,
        // and raises AfterUpdate once.
        host.control->setAllowNull(false);
        QCOMPARE(host.control->value().toDateTime(), QDateTime(CalendarHost::pinnedToday(), QTime(0, 0)));
        QCOMPARE(host.txtDate()->text(), QStringLiteral("3/14/2024"));
        QCOMPARE(afterUpdate.count(), 1);

        // Back on, and off again while a date is held: nothing changes.
        host.control->setAllowNull(true);
        host.control->setValue(QDate(2020, 6, 1));
        // Turned off while a date is held, nothing changes. The second AfterUpdate comes from the
        // setValue.
        host.control->setAllowNull(false);
        QCOMPARE(host.control->value().toDateTime(), at(2020, 6, 1));
        QCOMPARE(afterUpdate.count(), 2);
    }

    void newNullTextShowsAtOnce()
    {
        CalendarHost host;
        host.control->setValue(QVariant());
        QSignalSpy afterUpdate(host.control, &Calendar::AfterUpdate);
        // A new null text shows at once while the value is null, and raises AfterUpdate.
        host.control->setNullText(QStringLiteral("(no date)"));
        QCOMPARE(host.txtDate()->text(), QStringLiteral("(no date)"));
        QCOMPARE(afterUpdate.count(), 1);

        host.control->setValue(QDate(2024, 1, 5));
        // With a date held, the null text changes nothing on screen and raises no AfterUpdate.
        host.control->setNullText(QStringLiteral("-"));
        QCOMPARE(host.txtDate()->text(), QStringLiteral("1/5/2024"));
        QCOMPARE(afterUpdate.count(), 2);
    }

    void dateWithTimeShowsItsTime()
    {
        CalendarHost host;
        host.control->setValue(QDateTime(QDate(2024, 1, 5), QTime(14, 30)));
        // A time other than midnight is shown after the date. At midnight only the date shows.
        QCOMPARE(host.txtDate()->text(), QStringLiteral("1/5/2024 2:30:00 PM"));
        // A format of just "d" shows the day number alone, with the time dropped.
        host.control->setDateFormat(QStringLiteral("d"));
        QCOMPARE(host.txtDate()->text(), QStringLiteral("5"));
    }

    void refusedValueChangesNothing()
    {
        CalendarHost host;
        host.control->setValue(QDate(2024, 1, 5));
        QSignalSpy change(host.control, &Calendar::Change);
        try {
            // Text given to the Value setter is parsed in the locale. 30 February is no date, so
            // the setter throws.
            host.control->setValue(QStringLiteral("2/30/2024"));
            QFAIL("30 February was taken");
        } catch (const datewell::AutomationError& error) {
            // The error number is a long, so it is compared with 13L.
            QCOMPARE(error.number(), 13L);
        }
        QCOMPARE(host.control->value().toDateTime(), at(2024, 1, 5));
        QCOMPARE(host.txtDate()->text(), QStringLiteral("1/5/2024"));
        QCOMPARE(change.count(), 0);
    }

    void focusLoss_data()
    {
        QTest::addColumn<bool>("allowNull");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QDateTime>("expected");
        QTest::addColumn<QString>("shown");
        const QDateTime held = at(2024, 1, 5);
        // Each row gives AllowNull, the text entered, whether it was typed key by key, the value
        // expected after leaving (an invalid QDateTime means null), and the text then shown.
        QTest::newRow("null text in lower case, Null allowed") << true << QStringLiteral("none") << true << QDateTime()
                                                               << QStringLiteral("None");
        // With Null refused, the null text, even in another case, brings back the held date.
        QTest::newRow("null text in lower case, Null refused") << false << QStringLiteral("none") << true << held
                                                               << QStringLiteral("1/5/2024");
        QTest::newRow("emptied, Null allowed") << true << QString() << true << QDateTime() << QStringLiteral("None");
        QTest::newRow("emptied, Null refused") << false << QString() << true << held << QStringLiteral("1/5/2024");
        QTest::newRow("typed date") << true << QStringLiteral("2/14/2024") << true << at(2024, 2, 14)
                                    << QStringLiteral("2/14/2024");
        // A date that does not exist is dropped without an error on focus loss, and the held date
        // shows again.
        QTest::newRow("typed 30 February") << true << QStringLiteral("2/30/2024") << true << held
                                           << QStringLiteral("1/5/2024");
        QTest::newRow("typed words") << true << QStringLiteral("soon") << true << held << QStringLiteral("1/5/2024");
        // Text set without any key press is not parsed when the focus leaves, so the held date
        // stays.
        QTest::newRow("pasted date, no key pressed") << true << QStringLiteral("2/14/2024") << false << held
                                                     << QStringLiteral("1/5/2024");
    }

    void focusLoss()
    {
        QFETCH(bool, allowNull);
        QFETCH(QString, text);
        QFETCH(bool, typed);
        QFETCH(QDateTime, expected);
        QFETCH(QString, shown);
        CalendarHost host;
        QVERIFY(host.ready);
        host.control->setValue(QDate(2024, 1, 5));
        host.control->setAllowNull(allowNull);
        // typeText focuses the text box, selects all, deletes, then types each character as a key.
        if (typed) {
            host.typeText(text);
        } else {
            host.txtDate()->setFocus(Qt::MouseFocusReason);
            host.txtDate()->setText(text);
        }
        // Nothing is parsed while the focus stays. The text is exactly what was entered.
        QCOMPARE(host.txtDate()->text(), text);
        host.leaveControl();
        // Validity is compared first, so a null result never reaches toDateTime.
        QCOMPARE(host.control->value().isValid(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(host.control->value().toDateTime(), expected);
        QCOMPARE(host.txtDate()->text(), shown);
    }

    void typedDatesInTheLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected");
        QTest::addColumn<QString>("shown");
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QLocale de(QLocale::German, QLocale::Germany);
        const QLocale ja(QLocale::Japanese, QLocale::Japan);
        // The value held before is 5 January 2024; a refused text shows it again.
        QTest::newRow("de_DE single digits") << de << QStringLiteral("7.9.2001") << QDate(2001, 9, 7)
                                             << QStringLiteral("07.09.2001");
        QTest::newRow("de_DE leap day") << de << QStringLiteral("29.2.2024") << QDate(2024, 2, 29)
                                        << QStringLiteral("29.02.2024");
        // A two-digit year is read as 19xx here: "1.2.45" gives 1 February 1945.
        QTest::newRow("de_DE two-digit year") << de << QStringLiteral("1.2.45") << QDate(1945, 2, 1)
                                              << QStringLiteral("01.02.1945");
        QTest::newRow("de_DE 29 February 2023") << de << QStringLiteral("29.2.2023") << QDate()
                                                << QStringLiteral("05.01.2024");
        QTest::newRow("ja_JP single digits") << ja << QStringLiteral("2001/9/7") << QDate(2001, 9, 7)
                                             << QStringLiteral("2001/09/07");
        // Japanese dates must come year first, so day-first text is refused.
        QTest::newRow("ja_JP day first") << ja << QStringLiteral("7/9/2001") << QDate() << QStringLiteral("2024/01/05");
        // Year 100 is accepted and shown with four digits, "0100".
        QTest::newRow("en_US year 100") << us << QStringLiteral("1/1/100") << QDate(100, 1, 1)
                                        << QStringLiteral("1/1/0100");
        // The three-digit year 099 is refused.
        QTest::newRow("en_US year 99") << us << QStringLiteral("1/1/099") << QDate() << QStringLiteral("1/5/2024");
        // With 31 in the month place, the US text is refused.
        QTest::newRow("en_US day first") << us << QStringLiteral("31/1/2024") << QDate() << QStringLiteral("1/5/2024");
    }

    // Typed and left, or handed to the Value setter as text: the same dates are taken, and a
    // text that is no date is refused with error 13 and changes nothing.
    void typedDatesInTheLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, typed);
        QFETCH(QDate, expected);
        QFETCH(QString, shown);
        // The locale is set after init and before the hosts are built, so both controls use it.
        QLocale::setDefault(locale);
        const QDate held(2024, 1, 5);

        CalendarHost host;
        QVERIFY(host.ready);
        host.control->setValue(held);
        host.typeText(typed);
        host.leaveControl();
        QCOMPARE(host.control->value().toDate(), expected.isValid() ? expected : held);
        QCOMPARE(host.txtDate()->text(), shown);

        // A second host gives the setter path the same held value, untouched by the first host's
        // focus changes.
        CalendarHost set;
        set.control->setValue(held);
        QSignalSpy afterUpdate(set.control, &Calendar::AfterUpdate);
        long error = 0;
        try {
            set.control->setValue(typed);
        } catch (const datewell::AutomationError& refused) {
            error = refused.number();
        }
        // 0 means the setter took the text. A refused text gives 13 and leaves value and text
        // unchanged.
        QCOMPARE(error, expected.isValid() ? 0L : 13L);
        QCOMPARE(set.control->value().toDate(), expected.isValid() ? expected : held);
        QCOMPARE(set.txtDate()->text(), shown);
        // AfterUpdate is raised only when the text is taken.
        QCOMPARE(afterUpdate.count(), expected.isValid() ? 1 : 0);
    }

    void newControlShowsNothingUntilFocusLeaves()
    {
        CalendarHost host;
        QVERIFY(host.ready);
        // A new control shows no text at all, not even the null text.
        QVERIFY(host.txtDate()->text().isEmpty());
        QSignalSpy afterUpdate(host.control, &Calendar::AfterUpdate);
        host.txtDate()->setFocus(Qt::TabFocusReason);
        // Focus in and out shows the null text and raises AfterUpdate once.
        host.leaveControl();
        QCOMPARE(host.txtDate()->text(), QStringLiteral("None"));
        QCOMPARE(afterUpdate.count(), 1);
    }

    void layoutKeepsTheButtonAtTheRight()
    {
        CalendarHost host;
        host.control->setBorderStyle(Calendar::tamNone);
        host.control->resize(200, 30);
        // The expected rectangles use the button's own width, so only its placement is checked:
        // flush right, full height.
        QCOMPARE(host.btnPopup()->geometry(), QRect(200 - host.btnPopup()->width(), 0, host.btnPopup()->width(), 30));
        QCOMPARE(host.txtDate()->geometry(), QRect(0, 0, 200 - host.btnPopup()->width(), 30));

        host.control->setBorderStyle(Calendar::tamFixedSingle);
        // With a border, text box and button share the area inside the frame.
        const QRect inner = host.control->contentsRect();
        QCOMPARE(host.txtDate()->geometry().topLeft(), inner.topLeft());
        QCOMPARE(host.btnPopup()->geometry().right(), inner.right());
        QCOMPARE(host.txtDate()->height(), inner.height());

        // Narrower than the button: laid out without complaint.
        host.control->resize(5, 30);
        // Too narrow for the button, the text box gets width 0.
        QCOMPARE(host.txtDate()->width(), 0);
    }

    void fontNameReachesTheMonthView()
    {
        CalendarHost host;
        const QLabel* cell = host.cell(10);
        const int designedSize = cell->font().pointSize();
        // Seven points larger and bold, so a cell that took the whole font would differ in size
        // and weight.
        QFont chosen(QStringLiteral("DejaVu Serif"), designedSize + 7);
        chosen.setBold(true);
        QSignalSpy notices(host.control, &Calendar::PropertyChanged);
        host.control->setControlFont(chosen);

        // The text box takes the whole font.
        QCOMPARE(host.txtDate()->font(), chosen);
        QCOMPARE(host.control->controlFont(), chosen);
        QCOMPARE(cell->font().family(), chosen.family());
        // Month-view cells take only the family, keeping their designed size and weight.
        QCOMPARE(cell->font().pointSize(), designedSize);
        QVERIFY(!cell->font().bold());
        QCOMPARE(host.header(3)->font().family(), chosen.family());
        // Headers, the option button and the month selector's "Fontname" property follow the
        // family as well.
        QCOMPARE(host.control->findChild<QPushButton*>(QStringLiteral("btnOption1"))->font().family(), chosen.family());
        QCOMPARE(host.control->findChild<QWidget*>(QStringLiteral("MthSelect"))->property("Fontname").toString(),
                 chosen.family());
        // Setting the font gives exactly one notice, named "Font".
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.first().first().toString(), QStringLiteral("Font"));
    }

    void enabledCoversTextAndButton()
    {
        CalendarHost host;
        // Disabling the control disables both the text box and the drop button.
        host.control->setControlEnabled(false);
        QVERIFY(!host.control->controlEnabled());
        QVERIFY(!host.txtDate()->isEnabled());
        QVERIFY(!host.btnPopup()->isEnabled());
        host.control->setControlEnabled(true);
        QVERIFY(host.txtDate()->isEnabled());
        QVERIFY(host.btnPopup()->isEnabled());
    }

    void eventsReachTheHost()
    {
        CalendarHost host;
        QVERIFY(host.ready);
        QSignalSpy click(host.control, &Calendar::Click);
        QSignalSpy dblClick(host.control, &Calendar::DblClick);
        QSignalSpy mouseDown(host.control, &Calendar::MouseDown);
        QSignalSpy keyDown(host.control, &Calendar::KeyDown);
        QSignalSpy keyPress(host.control, &Calendar::KeyPress);
        QSignalSpy keyUp(host.control, &Calendar::KeyUp);

        QTest::mouseClick(host.txtDate(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
        QCOMPARE(click.count(), 1);
        // Click and MouseDown carry 1 for the left button.
        QCOMPARE(click.last().first().value<short>(), short(1));
        QCOMPARE(mouseDown.last().at(0).value<short>(), short(1));
        QTest::mouseDClick(host.txtDate(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
        QCOMPARE(dblClick.count(), 1);
        // QTest's double click ends with the button down; the user lets go of it.
        QTest::mouseRelease(host.txtDate(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));

        host.txtDate()->setFocus();
        // QTest sends Shift's own press and release around the X key.
        QTest::keyClick(host.txtDate(), 'X', Qt::ShiftModifier);
        // Shift goes down first, then X with the Shift bit.
        QCOMPARE(keyDown.count(), 2);
        // The first KeyDown is Shift's, with 16. X's KeyDown carries 1 in its second argument as
        // the Shift bit.
        QCOMPARE(keyDown.first().at(0).value<short>(), short(16));
        QCOMPARE(keyDown.last().at(0).value<short>(), short('X'));
        QCOMPARE(keyDown.last().at(1).value<short>(), short(1));
        QCOMPARE(keyPress.last().at(0).value<short>(), short('X'));
        QCOMPARE(keyUp.count(), 2);
        // X is released before Shift, so the first KeyUp is X's.
        QCOMPARE(keyUp.first().at(0).value<short>(), short('X'));
    }

    void keyCodes_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("code");
        QTest::newRow("slash") << int(Qt::Key_Slash) << int(Qt::NoModifier) << 191;
        // The code belongs to the key, not the character: the shifted slash, "?", gives the same
        // code as "/".
        QTest::newRow("question mark, the shifted slash") << int(Qt::Key_Question) << int(Qt::ShiftModifier) << 191;
        QTest::newRow("period") << int(Qt::Key_Period) << int(Qt::NoModifier) << 190;
        QTest::newRow("minus") << int(Qt::Key_Minus) << int(Qt::NoModifier) << 189;
        QTest::newRow("comma") << int(Qt::Key_Comma) << int(Qt::NoModifier) << 188;
        QTest::newRow("semicolon") << int(Qt::Key_Semicolon) << int(Qt::NoModifier) << 186;
        // The keypad modifier selects keypad codes. Keypad 5 gives 101, where the top-row 5 gives
        // 53.
        QTest::newRow("keypad 5") << int(Qt::Key_5) << int(Qt::KeypadModifier) << 101;
        QTest::newRow("keypad 0") << int(Qt::Key_0) << int(Qt::KeypadModifier) << 96;
        QTest::newRow("keypad slash") << int(Qt::Key_Slash) << int(Qt::KeypadModifier) << 111;
        QTest::newRow("keypad minus") << int(Qt::Key_Minus) << int(Qt::KeypadModifier) << 109;
        QTest::newRow("keypad decimal point") << int(Qt::Key_Period) << int(Qt::KeypadModifier) << 110;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 13;
        QTest::newRow("keypad Home without Num Lock") << int(Qt::Key_Home) << int(Qt::KeypadModifier) << 36;
        QTest::newRow("digit 5") << int(Qt::Key_5) << int(Qt::NoModifier) << 53;
        QTest::newRow("F12") << int(Qt::Key_F12) << int(Qt::NoModifier) << 123;
    }

    // Keys typed into the text box reach the host as virtual-key codes, down and up alike.
    void keyCodes()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, code);
        CalendarHost host;
        QVERIFY(host.ready);
        host.txtDate()->setFocus();
        QSignalSpy keyDown(host.control, &Calendar::KeyDown);
        QSignalSpy keyUp(host.control, &Calendar::KeyUp);
        // Sent as they arrive from the keyboard, without the separate Shift key events.
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
        QApplication::sendEvent(host.txtDate(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers));
        QApplication::sendEvent(host.txtDate(), &release);
        QCOMPARE(keyDown.count(), 1);
        QCOMPARE(int(keyDown.first().at(0).value<short>()), code);
        // KeyUp carries the same code as KeyDown.
        QCOMPARE(int(keyUp.first().at(0).value<short>()), code);
    }

    void mouseMoveWithoutAButton()
    {
        CalendarHost host;
        QVERIFY(host.ready);
        QSignalSpy mouseMove(host.control, &Calendar::MouseMove);
        QTest::mouseMove(host.txtDate(), QPoint(5, 5));
        QTest::mouseMove(host.btnPopup(), QPoint(2, 2));
        // Mouse moves may arrive later through the event loop, so the check waits for at least
        // two.
        QTRY_VERIFY(mouseMove.count() >= 2);
        for (const QList<QVariant>& raised : mouseMove)
            QCOMPARE(raised.at(0).value<short>(), short(0));
        // Over the drop button: X lies in the control's right part, in twips.
        const float x = mouseMove.last().at(2).value<float>();
        // The third argument is X in twips, measured from the control's left edge. Over the button
        // it exceeds the button's left edge converted to twips.
        QVERIFY(x > float(Utils::PixelsToTwipsX(host.control, host.btnPopup()->x())));
    }

    // Text from an input method (as Japanese and Chinese are typed) is typing: it is taken when
    // the focus leaves, where pasted text would not be.
    void inputMethodTextIsTyping()
    {
        QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
        CalendarHost host;
        QVERIFY(host.ready);
        host.control->setValue(QDate(2024, 1, 5));
        host.txtDate()->setFocus();
        host.txtDate()->selectAll();
        // Preedit text comes first, then the commit string that replaces the selection.
        QInputMethodEvent composing(QStringLiteral("2024/2/"), {});
        QApplication::sendEvent(host.txtDate(), &composing);
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("2024/2/14"));
        QApplication::sendEvent(host.txtDate(), &commit);
        // The committed text is in the box unparsed until the focus leaves.
        QCOMPARE(host.txtDate()->text(), QStringLiteral("2024/2/14"));
        host.leaveControl();
        QCOMPARE(host.control->value().toDate(), QDate(2024, 2, 14));
        // Once taken, the date is shown in the locale's format with zero padding.
        QCOMPARE(host.txtDate()->text(), QStringLiteral("2024/02/14"));
    }

    // Loading a stored control is not a change: the only notice is the font's, which the font
    // setter always gives.
    void loadingGivesOnlyTheFontNotice()
    {
        // Every stored property is changed before it is written.
        CalendarHost saved;
        saved.control->setBackColor(0x00FFEEDD);
        saved.control->setForeColor(0x80000012);
        saved.control->setControlEnabled(false);
        saved.control->setControlFont(QFont(QStringLiteral("DejaVu Serif"), 17));
        saved.control->setBorderStyle(Calendar::tamNone);
        saved.control->setValue(QDate(2001, 9, 17));
        saved.control->setAppearance(Calendar::tamFlat);
        saved.control->setNullText(QStringLiteral("(empty)"));
        saved.control->setDateFormat(QStringLiteral("d mmmm yyyy"));
        saved.control->setAlignment(Calendar::tamCenter);
        saved.control->setTodayCaption(QStringLiteral("Heute"));
        saved.control->setNoneCaption(QStringLiteral("Keins"));
        datewell::PropertyBag bag;
        saved.control->WriteProperties(bag);

        CalendarHost loaded;
        QSignalSpy notices(loaded.control, &Calendar::PropertyChanged);
        // Reading the bag raises one PropertyChanged, "Font", and nothing else.
        loaded.control->ReadProperties(bag);
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.first().first().toString(), QStringLiteral("Font"));
        // And everything was loaded all the same.
        QCOMPARE(loaded.control->backColor(), 0x00FFEEDDu);
        QVERIFY(!loaded.btnPopup()->isEnabled());
        QCOMPARE(loaded.control->borderStyle(), Calendar::tamNone);
        QCOMPARE(loaded.control->appearance(), Calendar::tamFlat);
        QCOMPARE(loaded.control->todayCaption(), QStringLiteral("Heute"));
        // The value is shown through the loaded DateFormat.
        QCOMPARE(loaded.txtDate()->text(), QStringLiteral("17 September 2001"));
    }

    void persistence_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::newRow("new control") << false;
        QTest::newRow("every property changed") << true;
    }

    void persistence()
    {
        QFETCH(bool, changed);
        CalendarHost host;
        if (changed) {
            host.control->setBackColor(0x00FFEEDD);
            host.control->setForeColor(0x80000012);
            host.control->setControlEnabled(false);
            host.control->setControlFont(QFont(QStringLiteral("DejaVu Serif"), 17));
            host.control->setBorderStyle(Calendar::tamNone);
            host.control->setValue(QDateTime(QDate(2001, 9, 17), QTime(8, 15)));
            host.control->setAppearance(Calendar::tamFlat);
            host.control->setNullText(QStringLiteral("(empty)"));
            host.control->setDateFormat(QStringLiteral("d mmmm yyyy"));
            host.control->setAlignment(Calendar::tamCenter);
            host.control->setTodayCaption(QStringLiteral("Today"));
            host.control->setNoneCaption(QStringLiteral("None"));
            host.control->setAllowNull(false);
        }
        datewell::PropertyBag bag;
        host.control->WriteProperties(bag);
        // Only properties that differ from their stored defaults are written. Setting the captions
        // to "Today" and "None" leaves them out.
        if (changed) {
            // Every name but the two captions, set to their stored defaults, in the store's order.
            QCOMPARE(bag.names(), (QStringList{QStringLiteral("BackColor"), QStringLiteral("ForeColor"),
                                               QStringLiteral("Enabled"), QStringLiteral("Font"),
                                               QStringLiteral("BorderStyle"), QStringLiteral("Value"),
                                               QStringLiteral("Appearance"), QStringLiteral("NullText"),
                                               QStringLiteral("DateFormat"), QStringLiteral("Alignment"),
                                               QStringLiteral("AllowNull")}));
        } else {
            // The designed captions "&Today" and "&None" differ from the stored defaults.
            QCOMPARE(bag.names(), (QStringList{QStringLiteral("TodayCaption"), QStringLiteral("NoneCaption")}));
        }

        CalendarHost loaded;
        loaded.control->ReadProperties(bag);
        // All thirteen properties are read back through the property system and compared with the
        // written control's.
        const char* const names[] = {"BackColor",  "ForeColor", "Enabled",    "Font",      "BorderStyle",
                                     "Value",      "Appearance", "NullText",  "DateFormat", "Alignment",
                                     "TodayCaption", "NoneCaption", "AllowNull"};
        for (const char* name : names)
            QVERIFY2(loaded.control->property(name) == host.control->property(name), name);
        if (changed) {
            QCOMPARE(loaded.txtDate()->text(), QStringLiteral("17 September 2001"));
            QVERIFY(!loaded.btnPopup()->isEnabled());
        }
    }

    void loadingShowsTheStoredValue_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("allowNull");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("afterUpdates");
        QTest::newRow("Null, allowed") << QVariant() << true << QStringLiteral("None") << 0;
        // A stored null that is not allowed becomes today, with one AfterUpdate.
        QTest::newRow("Null, not allowed: today") << QVariant() << false << QStringLiteral("3/14/2024") << 1;
        QTest::newRow("date, Null allowed") << QVariant(QDate(2001, 9, 17)) << true << QStringLiteral("9/17/2001") << 0;
        QTest::newRow("date, Null not allowed") << QVariant(QDate(2001, 9, 17)) << false << QStringLiteral("9/17/2001")
                                                << 0;
        // A stored value that is not a date loads as null, without AfterUpdate.
        QTest::newRow("damaged value is Null") << QVariant(QStringLiteral("garbage")) << true << QStringLiteral("None")
                                               << 0;
    }

    void loadingShowsTheStoredValue()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, allowNull);
        QFETCH(QString, shown);
        QFETCH(int, afterUpdates);
        datewell::PropertyBag bag;
        bag.WriteProperty(QStringLiteral("Value"), stored);
        bag.WriteProperty(QStringLiteral("AllowNull"), allowNull, true);
        CalendarHost host;
        QSignalSpy afterUpdate(host.control, &Calendar::AfterUpdate);
        host.control->ReadProperties(bag);
        QCOMPARE(host.txtDate()->text(), shown);
        QCOMPARE(afterUpdate.count(), afterUpdates);

        // Leaving the control keeps a stored date: the text shows it, not the null text.
        if (stored.typeId() == QMetaType::QDate) {
            QVERIFY(host.ready);
            host.txtDate()->setFocus();
            host.leaveControl();
            QCOMPARE(host.control->value().toDate(), stored.toDate());
        }
    }

    void loadedHeadersFollowTheFirstDayOfWeek()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        CalendarHost host;
        // Even an empty bag rebuilds the headers for the locale. German weeks start on Monday,
        // hence M D M D F S S.
        host.control->ReadProperties(datewell::PropertyBag());
        QStringList headers;
        for (int i = 0; i < 7; ++i)
            headers << host.header(i)->text();
        QCOMPARE(headers, (QStringList{QStringLiteral("M"), QStringLiteral("D"), QStringLiteral("M"), QStringLiteral("D"),
                                       QStringLiteral("F"), QStringLiteral("S"), QStringLiteral("S")}));
    }

    void showAboutReturnsWhenClosed()
    {
        CalendarHost host;
        bool sawAbout = false;
        // A zero-time timer is queued before ShowAbout runs. Because invokeMethod calls ShowAbout
        // directly, the timer fires inside the modal dialog's own event loop.
        QTimer::singleShot(0, host.control, [&sawAbout] {
            QWidget* about = QApplication::activeModalWidget();
            sawAbout = about && about->windowTitle() == QStringLiteral("About Calendar Control");
            if (about) {
                auto* close = about->findChild<QPushButton*>(QStringLiteral("cmdClose"));
                // Clicking cmdClose ends the dialog, and ShowAbout then returns.
                close->click();
            }
        });
        // invokeMethod fails if no invokable ShowAbout exists.
        QVERIFY(QMetaObject::invokeMethod(host.control, "ShowAbout"));
        QVERIFY(sawAbout);
    }
};

// The widgets need a full QApplication.
QTEST_MAIN(CalendarTest)
#include "tst_calendar.moc"
