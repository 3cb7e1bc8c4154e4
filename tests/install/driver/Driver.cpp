/*
 * Runs a scripted series of user actions against the host program's windows, driven by a 50 ms
 * timer in the same process. The constructor picks a script and fills m_steps. Each tick first
 * answers any visible message box, then polls the current step's done function. It advances when
 * that function returns true and fails once a step has waited more than a minute. Menu triggers
 * and button clicks are queued, so modal windows open after the tick returns while the timer keeps
 * firing inside their event loops. expectMessage, answerMessageBoxes and answered share m_expected
 * and m_lastMessage, so a box answered on one tick can be checked by a step on a later tick.
 */
#include "Driver.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QMessageBox>
#include <QTableWidget>
#include <QTest>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// Generous for a loaded machine, bounded so that a stuck run ends.
constexpr qint64 kStepTimeoutMs = 60000;
// Polling period; with the 60000 ms limit a step gets about 1200 ticks before it fails.
constexpr int kTickMs = 50;

void say(const QString& line)
{
    std::fprintf(stderr, "driver: %s\n", qPrintable(line));
    std::fflush(stderr);
}

// Only a '*' at the very start or end is a wildcard: "*ed." matches any text ending in "ed.",
// "Ab*" any text starting with "Ab", and a lone "*" matches everything, since every text ends with
// the empty string.
bool matches(const QString& text, const QString& pattern)
{
    if (pattern.startsWith(QLatin1Char('*')))
        return text.endsWith(pattern.mid(1));
    if (pattern.endsWith(QLatin1Char('*')))
        return text.startsWith(pattern.chopped(1));
    return text == pattern;
}

} // namespace

Driver::Driver(const QString& script, QObject* parent) : QObject(parent)
{
    // Any other script, an empty one included, gives the full run.
    if (script == QLatin1String("quit"))
        addQuit();
    else if (script == QLatin1String("nofolder"))
        addNoFolder();
    else
        addRun();
    connect(&m_timer, &QTimer::timeout, this, &Driver::tick);
    m_timer.start(kTickMs);
    m_stepClock.start();
    say(QStringLiteral("started"));
}

// _exit ends the process at once with code 3, skipping exit handlers and the event loop, so no
// later tick or queued click runs after a failure.
void Driver::fail(const QString& why)
{
    say(QStringLiteral("FAILED: ") + why);
    ::_exit(3);
}

// Hidden windows count as absent, which is how steps tell that a dialog has closed.
QWidget* Driver::shown(const QString& objectName) const
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->objectName() == objectName)
            return widget;
    }
    return nullptr;
}

// Never returns null: a missing window or control ends the run, so callers use the result
// directly.
QWidget* Driver::child(QWidget* window, const QString& objectName)
{
    auto* found = window ? window->findChild<QWidget*>(objectName) : nullptr;
    if (!found)
        fail(QStringLiteral("no control %1").arg(objectName));
    return found;
}

// Looks the action up only under m_main, so it needs the main-window step to have run first; a
// missing or disabled entry fails at once rather than waiting for the timeout.
void Driver::triggerLater(const QString& actionName)
{
    auto* action = m_main ? m_main->findChild<QAction*>(actionName) : nullptr;
    if (!action)
        fail(QStringLiteral("no menu entry %1").arg(actionName));
    if (!action->isEnabled())
        fail(QStringLiteral("the menu entry %1 is disabled").arg(actionName));
    // Queued: what the entry opens (a modal box among them) runs after this tick has returned.
    QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
}

void Driver::clickLater(QWidget* window, const QString& buttonName)
{
    auto* button = qobject_cast<QAbstractButton*>(child(window, buttonName));
    if (!button)
        fail(QStringLiteral("%1 is not a button").arg(buttonName));
    QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
}

// Only one box can be expected at a time; a second call replaces the first.
void Driver::expectMessage(const QString& pattern, int button)
{
    m_expected = pattern;
    m_expectedButton = button;
}

bool Driver::answered(const QString& pattern) const
{
    // Stays false while the box is still awaited, because m_expected is cleared only when the box
    // is answered.
    return m_expected.isEmpty() && matches(m_lastMessage, pattern);
}

bool Driver::answerMessageBoxes()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box || !box->isVisible())
            continue;
        const QString text = box->text();
        say(QStringLiteral("message: ") + text);
        // A box when none is expected, or one whose text does not fit, fails the run, so unplanned
        // warnings become failures.
        if (m_expected.isEmpty() || !matches(text, m_expected))
            fail(QStringLiteral("unexpected message \"%1\"").arg(text));
        QAbstractButton* answer = box->button(QMessageBox::StandardButton(m_expectedButton));
        if (!answer)
            fail(QStringLiteral("the message \"%1\" lacks the expected button").arg(text));
        // Clearing the pattern first means any later box is unexpected until the next
        // expectMessage, and it lets answered report success on a following tick.
        m_expected.clear();
        m_lastMessage = text;
        QMetaObject::invokeMethod(answer, &QAbstractButton::click, Qt::QueuedConnection);
        return true;
    }
    return false;
}

void Driver::tick()
{
    // A tick that answered a box does no step work, which gives the queued click time to close the
    // box. Past the last step, ticks only answer boxes.
    if (answerMessageBoxes() || m_current >= m_steps.size())
        return;
    const Step& step = m_steps[m_current];
    if (step.done()) {
        say(QStringLiteral("done: ") + step.what);
        ++m_current;
        // Each step gets its own full timeout, counted from when the previous step finished.
        m_stepClock.restart();
    } else if (m_stepClock.elapsed() > kStepTimeoutMs) {
        fail(QStringLiteral("timed out: ") + step.what);
    }
}

void Driver::addStep(const QString& what, std::function<void()> act, std::function<bool()> outcome)
{
    // The flag lives on the heap and is shared by every copy of the lambda held by std::function,
    // because a captured plain bool would be const in this non-mutable lambda.
    auto acted = std::make_shared<bool>(false);
    m_steps.push_back({what, [acted, act, outcome]() {
                           if (*acted)
                               return outcome();
                           *acted = true;
                           // The first call acts and reports not done, so outcome is checked only
                           // from the next tick, after the queued trigger or click has run.
                           act();
                           return false;
                       }});
}

void Driver::addMainWindowStep()
{
    m_steps.push_back({QStringLiteral("main window shown"), [this]() {
                           m_main = shown(QStringLiteral("frmMain"));
                           return !m_main.isNull();
                       }});
}

void Driver::addDialogSteps(const QString& entry, const QString& window, const TextEntries& texts,
                            const QStringList& ticks, const QString& button, const QString& confirmation)
{
    addStep(
        window + QStringLiteral(" opened"), [this, entry]() { triggerLater(entry); },
        [this, window]() { return shown(window) != nullptr; });
    addStep(
        window + QStringLiteral(" saved"),
        [=, this]() {
            // Typing and ticking are synchronous; only the save click is queued, because it brings
            // up the confirmation box.
            QWidget* dialog = shown(window);
            for (const auto& [name, text] : texts)
                QTest::keyClicks(child(dialog, name), text);
            for (const QString& name : ticks)
                QTest::mouseClick(child(dialog, name), Qt::LeftButton);
            expectMessage(confirmation, QMessageBox::Ok);
            clickLater(dialog, button);
        },
        [this, confirmation]() { return answered(confirmation); });
    addStep(
        window + QStringLiteral(" closed"),
        [this, window]() {
            // Closes the dialog only if it is still shown; a dialog that closed itself on save
            // simply passes.
            if (QWidget* dialog = shown(window))
                dialog->close();
        },
        [this, window]() { return shown(window) == nullptr; });
}

void Driver::addWeekSteps()
{
    const QString created = QStringLiteral("* Created.");
    addStep(
        QStringLiteral("frmAdd opened"), [this]() { triggerLater(QStringLiteral("mnuAdd")); },
        [this]() { return shown(QStringLiteral("frmAdd")) != nullptr; });
    addStep(
        QStringLiteral("week added"),
        [this, created]() {
            QWidget* add = shown(QStringLiteral("frmAdd"));
            child(add, QStringLiteral("Calendar1"))->setProperty("Value", QDate(2001, 9, 17));
            // The week's name is the date in the user's short date form.
            expectMessage(created, QMessageBox::Ok);
            clickLater(add, QStringLiteral("Command1"));
        },
        [this, created]() {
            if (!answered(created) || shown(QStringLiteral("frmAdd")))
                return false;
            // created.size() - 1 is the length of " Created."; chopping that many characters from
            // "X Created." leaves "X", the week name the later steps look for.
            m_week = m_lastMessage.chopped(created.size() - 1);
            say(QStringLiteral("week ") + m_week);
            return true;
        });

    addStep(
        QStringLiteral("frmOpen opened"), [this]() { triggerLater(QStringLiteral("mnuOpen")); },
        [this]() { return shown(QStringLiteral("frmOpen")) != nullptr; });
    addStep(
        QStringLiteral("week opened"),
        [this]() {
            QWidget* open = shown(QStringLiteral("frmOpen"));
            auto* sheets = qobject_cast<QComboBox*>(child(open, QStringLiteral("cbSheet")));
            // A control under that name that is not a combo box, or a list without the week, gives
            // -1 and fails the run.
            const int index = sheets ? sheets->findText(m_week) : -1;
            if (index < 0)
                fail(QStringLiteral("Open Week does not list %1").arg(m_week));
            sheets->setCurrentIndex(index);
            clickLater(open, QStringLiteral("cmdLoad"));
        },
        [this]() {
            auto* title = qobject_cast<QLabel*>(child(m_main, QStringLiteral("lbFlexTitle")));
            return title && title->text() == m_week && !shown(QStringLiteral("frmOpen"));
        });

    // One-shot step: all of its actions are synchronous, so it returns true on its first call.
    m_steps.push_back({QStringLiteral("lesson typed"), [this]() {
                           auto* grid =
                               qobject_cast<QTableWidget*>(child(m_main, QStringLiteral("MSFlexGrid1")));
                           if (!grid)
                               fail(QStringLiteral("MSFlexGrid1 is not a table"));
                           // Cell (1,1) is the first non-fixed cell. visualRect is in viewport
                           // coordinates, which is why the clicks go to the viewport.
                           const QPoint cell = grid->visualRect(grid->model()->index(1, 1)).center();
                           QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
                           QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
                           QWidget* editor = child(m_main, QStringLiteral("txtEdit"));
                           if (!editor->isVisible())
                               fail(QStringLiteral("the cell editor did not open"));
                           QTest::keyClicks(editor, QStringLiteral("Fractions"));
                           return true;
                       }});

    const QString saved = QStringLiteral("Your lesson has been saved");
    addStep(
        QStringLiteral("week saved"),
        [this, saved]() {
            expectMessage(saved, QMessageBox::Ok);
            triggerLater(QStringLiteral("mnuSave"));
        },
        [this, saved]() { return answered(saved); });
}

void Driver::addRun()
{
    addMainWindowStep();
    addDialogSteps(QStringLiteral("mnuClasses"), QStringLiteral("frmClasses"),
                   {{QStringLiteral("txtClass_0"), QStringLiteral("Math")},
                    {QStringLiteral("txtTime_0"), QStringLiteral("8:00")}},
                   {QStringLiteral("chkOn_0")}, QStringLiteral("cmdSave"),
                   QStringLiteral("Class info saved."));
    addDialogSteps(QStringLiteral("mnuTeacher"), QStringLiteral("frmTeacher"),
                   {{QStringLiteral("txtName"), QStringLiteral("Ana Rivera")},
                    {QStringLiteral("txtSchool"), QStringLiteral("Hillside Elementary")},
                    {QStringLiteral("txtGrade"), QStringLiteral("4")}},
                   {}, QStringLiteral("Command1"), QStringLiteral("Teacher info saved"));
    addWeekSteps();
    // The week was just saved: No to the question quits without saving again.
    addStep(
        QStringLiteral("quit"),
        [this]() {
            // Printed before Exit is triggered because the process ends along with the program;
            // this step's outcome never becomes true.
            say(QStringLiteral("done"));
            expectMessage(QStringLiteral("Do you wish to save the open week?"), QMessageBox::No);
            triggerLater(QStringLiteral("mnuExit"));
        },
        []() { return false; });
}

void Driver::addQuit()
{
    addMainWindowStep();
    // No week is open, so Quit asks nothing; the program must then end by itself.
    addStep(
        QStringLiteral("quit"),
        [this]() {
            say(QStringLiteral("done"));
            triggerLater(QStringLiteral("mnuExit"));
        },
        []() { return false; });
}

void Driver::addNoFolder()
{
    // The box comes before the main window, while the program sets up its folder.
    expectMessage(QStringLiteral("Plandeck could not set up its folder *"), QMessageBox::Ok);
    // Needs no action: the expectation above is armed before the first tick. The step is done once
    // that box is answered, which clears m_expected and records its text.
    m_steps.push_back({QStringLiteral("folder problem reported"),
                       [this]() { return m_expected.isEmpty() && !m_lastMessage.isEmpty(); }});
    addQuit();
}
