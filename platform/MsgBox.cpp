/*
 * Shows message boxes from a numeric style by mapping it onto QMessageBox. While a MsgBoxSink is
 * installed, it records each box and answers from the sink's script instead. The low four bits of
 * a style choose the buttons and the bits 0x70 the icon. Calls from other threads are forwarded to
 * the application's thread and wait there. Sinks stack through g_sink and each sink's m_previous,
 * so they must end in the reverse order of their creation.
 */
#include "platform/MsgBox.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QThread>

namespace platform {

namespace {

// The innermost installed sink, or null.
MsgBoxSink* g_sink = nullptr;

int buttonsOf(int style)
{
    // For example, vbYesNo | vbQuestion is 36, which gives buttons 4 and icon 32.
    return style & 0x0F;
}

int iconOf(int style)
{
    return style & 0x70;
}

int firstButton(int style)
{
    switch (buttonsOf(style)) {
    case vbYesNo:
    case vbYesNoCancel:
        return vbYes;
    default:
        return vbOK;
    }
}

QMessageBox::Icon qtIcon(int style)
{
    switch (iconOf(style)) {
    case vbCritical:
        return QMessageBox::Critical;
    case vbQuestion:
        return QMessageBox::Question;
    case vbExclamation:
        return QMessageBox::Warning;
    case vbInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButtons qtButtons(int style)
{
    switch (buttonsOf(style)) {
    case vbOKCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case vbYesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case vbYesNo:
        return QMessageBox::Yes | QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

int fromQt(int button)
{
    switch (button) {
    case QMessageBox::Yes:
        return vbYes;
    case QMessageBox::No:
        return vbNo;
    case QMessageBox::Cancel:
        return vbCancel;
    default:
        // Any other button, Ok included, maps to vbOK.
        return vbOK;
    }
}

bool onGuiThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    // Unlike OnGuiThread, this is false when there is no application. MsgBox checks for the
    // application first anyway.
    return application && QThread::currentThread() == application->thread();
}

bool hasGui()
{
    // Only a GUI application has override cursors, so the pointer handling is skipped without one.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

bool hourglassShown()
{
    const QCursor* pointer = hasGui() ? QGuiApplication::overrideCursor() : nullptr;
    return pointer && pointer->shape() == Qt::WaitCursor;
}

// A box waits for the user: while it is up, the pointer is the normal one, whatever hourglass the
// operation behind it shows; the operation's pointer comes back when the box goes.
class NormalPointerWhileAsking
{
public:
    NormalPointerWhileAsking() : m_active(hourglassShown())
    {
        // It pushes exactly one cursor, which the destructor pops, so the operation's own
        // hourglass comes back.
        if (m_active)
            QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    }
    ~NormalPointerWhileAsking()
    {
        if (m_active)
            QGuiApplication::restoreOverrideCursor();
    }
    NormalPointerWhileAsking(const NormalPointerWhileAsking&) = delete;
    NormalPointerWhileAsking& operator=(const NormalPointerWhileAsking&) = delete;

private:
    bool m_active;
};

} // namespace

int MsgBox(const QString& text, int style, const QString& title)
{
    // Boxes are windows: an operation running off the user-interface thread asks through it and
    // waits for the answer.
    if (QCoreApplication::instance() && !onGuiThread()) {
        // This stays vbCancel if the call cannot be delivered. Capturing by reference works
        // because the blocking call waits for the lambda to run.
        int answer = vbCancel;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&] { answer = MsgBox(text, style, title); },
            Qt::BlockingQueuedConnection);
        return answer;
    }

    const QString shownTitle = title.isEmpty() ? QString::fromLatin1(kDefaultMsgBoxTitle) : title;
    // Because this comes before the sink's answer, a record's hourglass flag reflects the pointer
    // after this swap.
    const NormalPointerWhileAsking normalPointer;
    if (g_sink)
        return g_sink->answer(text, style, shownTitle);

    QMessageBox box(qtIcon(style), shownTitle, text, qtButtons(style));
    box.setAccessibleName(shownTitle);
    box.setAccessibleDescription(text);
    return fromQt(box.exec());
}

MsgBoxSink::MsgBoxSink() : m_previous(g_sink)
{
    // Installing makes this sink current and remembers the one it hides.
    g_sink = this;
}

MsgBoxSink::~MsgBoxSink()
{
    g_sink = m_previous;
}

void MsgBoxSink::whileShown(std::function<void()> action)
{
    m_whileShown = std::move(action);
}

void MsgBoxSink::script(const QList<int>& answers)
{
    m_script = answers;
}

MsgBoxSink* MsgBoxSink::current()
{
    return g_sink;
}

int MsgBoxSink::answer(const QString& text, int style, const QString& title)
{
    // The box is recorded before whileShown runs, so the action can already see it.
    m_records.append(Record{text, style, title, hourglassShown()});
    if (m_whileShown)
        m_whileShown();
    if (!m_script.isEmpty())
        return m_script.takeFirst();
    // Each box takes one scripted answer. Afterwards vbYesNoCancel, for example, is answered
    // vbYes.
    return firstButton(style);
}

} // namespace platform
