/*
 * The Add Week dialog adds the chosen week to the lesson workbook. When the workbook file then
 * exists, it turns on the main window's Delete, Open and Save Copy commands.
 */
#include "app/frmAdd.h"

#include "platform/FileExists.h"
#include "storage/ExcelFunctions.h"
#include "storage/MainWindowLink.h"

namespace {
const QString kWorkbook = QStringLiteral("lessons.xls");
} // namespace

frmAdd::frmAdd(MainWindowLink& mainWindow)
    : WeekDateDialog(QStringLiteral("frmAdd"), QStringLiteral("Add Week"), QStringLiteral("Add Week")),
      m_main(mainWindow)
{
}

bool frmAdd::act(const QString& weekName)
{
    // The result of AddWeek is not checked. act() returns true in every case, so the dialog closes
    // whatever happened.
    ExcelFunctions::AddWeek(kWorkbook, weekName);

    // Only a workbook that exists has weeks to open, delete or copy.
    if (platform::FileExists(ExcelFunctions::LessonWorkbookPath(kWorkbook))) {
        m_main.SetCommandEnabled(QStringLiteral("mnuDelete"), true);
        m_main.SetCommandEnabled(QStringLiteral("mnuOpen"), true);
        m_main.SetCommandEnabled(QStringLiteral("mnuSaveCopy"), true);
    }
    return true;
}
