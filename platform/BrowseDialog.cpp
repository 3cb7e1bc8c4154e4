/*
 * Shows a non-native QFileDialog in folder mode and lets the host veto the folder to be chosen.
 * Browse reports each highlighted or entered folder, and the starting one, through SelChange; the
 * host answers by setting OKEnabled. FolderDialog repeats the check in accept for the exact folder
 * about to be chosen and closes only when OKEnabled then holds true. dialog() returns the picker
 * only while exec runs.
 */
#include "platform/BrowseDialog.h"

#include <QDir>
#include <QFileDialog>

namespace platform {

namespace {

// A folder dialog that asks the picker before it lets a folder be confirmed.
class FolderDialog : public QFileDialog
{
public:
    FolderDialog(QWidget* parent, BrowseDialog& picker) : QFileDialog(parent), m_picker(picker) {}

    // A host that answers from a directly connected slot has set OKEnabled by the time it is read
    // below; otherwise the dialog stays open.
    void accept() override
    {
        // The folder that would be chosen now, whatever was highlighted last.
        const QString folder = selectedFiles().value(0);
        emit m_picker.SelChange(folder);
        if (m_picker.OKEnabled())
            QFileDialog::accept();
    }

private:
    BrowseDialog& m_picker;
};

} // namespace

BrowseDialog::BrowseDialog(QWidget* parentWidget)
    : QObject(parentWidget), m_parentWidget(parentWidget), m_selectedFolder(QDir::homePath())
{
}

void BrowseDialog::setPrompt(const QString& prompt)
{
    // Each setter emits its change signal only when the value really changes.
    if (prompt == m_prompt)
        return;
    m_prompt = prompt;
    emit PromptChanged();
}

void BrowseDialog::setSelectedFolder(const QString& folder)
{
    if (folder == m_selectedFolder)
        return;
    m_selectedFolder = folder;
    emit SelectedFolderChanged();
}

void BrowseDialog::setOKEnabled(bool enabled)
{
    if (enabled == m_okEnabled)
        return;
    m_okEnabled = enabled;
    emit OKEnabledChanged();
}

bool BrowseDialog::Browse()
{
    FolderDialog picker(m_parentWidget, *this);
    m_dialog = &picker;
    picker.setObjectName(QStringLiteral("brdlgBrowseDialog"));
    picker.setWindowTitle(m_prompt);
    picker.setAccessibleDescription(m_prompt);
    picker.setLabelText(QFileDialog::Accept, tr("Choose"));
    picker.setOption(QFileDialog::DontUseNativeDialog);
    picker.setOption(QFileDialog::ShowDirsOnly);
    picker.setFileMode(QFileDialog::Directory);
    // A remembered folder that no longer exists falls back to the home folder.
    picker.setDirectory(QDir(m_selectedFolder).exists() ? m_selectedFolder : QDir::homePath());
    connect(&picker, &QFileDialog::currentChanged, this, &BrowseDialog::SelChange);
    connect(&picker, &QFileDialog::directoryEntered, this, &BrowseDialog::SelChange);
    // Lets the host judge the starting folder before the user highlights anything.
    emit SelChange(picker.directory().absolutePath());

    const bool confirmed = picker.exec() == QDialog::Accepted;
    m_dialog = nullptr;
    if (confirmed)
        setSelectedFolder(QDir::cleanPath(picker.selectedFiles().value(0)));
    return confirmed;
}

} // namespace platform
