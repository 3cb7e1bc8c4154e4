#pragma once

#include <QPointer>
#include <QWidget>

// Guards a dialog's command handler that lets pending events run (a message box, a repaint): while
// it runs, its button is disabled, a second click (already queued or arriving meanwhile) is
// refused, and the dialog is not deleted under it even when it is closed meanwhile; a dialog
// closed while the command ran is deleted once the command is over.
class RunningCommand
{
public:
    RunningCommand(QWidget& dialog, QWidget& button);
    ~RunningCommand();
    RunningCommand(const RunningCommand&) = delete;
    RunningCommand& operator=(const RunningCommand&) = delete;

    // False when the command was already running: the handler must return at once.
    bool started() const { return m_started; }

private:
    QPointer<QWidget> m_dialog;
    QPointer<QWidget> m_button;
    bool m_started = false;
    bool m_deleteOnClose = false;
};
