// xlsdump FILE | xlsdump --formats FILE | xlsdump --rewrite IN OUT
// Prints a workbook the way the BIFF8 engine reads it (see storage/xls/WorkbookDump.h), or reads IN
// and writes it again as OUT. An unreadable file gives one line on stderr and exit status 1.

#include "storage/xls/WorkbookDump.h"
#include "storage/xls/XlsFile.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

namespace {

int usage()
{
    std::fputs("usage: xlsdump [--formats] FILE | xlsdump --rewrite IN OUT\n", stderr);
    return 2;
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
