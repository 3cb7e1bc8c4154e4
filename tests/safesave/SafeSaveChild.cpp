// A second Plandeck process for the save tests: runs one lesson operation (or one plain atomic
// write) on the program folder named by PLANDECK_FOLDER and prints every message box it would have
// shown, one per line as "title|style|text" (line feeds in the text written as "\n").
//
//   safesave_child [--fsize BYTES] write PATH SIZE     writes SIZE bytes to PATH atomically
//   safesave_child [--fsize BYTES] add WEEK...         adds the weeks, one after another
//   safesave_child [--fsize BYTES] save WEEK TEXT...   saves the one-class week WEEK once per TEXT,
//                                                      TEXT as its Monday lesson
//   safesave_child [--fsize BYTES] copy FOLDER NAME    copies the workbook to FOLDER/NAME
//
// --fsize lowers RLIMIT_FSIZE to BYTES (with SIGXFSZ ignored) just before the operation, so that
// every write beyond that size fails with EFBIG the way it fails on a full disk.
#include "WeekFixtures.h"
#include "platform/AtomicFile.h"
#include "platform/MsgBox.h"

#include <QApplication>
#include <QTextStream>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>

namespace {

void limitFileSize(rlim_t bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        std::perror("setrlimit");
        std::exit(2);
    }
}

TableGrid oneClassWeek(const QString& monday)
{
    return TableGrid({{QString(), QStringLiteral("Math\r\n9:00")},
                      {QStringLiteral("Mon"), monday},
                      {QStringLiteral("Tues"), QString()},
                      {QStringLiteral("Wed"), QString()},
                      {QStringLiteral("Thurs"), QString()},
                      {QStringLiteral("Fri"), QString()}});
}

class NoDialog : public ExcelFunctions::CopyDialogLink
{
public:
    void FocusFileNameBox() override {}
    void CloseDialog() override {}
};

int run(QStringList args)
{
    if (args.size() >= 2 && args[0] == QStringLiteral("--fsize")) {
        limitFileSize(rlim_t(args[1].toLongLong()));
        args = args.mid(2);
    }
    const QString command = args.value(0);
    const QStringList rest = args.mid(1);
    const QString lessons = QStringLiteral("lessons.xls");
    if (command == QStringLiteral("write") && rest.size() == 2) {
        QString error;
        if (!platform::WriteFileAtomically(rest[0], QByteArray(rest[1].toInt(), 'x'), &error)) {
            QTextStream(stdout) << "error|" << error << '\n';
            return 1;
        }
        return 0;
    }
    if (command == QStringLiteral("add")) {
        for (const QString& week : rest)
            ExcelFunctions::AddWeek(lessons, week);
        return 0;
    }
    if (command == QStringLiteral("save") && !rest.isEmpty()) {
        RecordingMainWindow main(rest[0]);
        for (const QString& text : rest.mid(1))
            ExcelFunctions::SaveExcel(oneClassWeek(text), lessons, true, main);
        return 0;
    }
    if (command == QStringLiteral("copy") && rest.size() == 2) {
        NoDialog dialog;
        ExcelFunctions::CopyAs(rest[0], rest[1], lessons, dialog);
        return 0;
    }
    QTextStream(stderr) << "usage: safesave_child [--fsize BYTES] write|add|save|copy ...\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    platform::MsgBoxSink messages;
    const int status = run(QApplication::arguments().mid(1));
    QTextStream out(stdout);
    for (const platform::MsgBoxSink::Record& record : messages.records()) {
        QString text = record.text;
        out << record.title << '|' << record.style << '|' << text.replace(u'\n', QStringLiteral("\\n"))
            << '\n';
    }
    return status;
}
