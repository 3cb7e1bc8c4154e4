#pragma once

#include "TestEnvironment.h"
#include "app/FlexFunctions.h"
#include "app/FlexGrid.h"
#include "app/frmMain.h"

#include <QString>

// The lesson workbook's name as the tests hand it to the program, which finds Lessons.xls by it.
inline const QString kWorkbook = QStringLiteral("lessons.xls");
// What the program asks before it closes a week that has changes.
inline const QString kSaveQuestion = QStringLiteral("Do you wish to save the open week?");

// A fresh program folder and a main window over it, for tests that open weeks of the lesson
// workbook in that folder. Tests that use it link the app library.
struct WorkbookWindow
{
    TestEnvironment env;
    frmMain window;

    FlexGrid& grid() { return *window.MSFlexGrid1; }
    QString workbookPath() const { return env.path(QStringLiteral("Lessons.xls")); }
    // Opens the week as the Open Week dialog does (fromDialog) or as the program does by itself.
    bool open(const QString& week, bool fromDialog = true)
    {
        return FlexFunctions::OpenFlex(window.WeekView(), week, kWorkbook, fromDialog);
    }
};
