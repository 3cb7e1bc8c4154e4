#pragma once

// The week on paper: the week document's layout (export/WeekLayout.h) painted onto a printer or a
// PDF. Long lessons wrap inside their cells; a table that does not fit one page goes on over the
// next pages with the header row repeated there, and a row taller than a whole page is split
// between lines, so nothing is cut off.

#include "export/WordFunctions.h"

#include <QLocale>
#include <QPageLayout>
#include <QString>
#include <optional>

class QPagedPaintDevice;
class WeekGridAccess;

namespace WeekPrint {

// Everything a printout shows, read once.
struct PrintedWeek
{
    QString weekName;
    WordFunctions::WeekTable week;
    std::optional<WordFunctions::TeacherDetails> teacher;

    // The grid as it shows now (edits not saved yet included) and the settings' teacher record.
    static PrintedWeek FromGrid(const QString& weekName, const WeekGridAccess& grid);
};

// Landscape, the week document's margins, on the paper of the locale: Letter where the locale
// measures in inches (the United States and the few that do likewise), A4 everywhere else.
QPageLayout PageLayoutFor(const QLocale& locale);

// Paints the week onto the device, whose page layout is already set; starts new pages on the
// device as needed. Returns the number of pages painted, 0 when the device could not be painted.
int Paint(QPagedPaintDevice& device, const PrintedWeek& week);

// The week as a PDF file (fonts embedded, text selectable) on the locale's paper, written whole
// or not at all. False, with the reason in *failure, when the file could not be written.
bool SavePdf(const QString& path, const PrintedWeek& week, const QLocale& locale, QString* failure);

} // namespace WeekPrint
