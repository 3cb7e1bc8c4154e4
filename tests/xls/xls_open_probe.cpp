// xls_open_probe FILE: opens a workbook the way the program does (through the spreadsheet
// component, read-only) and says whether it could. The memory tests run it as a child process and
// measure the most memory it held. Exit status 0: opened; 1: refused, the message on stderr.

#include "storage/sheet/SheetComponent.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: xls_open_probe FILE\n", stderr);
        return 2;
    }
    auto excel = sheet::Application::Create();
    try {
        sheet::Workbook& book = excel->Workbooks().Open(QString::fromLocal8Bit(argv[1]), true);
        std::printf("opened %d sheets\n", book.Worksheets().Count());
        excel->Quit();
        return 0;
    } catch (const sheet::Error& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.description()));
        excel->Quit();
        return 1;
    }
}
