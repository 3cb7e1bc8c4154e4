#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Cell block text: the text form in which a rectangular block of cells travels, between the
// workbook reader and the grid and on the clipboard. Every cell is followed by a TAB, every row by
// a row break (LF from the workbook reader, CR LF on the clipboard), and a line break inside a
// cell is written as "^" — which is why "^" can never be part of a lesson.
namespace CellBlockText {

inline constexpr QChar kLineMarker = u'^';
inline constexpr QChar kFieldEnd = u'\t';

// A cell's text as one field: every line break (CR LF, or a lone LF or CR) becomes "^", and a TAB
// becomes a blank so that it cannot split the field.
QString EncodeCell(const QString& text);

// A field back as a grid cell's text: every "^" becomes CR LF.
QString DecodeCell(const QString& field);

// The complete rows of a block and, in each, the complete fields: the piece after the last row
// break and the piece after a row's last TAB are not part of the block.
QList<QStringList> Split(const QString& block, const QString& rowBreak);

} // namespace CellBlockText
