#pragma once

// What the week looks like on paper, shared by every way the week is put on a page (the Rich Text
// week document, the printout and the PDF): the title, the teacher lines, the fonts, the row
// shadings, the borders, the page margins and the rule that stretches the table's columns across
// the printable width.

#include "export/WordFunctions.h"

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

namespace WeekLayout {

inline const QString kFontName = QStringLiteral("Arial");
inline constexpr double kTitlePoints = 20;
inline constexpr double kTeacherPoints = 12;
inline constexpr double kCellPoints = 10;

// Borders in eighths of a point: half a point round the table, three quarters inside it.
inline constexpr int kOuterBorderEighths = 4;
inline constexpr int kInsideBorderEighths = 6;

// Page margins in points: 1 in at top and bottom, 1.25 in at the sides.
inline constexpr double kTopBottomMargin = 72;
inline constexpr double kSideMargin = 90;
// The gap between a cell's text and its left and right edges, in points.
inline constexpr double kCellTextGap = 5.4;

// "Lesson Plan for Week of " + the week's name, centred over the page, followed by an empty line.
QString Title(const QString& weekName);

// One teacher line: the label in bold, the value in the regular face.
struct TeacherLine
{
    QString label;
    QString value;
};
// Teacher, School, Grade, followed by an empty line; none without a teacher record.
QList<TeacherLine> TeacherLines(const WordFunctions::TeacherDetails* teacher);

// The background of a table row by grid row: the header pale blue, Monday, Wednesday and Friday
// light turquoise, Tuesday and Thursday light green; nothing for rows beyond. Colours are
// red + 256 × green + 65536 × blue.
std::optional<int> RowShading(int row);
QColor ShadingColor(int shading);

// The columns' widths once the table is stretched to the printable width: the created widths are
// summed the way the lesson code always has (rounding the running total to whole points, halves
// to the even neighbour) and every column is scaled by printable / that sum. Created widths that
// sum to nothing are kept.
QList<double> StretchedWidths(const QList<double>& created, double printable);

} // namespace WeekLayout
