/*
 * Runs poppler's command-line tools on a PDF and turns their output into values tests can compare:
 * text, page count and size, font rows, word boxes and rendered pages. Every tool goes through
 * Run, which waits up to a minute and records a test failure with the tool's error output unless
 * the tool ends normally with exit code 0. PageRange supplies the page options shared by the text
 * and image calls.
 */
#include "PdfReadBack.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray Run(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    const bool finished = process.waitForFinished(60000);
    const QByteArray output = process.readAllStandardOutput();
    // On failure QVERIFY2 returns from the enclosing function. A function returning QByteArray
    // cannot do that, so the check runs inside a void lambda, and the output read above is
    // returned either way.
    [&] {
        QVERIFY2(finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
                 qPrintable(tool + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAllStandardError())));
    }();
    return output;
}

QStringList PageRange(int first, int last)
{
    QStringList range;
    // A value of 0 or less leaves that end of the range open. For example, PageRange(3, 3) gives
    // -f 3 -l 3, which selects one page.
    if (first > 0)
        range << QStringLiteral("-f") << QString::number(first);
    if (last > 0)
        range << QStringLiteral("-l") << QString::number(last);
    return range;
}

} // namespace

QString PdfText(const QString& path, const QStringList& options, int first, int last)
{
    // The output name "-" sends the text to standard output, and -enc UTF-8 matches the fromUtf8
    // decoding.
    return QString::fromUtf8(Run(QStringLiteral("pdftotext"),
                                 options + PageRange(first, last) +
                                     QStringList{QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                                                 QStringLiteral("-")}));
}

QString Squeezed(QString text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    // For example, a cell wrapped as "Fractions" and "Page 12" on separate lines squeezes to
    // "FractionsPage12".
    return text.remove(space);
}

PdfInfo ReadPdfInfo(const QString& path)
{
    const QString info = QString::fromUtf8(Run(QStringLiteral("pdfinfo"), {path}));
    PdfInfo result;
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                                             QRegularExpression::MultilineOption)
                                              .match(info);
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+) pts"), QRegularExpression::MultilineOption)
            .match(info);
    // A field that pdfinfo does not report stays 0. The multiline anchors match whole lines, and
    // only the first "Page size" line is used.
    if (pages.hasMatch())
        result.pages = pages.captured(1).toInt();
    if (size.hasMatch()) {
        result.width = size.captured(1).toDouble();
        result.height = size.captured(2).toDouble();
    }
    return result;
}

QStringList PdfFonts(const QString& path)
{
    QStringList rows = QString::fromUtf8(Run(QStringLiteral("pdffonts"), {path})).split(u'\n', Qt::SkipEmptyParts);
    return rows.mid(2); // past the heading and its underline
}

QList<QRectF> PdfWordBoxes(const QString& path)
{
    // With -bbox, pdftotext writes HTML with one element per word, and the element carries the box
    // as four attributes in the order the pattern expects.
    const QString html = PdfText(path, {QStringLiteral("-bbox")});
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">"));
    QList<QRectF> boxes;
    for (const QRegularExpressionMatch& match : word.globalMatch(html)) {
        const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
        const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
        boxes << QRectF(topLeft, bottomRight);
    }
    return boxes;
}

QImage PdfPage(const QString& path, int page, int dotsPerInch)
{
    QTemporaryDir dir;
    const QString stem = dir.filePath(QStringLiteral("page"));
    // With -singlefile, the image is written as stem.ppm with no page number added. QImage loads
    // it before the temporary folder is removed on return.
    Run(QStringLiteral("pdftoppm"), PageRange(page, page) + QStringList{QStringLiteral("-r"), QString::number(dotsPerInch),
                                                                          QStringLiteral("-singlefile"), path, stem});
    return QImage(stem + QStringLiteral(".ppm"));
}
