#pragma once

// Helpers of the workbook engine's tests: independent readers and a workbook that uses every
// feature the engine stores.

#include "TestFiles.h"
#include "storage/xls/Workbook.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace xlstest {

struct ToolResult
{
    int exitCode = -1;
    QString out;
    QString err;
};

// The message of the XlsError reading a file in memory gives, or empty when it reads.
QString ReadError(const QByteArray& file);

// Runs a program to its end (bounded by a time limit) and collects its output.
ToolResult Run(const QString& program, const QStringList& arguments);

// tests/support/xlsread.py (python3-xlrd) on a file: the same listing DumpWorkbook prints.
ToolResult XlrdDump(const QString& path, bool withFormats);

// The sheets and cell texts freexl reads from a file, in DumpWorkbook's format without formats.
// Returns an empty string with `error` set when freexl refuses the file.
QString FreexlDump(const QString& path, QString* error);

// gnumeric's ssconvert turning one sheet of a file into CSV text.
ToolResult SsconvertCsv(const QString& path, const QString& sheet);

// What gnumeric reads of a whole workbook, as its own file format's XML, without the lines that
// carry the time of day.
QString GnumericView(const QString& path);

// The part of a GnumericView that describes one sheet, from its <gnm:Sheet> to its </gnm:Sheet>;
// empty when there is no such sheet.
QString GnumericSheet(const QString& view, const QString& sheet);

// xlsdump from the program folder of the build.
QString XlsdumpPath();

// Four sheets covering sheet names in and beyond Latin-1, texts (non-ASCII, line feeds, tabs),
// numbers, fonts, fills with default and custom colours, borders, alignments, wrap, column widths
// and row heights.
xls::Workbook SampleWorkbook();

// A generated week sheet: A1:K10 with texts of a few lines and the formats a week uses.
xls::Sheet WeekSheet(const QString& name, int seed);

} // namespace xlstest
