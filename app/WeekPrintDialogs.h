#pragma once

// The dialogs behind Print Week and Save Week as PDF. Both are made here and shown modeless by the
// main window, so that tests find them by object name and answer them like a user would.

#include "export/WeekPrint.h"

class QFileDialog;
class QPrintPreviewDialog;
class QWidget;

namespace WeekPrintDialogs {

// The print preview of the week, on the locale's paper in landscape; its Print button leads to
// the print dialog. Object name "dlgPrintPreview".
QPrintPreviewDialog* MakePrintPreview(QWidget* parent, const WeekPrint::PrintedWeek& week);

// Asks where the week's PDF goes (proposing "Week of " + the week + ".pdf" in the home folder) and
// writes it there once a file is chosen; a file that cannot be written is reported in a message
// box titled "Save Week as PDF" and nothing is left behind. Object name "dlgSavePdf".
QFileDialog* MakeSavePdf(QWidget* parent, const WeekPrint::PrintedWeek& week);

} // namespace WeekPrintDialogs
