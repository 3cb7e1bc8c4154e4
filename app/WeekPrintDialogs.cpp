/*
 * Builds the two dialogs that put the open week on paper or into a PDF. Each dialog's lambda
 * captures its own copy of the week by value, so it keeps working after the caller's week is gone.
 * The preview repaints through WeekPrint::Paint whenever the toolkit asks for pages. The file
 * dialog writes through WeekPrint::SavePdf once the user accepts a path, and shows the failure
 * text in a message box. Neither dialog is shown here; the caller shows them.
 */
#include "app/WeekPrintDialogs.h"

#include "platform/MsgBox.h"

#include <QDir>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace WeekPrintDialogs {

QPrintPreviewDialog* MakePrintPreview(QWidget* parent, const WeekPrint::PrintedWeek& week)
{
    auto* preview = new QPrintPreviewDialog(parent);
    preview->setObjectName(QStringLiteral("dlgPrintPreview"));
    preview->setWindowTitle(QStringLiteral("Print Week"));
    preview->setAccessibleName(QStringLiteral("Print preview of the week %1").arg(week.weekName));
    preview->printer()->setPageLayout(WeekPrint::PageLayoutFor(QLocale()));
    preview->printer()->setDocName(week.weekName);
    // The week is captured by value, so every later paint request draws the week as it was when
    // the preview was made, not as the grid shows it now. The preview is the context object, so
    // the connection ends with it.
    QObject::connect(preview, &QPrintPreviewDialog::paintRequested, preview,
                     [week](QPrinter* printer) { WeekPrint::Paint(*printer, week); });
    return preview;
}

QFileDialog* MakeSavePdf(QWidget* parent, const WeekPrint::PrintedWeek& week)
{
    auto* dialog = new QFileDialog(parent, QStringLiteral("Save Week as PDF"));
    dialog->setObjectName(QStringLiteral("dlgSavePdf"));
    dialog->setAccessibleName(QStringLiteral("Save Week as PDF"));
    // The toolkit's own dialog: the same on every desktop, and one the tests can answer.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("PDF files (*.pdf)"));
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    dialog->setDirectory(QDir::homePath());
    // The replace works on a temporary copy, so the captured week keeps its name unchanged. A name
    // such as 9/17/2001 gives the proposed file Week of 9-17-2001.pdf.
    dialog->selectFile(QStringLiteral("Week of %1.pdf").arg(QString(week.weekName).replace(u'/', u'-')));
    // fileSelected fires only after the user accepts a path. SavePdf fills failure with the
    // reason, and the path appears in the message with the platform's own separators.
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [week](const QString& path) {
        QString failure;
        if (!WeekPrint::SavePdf(path, week, QLocale(), &failure))
            platform::MsgBox(QStringLiteral("The week could not be saved as %1: %2").arg(QDir::toNativeSeparators(path), failure),
                             platform::vbCritical, QStringLiteral("Save Week as PDF"));
    });
    return dialog;
}

} // namespace WeekPrintDialogs
