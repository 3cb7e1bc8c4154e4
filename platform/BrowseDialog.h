#pragma once

#include <QFileDialog>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace platform {

// The folder picker: a modal folder-choosing dialog behind five roles. The host sets the prompt,
// runs Browse, and reads SelectedFolder after a confirmed browse. While the dialog is open, every
// folder the user highlights is reported by SelChange, and the host answers through OKEnabled
// whether that folder may be confirmed; a folder it refuses cannot be chosen.
class BrowseDialog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Prompt READ Prompt WRITE setPrompt NOTIFY PromptChanged)
    Q_PROPERTY(
        QString SelectedFolder READ SelectedFolder WRITE setSelectedFolder NOTIFY SelectedFolderChanged)
    Q_PROPERTY(bool OKEnabled READ OKEnabled WRITE setOKEnabled NOTIFY OKEnabledChanged)

public:
    // The dialog opens over parentWidget; the picker starts at the user's home folder.
    explicit BrowseDialog(QWidget* parentWidget);

    QString Prompt() const { return m_prompt; }
    void setPrompt(const QString& prompt);
    QString SelectedFolder() const { return m_selectedFolder; }
    void setSelectedFolder(const QString& folder);
    bool OKEnabled() const { return m_okEnabled; }
    void setOKEnabled(bool enabled);

    // Shows the picker, starting at SelectedFolder; true when the user confirmed a folder (which
    // SelectedFolder then holds), false when he cancelled.
    bool Browse();

    // The picker while Browse runs, else null (tests drive it).
    QFileDialog* dialog() const { return m_dialog; }

signals:
    void PromptChanged();
    void SelectedFolderChanged();
    void OKEnabledChanged();
    // The folder the user has just highlighted.
    void SelChange(const QString& path);

private:
    QWidget* m_parentWidget;
    QString m_prompt;
    QString m_selectedFolder;
    bool m_okEnabled = true;
    QPointer<QFileDialog> m_dialog;
};

} // namespace platform
