#pragma once

// Reads PDF files back with poppler's tools (pdftotext, pdfinfo, pdffonts, pdftoppm). Each call
// fails the calling test (QTest) when the tool cannot be run or reports an error.

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// pdftotext's text of the file (all pages, or pages first..last), with the extra options given.
QString PdfText(const QString& path, const QStringList& options = {}, int first = 0, int last = 0);

// The text with every white-space character dropped, so that wrapped cell text can be matched.
QString Squeezed(QString text);

// pdfinfo's "Pages" and "Page size" (points) of the first page.
struct PdfInfo
{
    int pages = 0;
    double width = 0;
    double height = 0;
};
PdfInfo ReadPdfInfo(const QString& path);

// pdffonts' font table rows (names and the "emb" column), one line per font.
QStringList PdfFonts(const QString& path);

// Every word's box on every page, in points from the page's top left corner.
QList<QRectF> PdfWordBoxes(const QString& path);

// One page rendered by pdftoppm at the resolution given.
QImage PdfPage(const QString& path, int page, int dotsPerInch);
