#pragma once

#include "export/mail/SmtpConversation.h"
#include "export/mail/SmtpReplies.h"

#include <QDialog>
#include <functional>
#include <memory>

class MainWindowLink;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class WeekGridAccess;
class Winsock;

// Email Week: mails the open week's document to one recipient. The dialog talks SMTP itself over
// Winsock1; the document travels uuencoded inside the plain text of the message. Modeless, without
// owner; deletes itself when closed, which ends a conversation in progress.
//
// Send shows the progress window, builds the week document when it is not there yet, encodes it
// and connects; the conversation then advances with every complete reply of the server. The
// progress window closes when the message went through and stays after a failure; it goes with the
// dialog.
class frmSendMail : public QDialog
{
    Q_OBJECT

public:
    // Makes the "being sent" progress window (the application layer owns its look); the dialog
    // shows it.
    using ProgressWindowFactory = std::function<std::unique_ptr<QWidget>()>;

    frmSendMail(const MainWindowLink& mainWindow, const WeekGridAccess& grid, ProgressWindowFactory showSplash,
                QWidget* parent = nullptr);
    ~frmSendMail() override;

    // The conversation's step counter (0 to 6), kept after a conversation ends.
    int SendState() const { return m_conversation.SendState(); }

    QLabel* const Label1;
    QLineEdit* const txtHost;
    QLabel* const Label2;
    QLineEdit* const txtSenderEmail;
    QLabel* const Label3;
    QLineEdit* const txtRecipient;
    QLabel* const Label4;
    QLineEdit* const txtSubject;
    QLabel* const Label5;
    QLineEdit* const txtSenderName;
    QPlainTextEdit* const txtMessage;
    QLabel* const lblAttach;
    QLabel* const lblAttachment;
    QPushButton* const cmdNew;
    QPushButton* const cmdSend;
    QPushButton* const cmdClose;
    Winsock* const Winsock1;

public slots:
    void cmdNew_Click();
    void cmdSend_Click();
    void cmdClose_Click();

private slots:
    void Winsock1_DataArrival();
    void Winsock1_Error(int number, const QString& description);

private:
    void buildLayout();
    void Form_Load();
    void fillFromTeacherRecord();
    // Builds the document when missing, encodes it and asks for the connection. Throws what
    // stops the Send (a file or socket failure, a host box without a usable port); returns early
    // when the dialog went away while window messages ran.
    void prepareAndConnect();
    MailMessage messageFromBoxes() const;
    // Acts on one complete reply; false when the conversation is over or the dialog went away.
    bool actOnReply(const QByteArray& reply);
    void showSplash();
    void closeSplash();
    void reportSent();

    const MainWindowLink& m_mainWindow;
    const WeekGridAccess& m_grid;
    ProgressWindowFactory m_showSplash;
    // Shown by Send, gone after success; after a failure it stays as long as the dialog.
    std::unique_ptr<QWidget> m_splash;
    SmtpConversation m_conversation;
    SmtpReplies m_replies;
};
