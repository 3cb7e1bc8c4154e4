/*
 * Marks the dialog with a property while a command runs. A second guard on the same dialog sees
 * the mark and does nothing. The first guard disables the button, turns off delete-on-close, and
 * restores both in its destructor.
 */
#include "app/RunningCommand.h"

namespace {
const char* const kRunning = "plandeckCommandRunning";
}

RunningCommand::RunningCommand(QWidget& dialog, QWidget& button) : m_dialog(&dialog), m_button(&button)
{
    if (dialog.property(kRunning).toBool())
        return;
    m_started = true;
    dialog.setProperty(kRunning, true);
    m_deleteOnClose = dialog.testAttribute(Qt::WA_DeleteOnClose);
    // While this is off, closing the dialog only hides it. The destructor then deletes it.
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    button.setEnabled(false);
}

RunningCommand::~RunningCommand()
{
    if (!m_started || !m_dialog)
        return;
    m_dialog->setProperty(kRunning, false);
    if (m_button)
        m_button->setEnabled(true);
    m_dialog->setAttribute(Qt::WA_DeleteOnClose, m_deleteOnClose);
    // deleteLater is used because the handler that holds this guard is still running on the
    // dialog.
    if (m_deleteOnClose && m_dialog->isHidden())
        m_dialog->deleteLater();
}
