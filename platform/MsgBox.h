#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace platform {

// Message-box styles and answers, with the classic numeric values so that a style reads the
// way the program's texts describe it (critical, OK/Cancel, Yes/No, ...). Buttons and icon combine
// with '|'.
enum MsgBoxStyle : int
{
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
};

enum MsgBoxResult : int
{
    vbOK = 1,
    vbCancel = 2,
    vbYes = 6,
    vbNo = 7,
};

// The title used when a box has none of its own.
inline constexpr const char* kDefaultMsgBoxTitle = "Plandeck";

// Shows a modal message box and returns the button pressed. An empty title becomes "Plandeck".
// Every message of the program goes through here; nothing else shows a QMessageBox.
int MsgBox(const QString& text, int style = vbOKOnly, const QString& title = QString());

// While a sink is installed, MsgBox shows nothing: it records each box and answers from a script.
// Tests install one so that no real modal box ever blocks them.
class MsgBoxSink
{
public:
    struct Record
    {
        QString text;
        int style = 0;
        QString title;
        bool hourglass = false; // the hourglass pointer was shown while the box waited
    };

    MsgBoxSink();
    ~MsgBoxSink();
    MsgBoxSink(const MsgBoxSink&) = delete;
    MsgBoxSink& operator=(const MsgBoxSink&) = delete;

    // Answers given to the next boxes, in order. When the script runs out, a box is answered
    // with its first button (OK, or Yes for the Yes/No styles).
    void script(const QList<int>& answers);
    // Runs while each box "waits", as a real box's modal loop lets pending events run; tests use
    // it to deliver events that arrive while a box is up.
    void whileShown(std::function<void()> action);
    const QList<Record>& records() const { return m_records; }
    void clear() { m_records.clear(); }

    // The sink currently installed, or null.
    static MsgBoxSink* current();

private:
    friend int MsgBox(const QString&, int, const QString&);
    int answer(const QString& text, int style, const QString& title);

    QList<Record> m_records;
    QList<int> m_script;
    std::function<void()> m_whileShown;
    MsgBoxSink* m_previous = nullptr;
};

} // namespace platform
