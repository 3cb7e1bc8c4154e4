/*
 * Runs the Email Week dialog, which takes an SMTP host, sender, recipient, subject and message
 * text and sends the open week's document uuencoded through Winsock1. Form_Load clears the boxes,
 * sets the subject and the attachment label, and fills defaults from the Teacher record of the
 * settings database. Send shows a progress window, builds the document if it is missing, encodes
 * it, parses the host, connects and starts m_conversation; failures up to that point arrive as
 * exceptions and become a message box. From then on, control is event driven: each DataArrival
 * feeds m_replies, each complete reply advances m_conversation, and its step decides what is sent
 * and when the connection closes.
 */
#include "export/frmSendMail.h"

#include "export/WordFunctions.h"
#include "export/mail/MUUEncode.h"
#include "export/mail/MailHost.h"
#include "export/mail/Winsock.h"
#include "platform/FileExists.h"
#include "platform/MsgBox.h"
#include "platform/NarrowFont.h"
#include "storage/MainWindowLink.h"
#include "storage/dao/Dao.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <optional>

using platform::MsgBox;

namespace {

// Caption of the message box that cmdSend_Click shows for any failure caught while preparing the
// send.
const QString kSendMailError = QStringLiteral("Send Mail Error");

// A failure that stops Send before anything is connected; shown with kSendMailError.
struct SendStopped
{
    // Thrown only by prepareAndConnect and caught in cmdSend_Click, which shows this text to the
    // user.
    QString description;
};

// The owner becomes the parent, so the box is deleted with the dialog.
QLineEdit* newBox(QWidget* owner, const QString& objectName)
{
    auto* box = new QLineEdit(owner);
    box->setObjectName(objectName);
    return box;
}

QLabel* newLabel(QWidget* owner, const QString& objectName, const QString& caption)
{
    auto* label = new QLabel(caption, owner);
    label->setObjectName(objectName);
    return label;
}

} // namespace

// The widgets are created in the member initializer list because the members are const pointers.
// buildLayout runs before Form_Load, which moves the focus into the laid-out host box.
frmSendMail::frmSendMail(const MainWindowLink& mainWindow, const WeekGridAccess& grid,
                         ProgressWindowFactory showSplash, QWidget* parent)
    : QDialog(parent), Label1(newLabel(this, QStringLiteral("Label1"), QStringLiteral("SMTP Host:"))),
      txtHost(newBox(this, QStringLiteral("txtHost"))),
      Label2(newLabel(this, QStringLiteral("Label2"), QStringLiteral("Your e-mail address:"))),
      txtSenderEmail(newBox(this, QStringLiteral("txtSenderEmail"))),
      Label3(newLabel(this, QStringLiteral("Label3"), QStringLiteral("Recipient e-mail address:"))),
      txtRecipient(newBox(this, QStringLiteral("txtRecipient"))),
      Label4(newLabel(this, QStringLiteral("Label4"), QStringLiteral("Subject:"))),
      txtSubject(newBox(this, QStringLiteral("txtSubject"))),
      Label5(newLabel(this, QStringLiteral("Label5"), QStringLiteral("Your name:"))),
      txtSenderName(newBox(this, QStringLiteral("txtSenderName"))), txtMessage(new QPlainTextEdit(this)),
      lblAttach(newLabel(this, QStringLiteral("lblAttach"), QStringLiteral("Attahment File:"))),
      lblAttachment(newLabel(this, QStringLiteral("lblAttachment"), QString())),
      cmdNew(new QPushButton(QStringLiteral("&New Message"), this)),
      cmdSend(new QPushButton(QStringLiteral("&Send message"), this)),
      cmdClose(new QPushButton(QStringLiteral("&Close"), this)), Winsock1(new Winsock(this)),
      m_mainWindow(mainWindow), m_grid(grid), m_showSplash(std::move(showSplash))
{
    setObjectName(QStringLiteral("frmSendMail"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Email Week"));
    Winsock1->setObjectName(QStringLiteral("Winsock1"));
    buildLayout();

    connect(cmdNew, &QPushButton::clicked, this, &frmSendMail::cmdNew_Click);
    connect(cmdSend, &QPushButton::clicked, this, &frmSendMail::cmdSend_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmSendMail::cmdClose_Click);
    // Replies from the server and socket errors are the only triggers for the later SMTP steps;
    // nothing polls the socket.
    connect(Winsock1, &Winsock::DataArrival, this, &frmSendMail::Winsock1_DataArrival);
    connect(Winsock1, &Winsock::Error, this, &frmSendMail::Winsock1_Error);
    Form_Load();
}

// The progress window belongs to this dialog's Send; it does not outlive the dialog.
frmSendMail::~frmSendMail() = default;

void frmSendMail::buildLayout()
{
    auto* form = new QFormLayout;
    const std::pair<QLabel*, QLineEdit*> rows[] = {
        {Label1, txtHost},    {Label2, txtSenderEmail}, {Label3, txtRecipient},
        {Label4, txtSubject}, {Label5, txtSenderName},
    };
    // Every caption ends in a colon, so chopping one character gives the accessible name:
    // "Subject:" becomes "Subject".
    for (const auto& [label, box] : rows) {
        label->setBuddy(box);
        QString accessible = label->text();
        accessible.chop(1); // the colon
        box->setAccessibleName(accessible);
        form->addRow(label, box);
    }

    txtMessage->setObjectName(QStringLiteral("txtMessage"));
    txtMessage->setAccessibleName(QStringLiteral("Message"));
    txtMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtMessage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtMessage->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab leaves the box, so the buttons stay reachable from the keyboard.
    txtMessage->setTabChangesFocus(true);

    // Keeps the label's current point size and changes only the face.
    lblAttachment->setFont(NarrowFont(lblAttachment->font().pointSizeF()));
    lblAttachment->setAccessibleName(lblAttach->text());
    lblAttachment->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    auto* attachment = new QHBoxLayout;
    attachment->addWidget(lblAttach);
    attachment->addWidget(lblAttachment, 1);

    cmdNew->setObjectName(QStringLiteral("cmdNew"));
    cmdSend->setObjectName(QStringLiteral("cmdSend"));
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Send does not turn into the default button when it takes focus, so Enter does not send a
    // message by accident.
    cmdSend->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdNew);
    buttons->addStretch(1);
    buttons->addWidget(cmdSend);
    buttons->addWidget(cmdClose);

    QWidget* order[] = {txtHost, txtSenderEmail, txtRecipient, txtSubject, txtSenderName,
                        txtMessage, cmdNew, cmdSend, cmdClose};
    // Links each widget to the next, so Tab follows the array from the host box to Close.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(txtMessage, 1);
    layout->addLayout(attachment);
    layout->addLayout(buttons);
    resize(460, 420);
}

void frmSendMail::Form_Load()
{
    const QString week = m_mainWindow.OpenWeekName();
    lblAttachment->setText(week + QStringLiteral(".doc"));
    // Everything is cleared first, so the subject and the teacher defaults below land in empty
    // boxes.
    for (QLineEdit* box : {txtHost, txtSenderEmail, txtRecipient, txtSubject, txtSenderName})
        box->clear();
    txtMessage->clear();
    txtSubject->setText(QStringLiteral("Lesson Plan for Week ") + week);
    // Runs after the subject is set; it fills only the name, e-mail and host boxes.
    fillFromTeacherRecord();
    txtHost->setFocus();
}

void frmSendMail::fillFromTeacherRecord()
{
    // The teacher details only fill boxes the user can type into as well: without a database, a
    // record or a value, the boxes stay empty and the dialog works as before.
    try {
        // Any dao::Error from opening, reading or closing ends the fill silently; boxes already
        // filled keep their values.
        dao::Database database = dao::OpenDatabase(dao::SettingsDatabasePath());
        dao::Recordset teacher = database.OpenRecordset(QStringLiteral("Teacher"));
        if (!teacher.Eof()) {
            teacher.MoveFirst();
            // The name is set even when the stored value is empty, while the e-mail and host are
            // set only when they are non-empty.
            txtSenderName->setText(teacher.Text(QStringLiteral("teacher_name")));
            const QString email = teacher.Text(QStringLiteral("teacher_email"));
            if (!email.isEmpty())
                txtSenderEmail->setText(email);
            const QString host = teacher.Text(QStringLiteral("smtp_host"));
            if (!host.isEmpty())
                txtHost->setText(host);
        }
        teacher.Close();
        database.Close();
    } catch (const dao::Error&) {
    }
}

void frmSendMail::cmdNew_Click()
{
    // The host, sender name and sender e-mail are kept for the next message, and the subject is
    // left empty rather than restored to the week default.
    txtRecipient->clear();
    txtSubject->clear();
    txtMessage->clear();
}

void frmSendMail::cmdClose_Click()
{
    close();
}

void frmSendMail::cmdSend_Click()
{
    // The progress window is shown before any work, so it covers the document build as well.
    showSplash();
    std::optional<QString> failure;
    // Only these three exception types become a message box; any other exception passes on to the
    // caller.
    try {
        prepareAndConnect();
    } catch (const SendStopped& stopped) {
        failure = stopped.description;
    } catch (const MUUEncode::FileError& error) {
        failure = error.description();
    } catch (const Winsock::Refusal& refusal) {
        failure = refusal.description();
    }
    if (failure)
        MsgBox(*failure, platform::vbCritical, kSendMailError);
}

void frmSendMail::prepareAndConnect()
{
    const QPointer<frmSendMail> self(this);
    // Window messages run below; a second press of Send must not start a second preparation.
    cmdSend->setEnabled(false);
    // Runs on every exit, whether a return or a throw, and re-enables Send only if the dialog
    // still exists.
    const auto enableSend = qScopeGuard([self] {
        if (self)
            self->cmdSend->setEnabled(true);
    });

    // Read once: the open week may change while window messages run.
    const QString week = m_mainWindow.OpenWeekName();
    const QString document = WordFunctions::WeekDocumentPath(week);

    // A document that is there already is sent as it is on disk.
    if (!platform::FileExists(document)) {
        // Lets the progress window paint before the build. The build also lets events run, so the
        // dialog is checked after each.
        QCoreApplication::processEvents();
        if (!self)
            return;
        const WordFunctions::BuildResult built = WordFunctions::SaveWord(week, m_grid);
        if (!self)
            return;
        // An empty failure text is replaced by a general message, so the box never shows an empty
        // error.
        if (built.outcome == WordFunctions::BuildResult::Failed)
            throw SendStopped{built.failure.isEmpty() ? QStringLiteral("The week's document could not be built.")
                                                      : built.failure};
    }
    QCoreApplication::processEvents();
    if (!self)
        return;

    // Throws MUUEncode::FileError if the file cannot be read; cmdSend_Click catches it.
    const QByteArray block = MUUEncode::UUEncodeFile(document);
    const std::optional<MailHost> host = ParseMailHost(txtHost->text());
    // An unparsable host stops the send before any connection is attempted.
    if (!host)
        throw SendStopped{QStringLiteral("The SMTP host \"%1\" does not end in a port number from 1 to 65535.")
                              .arg(txtHost->text().trimmed())};
    Winsock1->Connect(host->host, host->port);
    // The reply buffer and the conversation are reset on each send, so bytes or state left from an
    // earlier send do not carry into the new conversation.
    m_replies.Clear();
    m_conversation.Begin(messageFromBoxes(), block);
}

// The boxes are read once, when the conversation begins; later edits do not change a message
// already being sent.
MailMessage frmSendMail::messageFromBoxes() const
{
    return MailMessage{txtSenderName->text(), txtSenderEmail->text(), txtRecipient->text(), txtSubject->text(),
                       txtMessage->toPlainText()};
}

void frmSendMail::Winsock1_DataArrival()
{
    // One arrival may hold part of a reply or several replies. m_replies keeps the bytes, and Next
    // yields only complete replies.
    m_replies.Append(Winsock1->GetData());
    while (const std::optional<QByteArray> reply = m_replies.Next()) {
        // Stops at the first reply that closes the conversation; later replies in the same chunk
        // are left unprocessed.
        if (!actOnReply(*reply))
            return;
    }
}

bool frmSendMail::actOnReply(const QByteArray& reply)
{
    // m_conversation decides the step from the reply. This method only carries out the step on the
    // socket and tells the caller whether to keep reading.
    const SmtpConversation::Step step = m_conversation.Reply(reply);
    switch (step.action) {
    case SmtpConversation::Step::Send:
        Winsock1->SendData(step.bytes);
        return true;
    case SmtpConversation::Step::Nothing:
        return true;
    case SmtpConversation::Step::Close:
        Winsock1->Close();
        return false;
    case SmtpConversation::Step::Failed:
        Winsock1->Close();
        // The server's raw reply is shown so the user sees its refusal text.
        MsgBox(QStringLiteral("SMTP Error: ") + QString::fromUtf8(reply), platform::vbInformation,
               QStringLiteral("SMTP Error"));
        return false;
    case SmtpConversation::Step::Succeeded:
        // reportSent closes the socket itself, so this branch does not call Close.
        reportSent();
        return false;
    }
    // Reached only for an action outside the listed cases; it stops reading.
    return false;
}

void frmSendMail::Winsock1_Error(int number, const QString& description)
{
    // A server that closes the connection after accepting the message and our QUIT has delivered it.
    if (number == Winsock::kConnectionReset &&
        m_conversation.PeerClosed().action == SmtpConversation::Step::Succeeded) {
        reportSent();
        return;
    }
    // The number and description are shown on two lines, for example "Winsock Error number 5"
    // followed by the description.
    MsgBox(QStringLiteral("Winsock Error number %1\r\n%2").arg(number).arg(description), platform::vbExclamation,
           QStringLiteral("Winsock Error"));
}

void frmSendMail::reportSent()
{
    // MsgBox runs a modal loop during which the dialog may be closed and deleted, so the progress
    // window is dropped only if the dialog is still alive.
    const QPointer<frmSendMail> self(this);
    Winsock1->Close();
    MsgBox(QStringLiteral("Message sent successfuly."), platform::vbInformation);
    if (self)
        closeSplash();
}

void frmSendMail::showSplash()
{
    // The factory is called only once; later sends reuse the same window and show and raise it
    // again.
    if (!m_splash)
        m_splash = m_showSplash();
    m_splash->show();
    m_splash->raise();
}

void frmSendMail::closeSplash()
{
    // Destroying the widget closes the progress window; the next send creates a new one.
    m_splash.reset();
}
