// xlsdump FILE | xlsdump --formats FILE | xlsdump --rewrite IN OUT | xlsdump --set SHEET CELL TEXT IN OUT
// Prints a workbook the way the BIFF8 engine reads it (see storage/xls/WorkbookDump.h); --rewrite
// reads IN and saves it as OUT the way a save does, changing nothing; --set does the same after
// writing TEXT into one cell the way a week save writes a lesson cell ("\n" in TEXT is a line
// break). An unreadable file or a refused save gives one line on stderr and exit status 1.

#include "storage/xls/WorkbookDump.h"
#include "storage/xls/XlsFile.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

namespace {

int usage()
{
    std::fputs("usage: xlsdump [--formats] FILE | xlsdump --rewrite IN OUT | "
               "xlsdump --set SHEET CELL TEXT IN OUT\n",
               stderr);
    return 2;
}

int setCell(const QStringList& args)
{
    xls::Workbook workbook = xls::ReadWorkbook(args[4]);
    const int sheet = workbook.indexOf(args[1]);
    if (sheet < 0)
        throw xls::XlsError(QStringLiteral("The workbook has no sheet \"%1\".").arg(args[1]));
    int row = 0;
    int col = 0;
    if (!xls::ParseCellAddress(args[2], &row, &col) || row > 65535 || col > 255)
        throw xls::XlsError(QStringLiteral("\"%1\" is not a cell address.").arg(args[2]));
    QString text = args[3];
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    xls::SetLessonText(workbook.sheets[sheet], row, col, text);
    xls::WriteWorkbook(workbook, args[5]);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.size() == 3 && args[0] == QLatin1String("--rewrite")) {
            xls::WriteWorkbook(xls::ReadWorkbook(args[1]), args[2]);
            return 0;
        }
        if (args.size() == 6 && args[0] == QLatin1String("--set"))
            return setCell(args);
        bool formats = false;
        QString path;
        if (args.size() == 2 && args[0] == QLatin1String("--formats")) {
            formats = true;
            path = args[1];
        } else if (args.size() == 1 && !args[0].startsWith(QLatin1String("--"))) {
            path = args[0];
        } else {
            return usage();
        }
        const QByteArray text = xls::DumpWorkbook(xls::ReadWorkbook(path), formats).toUtf8();
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        return 0;
    } catch (const xls::XlsError& error) {
        std::fprintf(stderr, "xlsdump: %s\n", qPrintable(error.message().simplified()));
        return 1;
    }
}
