#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <vector>

class QWidget;

// Drives a running Plandeck from inside its own process, the way a user would: it finds windows
// and controls by object name, triggers menu entries, types, clicks, and answers each message box
// it expects (any other box fails the run). It links nothing of Plandeck, so the program under
// test is exactly the installed executable.
//
// The run: Class Info (one class), Teacher Info, Add Week, Open Week, a lesson typed into a
// cell, Save, Quit; with the script "quit", only start and Quit; with "nofolder", the message
// that the program folder cannot be made, then Quit. Progress goes to stderr as
// "driver: ..." lines, the added week's name as "driver: week <name>", and "driver: done" once
// everything before quitting worked; the program then quits normally. A failure prints
// "driver: FAILED: <why>" and ends the process with exit code 3.
class Driver : public QObject
{
    Q_OBJECT

public:
    explicit Driver(const QString& script, QObject* parent = nullptr);

private:
    struct Step
    {
        QString what;
        // Called on every tick until it returns true; it may act but must not block.
        std::function<bool()> done;
    };
    using TextEntries = QList<QPair<QString, QString>>;

    void tick();
    bool answerMessageBoxes();
    [[noreturn]] void fail(const QString& why);

    void addRun();
    void addQuit();
    void addNoFolder();
    void addMainWindowStep();
    void addDialogSteps(const QString& entry, const QString& window, const TextEntries& texts,
                        const QStringList& ticks, const QString& button, const QString& confirmation);
    void addWeekSteps();
    // A step that acts once and then waits for outcome.
    void addStep(const QString& what, std::function<void()> act, std::function<bool()> outcome);

    QWidget* shown(const QString& objectName) const;
    QWidget* child(QWidget* window, const QString& objectName);
    void triggerLater(const QString& actionName);
    void clickLater(QWidget* window, const QString& buttonName);
    void expectMessage(const QString& pattern, int button);
    bool answered(const QString& pattern) const;

    QTimer m_timer;
    QElapsedTimer m_stepClock;
    std::vector<Step> m_steps;
    std::size_t m_current = 0;
    QPointer<QWidget> m_main;
    QString m_week;
    // The message box expected next ("*" at the start or end of the pattern matches any beginning
    // or ending) and the standard button that answers it; the pattern is empty when no box is
    // expected.
    QString m_expected;
    int m_expectedButton = 0;
    QString m_lastMessage;
};
