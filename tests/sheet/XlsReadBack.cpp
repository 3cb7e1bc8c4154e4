/*
 * Runs the Python reader scripts on a saved workbook and picks apart their tab-separated text
 * output. XlsReadBack and XlsFeatures both go through RunReader, which turns the script's standard
 * output into non-empty lines, or into a single "error:" line when the run fails. XlsCellLine,
 * XlsSheetNames and XlsColumnWidths then scan such a dump. The first and last of these go through
 * SheetLines, which keeps only the lines between a matching "sheet" header and the next header.
 */
#include "XlsReadBack.h"

#include "TestEnvironment.h"

#include <QMap>
#include <QProcess>

namespace {

// Runs one of the Python readers of tests/support; a failure gives one "error:" line.
QStringList RunReader(const QStringList& arguments)
{
    QProcess reader;
    reader.start(TestEnvironment::systemPython(), arguments);
    // A run that is still going after 60 seconds, one that crashes and one with a nonzero exit
    // code all collapse into the same single line, built from whatever the script wrote to
    // standard error.
    if (!reader.waitForFinished(60000) || reader.exitStatus() != QProcess::NormalExit ||
        reader.exitCode() != 0)
        return {QStringLiteral("error: ") + QString::fromUtf8(reader.readAllStandardError()).trimmed()};
    // SkipEmptyParts drops the empty field after the final newline, so a dump never holds blank
    // lines.
    return QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

QStringList XlsReadBack(const QString& path, bool withFormats)
{
    // The script path comes first and the workbook path last, with --formats between them only
    // when asked.
    QStringList arguments{TestEnvironment::supportPath(QStringLiteral("xlsread.py"))};
    if (withFormats)
        arguments << QStringLiteral("--formats");
    arguments << path;
    return RunReader(arguments);
}

QStringList XlsFeatures(const QString& path)
{
    return RunReader({TestEnvironment::supportPath(QStringLiteral("xlskeep.py")), path});
}

namespace {

// The lines that belong to one sheet, its own "sheet" line excluded.
QStringList SheetLines(const QStringList& dump, const QString& sheet)
{
    QStringList lines;
    bool inside = false;
    for (const QString& line : dump) {
        if (line.startsWith(QStringLiteral("sheet\t"))) {
            // mid(6) skips the six characters of "sheet\t". Any later header for another sheet
            // ends the block, so only lines after a matching header are kept.
            inside = line.mid(6) == sheet;
            continue;
        }
        if (inside)
            lines << line;
    }
    return lines;
}

} // namespace

QString XlsCellLine(const QStringList& dump, const QString& sheet, const QString& address)
{
    for (const QString& line : SheetLines(dump, sheet)) {
        // The tab after the address keeps a lookup for "B1" from matching a "B10" line.
        if (line.startsWith(address + u'\t'))
            return line;
    }
    return QString();
}

QStringList XlsSheetNames(const QStringList& dump)
{
    QStringList names;
    for (const QString& line : dump) {
        if (line.startsWith(QStringLiteral("sheet\t")))
            names << line.mid(6);
    }
    return names;
}

QMap<QString, QString> XlsColumnWidths(const QStringList& dump, const QString& sheet)
{
    QMap<QString, QString> widths;
    for (const QString& line : SheetLines(dump, sheet)) {
        const QStringList fields = line.split(u'\t');
        // A line must have exactly three tab-separated fields: "colwidth", the column letter and
        // the width. If a letter repeats, insert replaces the value, so the last width wins.
        if (fields.size() == 3 && fields[0] == QStringLiteral("colwidth"))
            widths.insert(fields[1], fields[2]);
    }
    return widths;
}
