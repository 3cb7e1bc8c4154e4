/*
 * Implements the workbook model's lookups and the helpers around it: cell access on a sheet's
 * ordered map, sheet lookup by name, the lesson-text write, A1-style addresses in both directions
 * and the General-format rendering of numbers. No state is kept beyond the Sheet or Workbook
 * passed in.
 */
#include "storage/xls/Workbook.h"

#include <cmath>

namespace xls {

const Cell* Sheet::cell(int row, int col) const
{
    // Returns null for an absent position and never inserts, unlike cellAt.
    const auto it = cells.find(CellPos{row, col});
    return it == cells.end() ? nullptr : &it->second;
}

Cell& Sheet::cellAt(int row, int col)
{
    // operator[] inserts a default Cell when the position is absent, so even a read through cellAt
    // grows the map.
    return cells[CellPos{row, col}];
}

int Workbook::indexOf(const QString& name) const
{
    // Linear scan; when names differ only in case, the first in tab order wins.
    for (int i = 0; i < sheets.size(); ++i) {
        if (sheets[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void SetLessonText(Sheet& sheet, int row, int col, const QString& text)
{
    const Cell* current = sheet.cell(row, col);
    // Returns before touching the map, so an unchanged cell keeps its kind and format, and an
    // empty text never creates a cell.
    if ((current && current->text == text) || (!current && text.isEmpty()))
        return;
    Cell& cell = sheet.cellAt(row, col);
    cell.kind = text.isEmpty() ? Cell::Kind::Empty : Cell::Kind::Text;
    cell.text = text;
    cell.number = 0;
    // Only the font size and wrap are set; fill, borders, alignment and the font's other fields
    // stay as they were.
    cell.format.font.size = 8;
    cell.format.wrap = true;
}

QString CellAddress(int row, int col)
{
    QString letters;
    // Bijective base 26: column 27 gives n = 28 and the letter B, then n = 1 and the letter A, so
    // AB; column 0 gives A.
    for (int n = col + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters + QString::number(row + 1);
}

bool ParseCellAddress(const QString& address, int* row, int* col)
{
    qsizetype i = 0;
    int column = 0;
    if (i < address.size() && address[i] == u'$')
        ++i;
    const qsizetype lettersStart = i;
    // Letters must be ASCII; the running value is capped at 16384 columns, so an overlong run of
    // letters fails early.
    while (i < address.size() && address[i].isLetter() && address[i].unicode() < 128) {
        column = column * 26 + (address[i].toUpper().unicode() - u'A' + 1);
        if (column > 16384)
            return false;
        ++i;
    }
    if (i == lettersStart)
        return false;
    if (i < address.size() && address[i] == u'$')
        ++i;
    const qsizetype digitsStart = i;
    int rowNumber = 0;
    while (i < address.size() && address[i].isDigit() && address[i].unicode() < 128) {
        rowNumber = rowNumber * 10 + (address[i].unicode() - u'0');
        if (rowNumber > 1048576)
            return false;
        ++i;
    }
    // Rejects a missing or zero row and any trailing characters. row and col are written only on
    // success, so "$B$3" gives row 2, col 1.
    if (i == digitsStart || i != address.size() || rowNumber == 0)
        return false;
    *row = rowNumber - 1;
    *col = column - 1;
    return true;
}

QString GeneralNumberText(double value)
{
    if (std::isnan(value) || std::isinf(value))
        return QStringLiteral("#NUM!");
    if (value == 0)
        return QStringLiteral("0");
    // General format shows up to 11 significant characters; very large or small magnitudes switch
    // to scientific notation.
    const double magnitude = std::fabs(value);
    // Scientific notation is used from 1e11 upward and below 1e-9.
    if (magnitude >= 1e11 || magnitude < 1e-9) {
        QString text = QString::number(value, 'E', 5);
        // "1.23450E+15" -> "1.2345E+15": trim trailing zeros of the mantissa.
        const qsizetype e = text.indexOf(u'E');
        QString mantissa = text.left(e);
        QString exponent = text.mid(e + 1);
        while (mantissa.contains(u'.') && (mantissa.endsWith(u'0') || mantissa.endsWith(u'.')))
            mantissa.chop(1);
        const bool negativeExponent = exponent.startsWith(u'-');
        exponent.remove(0, 1);
        // Leading zeros of the exponent are removed while more than two digits remain.
        while (exponent.size() > 2 && exponent.startsWith(u'0'))
            exponent.remove(0, 1);
        return mantissa + (negativeExponent ? QStringLiteral("E-") : QStringLiteral("E+")) + exponent;
    }
    // Up to ten digits in all: 3.5 has one integer digit and gets nine decimals, 3.500000000,
    // trimmed to 3.5; 123456.789 gets four, 123456.7890, trimmed to 123456.789.
    const int integerDigits = magnitude >= 1 ? int(std::floor(std::log10(magnitude))) + 1 : 1;
    const int decimals = qMax(0, 10 - integerDigits);
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    if (text == QStringLiteral("-0"))
        text = QStringLiteral("0");
    return text;
}

} // namespace xls
