// A host may delete the control in its event handlers (closing its form on a choice): the
// control must not touch itself afterwards. The sanitizer build turns any such access into a
// failure; here every case also checks that the control is gone and the form still works.
#include "CalendarFixture.h"

#include <QPointer>
#include <QPushButton>
#include <QWindow>

namespace {

// Each value names a Calendar signal; deleteOn connects that signal to a handler that deletes the
// control.
enum class Handler
{
    AfterUpdate,
    Click,
    KeyDown,
    KeyPress,
    MouseDown,
    MouseUp,
};

// Each value is a user step meant to raise the chosen signal; the test first opens the month view
// or types a date when the step needs it.
enum class Action
{
    ClickDayCell,
    ArrowKeyInMonthView,
    EscapeInMonthView,
    TodayButton,
    TypeKey,
    ClickTextBox,
    PressDropButton,
    PressDropButtonWhileOpen,
    LeaveWithTypedDate,
    OpenWithTypedDate,
};

void deleteOn(Calendar* control, Handler handler)
{
    // The lambda holds only the raw pointer and deletes the control while the control is still
    // emitting its own signal, so any code the control runs after that emit works on a destroyed
    // object.
    const auto destroy = [control] { delete control; };
    switch (handler) {
    case Handler::AfterUpdate:
        // The connection has the control as sender, so Qt drops it when the control is destroyed
        // and the lambda never fires twice.
        QObject::connect(control, &Calendar::AfterUpdate, destroy);
        break;
    case Handler::Click:
        QObject::connect(control, &Calendar::Click, destroy);
        break;
    case Handler::KeyDown:
        QObject::connect(control, &Calendar::KeyDown, destroy);
        break;
    case Handler::KeyPress:
        QObject::connect(control, &Calendar::KeyPress, destroy);
        break;
    case Handler::MouseDown:
        QObject::connect(control, &Calendar::MouseDown, destroy);
        break;
    case Handler::MouseUp:
        QObject::connect(control, &Calendar::MouseUp, destroy);
        break;
    }
}

} // namespace

// QTest::addColumn and QFETCH need both enums registered as metatypes.
Q_DECLARE_METATYPE(Handler)
Q_DECLARE_METATYPE(Action)

class HostDeletesTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every row, so the typed "4/1/2024" and the control's date text use one fixed
    // locale whatever the machine's locale is.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void deletedInItsHandler_data()
    {
        QTest::addColumn<Handler>("handler");
        QTest::addColumn<Action>("action");
        // Each row pairs a handler with an action that should make the control emit that handler's
        // signal.
        QTest::newRow("AfterUpdate, day cell clicked") << Handler::AfterUpdate << Action::ClickDayCell;
        QTest::newRow("Click, day cell clicked") << Handler::Click << Action::ClickDayCell;
        QTest::newRow("AfterUpdate, arrow key in the month view") << Handler::AfterUpdate << Action::ArrowKeyInMonthView;
        QTest::newRow("KeyDown, arrow key in the month view") << Handler::KeyDown << Action::ArrowKeyInMonthView;
        QTest::newRow("AfterUpdate, Escape in the month view") << Handler::AfterUpdate << Action::EscapeInMonthView;
        QTest::newRow("AfterUpdate, Today button") << Handler::AfterUpdate << Action::TodayButton;
        QTest::newRow("KeyDown, key typed") << Handler::KeyDown << Action::TypeKey;
        QTest::newRow("KeyPress, key typed") << Handler::KeyPress << Action::TypeKey;
        QTest::newRow("MouseDown, text box clicked") << Handler::MouseDown << Action::ClickTextBox;
        QTest::newRow("MouseUp, text box clicked") << Handler::MouseUp << Action::ClickTextBox;
        QTest::newRow("Click, text box clicked") << Handler::Click << Action::ClickTextBox;
        QTest::newRow("MouseDown, drop button pressed") << Handler::MouseDown << Action::PressDropButton;
        QTest::newRow("Click, drop button pressed") << Handler::Click << Action::PressDropButton;
        QTest::newRow("MouseDown, drop button pressed while open") << Handler::MouseDown
                                                                  << Action::PressDropButtonWhileOpen;
        QTest::newRow("AfterUpdate, focus leaves after typing") << Handler::AfterUpdate << Action::LeaveWithTypedDate;
        QTest::newRow("AfterUpdate, F4 takes the typed date") << Handler::AfterUpdate << Action::OpenWithTypedDate;
    }

    void deletedInItsHandler()
    {
        QFETCH(Handler, handler);
        QFETCH(Action, action);
        CalendarHost host;
        QVERIFY(host.ready);
        // Not today, so that the Today button changes the value.
        host.control->setValue(QDate(2024, 3, 10));
        // QPointer becomes null when the control is destroyed, so later checks never read a
        // dangling pointer.
        QPointer<Calendar> control = host.control;

        // Everything the action needs is found before the control can go.
        QLineEdit* text = host.txtDate();
        QToolButton* button = host.btnPopup();
        if (action == Action::ClickDayCell || action == Action::ArrowKeyInMonthView ||
            action == Action::EscapeInMonthView || action == Action::TodayButton ||
            action == Action::PressDropButtonWhileOpen) {
            // These five actions act on the month view, so it must be open first; the check below
            // stops a row passing when the popup never opened.
            host.openMonthView();
            QVERIFY(control->isPopupOpen());
        }
        if (action == Action::EscapeInMonthView)
            QTest::keyClick(host.picPopup(), Qt::Key_Right);
        if (action == Action::LeaveWithTypedDate || action == Action::OpenWithTypedDate)
            host.typeText(QStringLiteral("4/1/2024"));
        QWidget* panel = host.picPopup();
        QLabel* cell = host.cell(20);
        // The Today button is found by object name among the control's children, before those
        // children can be destroyed.
        auto* today = control->findChild<QPushButton*>(QStringLiteral("btnOption0"));
        // Mouse events go to the host window at mapped points, so no event is sent to a widget
        // pointer that may already be freed.
        QWindow* window = host.window.windowHandle();
        // Both points are computed now because text and button belong to the control and are
        // destroyed with it.
        const QPoint onText = text->mapTo(&host.window, QPoint(5, 5));
        const QPoint onButton = button->mapTo(&host.window, QPoint(3, 3));
        // Connected only after setup, so opening the view or typing the date cannot delete the
        // control too early.
        deleteOn(control, handler);

        // Only what the user does up to the deletion goes to the control's own parts: a key
        // press, a mouse press; the rest goes to the host window, which stays.
        switch (action) {
        case Action::ClickDayCell:
            QTest::mousePress(cell, Qt::LeftButton);
            break;
        case Action::ArrowKeyInMonthView:
            QTest::keyPress(panel, Qt::Key_Right);
            break;
        case Action::EscapeInMonthView:
            QTest::keyPress(panel, Qt::Key_Escape);
            break;
        case Action::TodayButton:
            today->click();
            break;
        case Action::TypeKey:
            text->setFocus();
            QTest::keyPress(text, Qt::Key_5);
            break;
        case Action::ClickTextBox:
        case Action::PressDropButton:
            QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, action == Action::ClickTextBox ? onText : onButton);
            break;
        case Action::PressDropButtonWhileOpen:
            QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, onButton);
            // Here the deletion can come from a later event after the press, so QTRY_VERIFY
            // retries until the control is gone or the timeout passes.
            QTRY_VERIFY(control.isNull());
            break;
        case Action::LeaveWithTypedDate:
            host.leaveControl();
            break;
        case Action::OpenWithTypedDate:
            QTest::keyPress(text, Qt::Key_F4);
            break;
        }
        // Handlers that delete on the button's release get it here.
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier,
                            action == Action::ClickTextBox ? onText : onButton);
        // Delivers any events the control posted to itself during its handler, so a late access to
        // the freed control happens within this test.
        QCoreApplication::processEvents();
        QVERIFY(control.isNull());

        // The form goes on working.
        host.other->setFocus();
        // Typing reaches the other field, which shows that focus and input still work after the
        // control and its popup are gone.
        QTest::keyClicks(host.other, QStringLiteral("ok"));
        QCOMPARE(host.other->text(), QStringLiteral("ok"));
    }
};

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(HostDeletesTest)
#include "tst_hostdeletes.moc"
