/*
 * Computes the parts of the week's look that are shared by every output. The title and teacher
 * lines are built from the week's name and the teacher record. Row shadings are packed integers,
 * which ShadingColor unpacks into a QColor. StretchedWidths scales the column widths to the
 * printable width.
 */
#include "export/WeekLayout.h"

#include <cmath>

namespace WeekLayout {

namespace {

constexpr int kHeaderShading = 153 + 256 * 204 + 65536 * 255;
constexpr int kOddDayShading = 204 + 256 * 255 + 65536 * 255;
constexpr int kEvenDayShading = 204 + 256 * 255 + 65536 * 204;

} // namespace

QString Title(const QString& weekName)
{
    return QStringLiteral("Lesson Plan for Week of ") + weekName;
}

QList<TeacherLine> TeacherLines(const WordFunctions::TeacherDetails* teacher)
{
    if (!teacher)
        return {};
    return {{QStringLiteral("Teacher: "), teacher->name},
            {QStringLiteral("School: "), teacher->school},
            {QStringLiteral("Grade: "), teacher->grade}};
}

std::optional<int> RowShading(int row)
{
    switch (row) {
    case 0:
        return kHeaderShading;
    case 1:
    case 3:
    case 5:
        return kOddDayShading;
    case 2:
    case 4:
        return kEvenDayShading;
    default:
        return std::nullopt;
    }
}

QColor ShadingColor(int shading)
{
    // The packing is undone byte by byte: the low byte is red, the next is green and the third is
    // blue.
    return QColor(shading & 0xff, (shading >> 8) & 0xff, (shading >> 16) & 0xff);
}

QList<double> StretchedWidths(const QList<double>& created, double printable)
{
    double total = 0;
    // The running total is rounded at each step, not once at the end: widths 10.4 and 10.4 give
    // round(10.4) = 10, then round(20.4) = 20, rather than 20.8.
    for (const double width : created)
        total = std::nearbyint(total + width);
    // A sum of zero or below leaves the factor at 1, so nothing is divided by zero.
    const double stretch = total > 0 ? printable / total : 1;
    QList<double> widths;
    for (const double width : created)
        widths << width * stretch;
    return widths;
}

} // namespace WeekLayout
