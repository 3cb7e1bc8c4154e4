/*
 * Builds the modeless "Open Week" dialog at fixed twip-based positions and fills its combo box
 * with the worksheet names of the lesson workbook. When the button is clicked, it loads the chosen
 * week into the main window's grid through FlexFunctions::OpenFlex. On success it closes itself
 * and then reports the week to the main window with WeekOpened. The dialog reads the workbook only
 * while it is built, so the list does not follow later changes to the workbook.
 */
#include "app/frmOpen.h"

#include "app/RunningCommand.h"
#include "app/frmMain.h"
#include "platform/BusyCursor.h"
#include "platform/FileExists.h"
#include "platform/MsgBox.h"
#include "platform/Twips.h"
#include "storage/ExcelFunctions.h"
#include "storage/sheet/SheetComponent.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Both the listing and the loading name this workbook, so the weeks offered are the weeks OpenFlex
// can find.
const QString kWorkbook = QStringLiteral("lessons.xls");
}

frmOpen::frmOpen(frmMain& mainWindow)
    : QDialog(nullptr), Label1(new QLabel(QStringLiteral("Select a week to open:"), this)), cbSheet(new QComboBox(this)),
      cmdLoad(new QPushButton(QStringLiteral("Open Week"), this)), txtHide(new QLineEdit(this)), m_main(mainWindow)
{
    setObjectName(QStringLiteral("frmOpen"));
    setWindowTitle(QStringLiteral("Open Week"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Twips are 1/1440 inch: at 96 dpi, 3720 by 1800 twips become 248 by 120 pixels.
    setFixedSize(platform::TwipsToPixels(*this, QSize(3720, 1800)));

    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(platform::TwipsRectToPixels(*this, 240, 180, 3240, 255));
    Label1->setBuddy(cbSheet);

    cbSheet->setObjectName(QStringLiteral("cbSheet"));
    cbSheet->setGeometry(platform::TwipsRectToPixels(*this, 240, 480, 3240, 315));
    cbSheet->setAccessibleName(QStringLiteral("Week to open"));

    cmdLoad->setObjectName(QStringLiteral("cmdLoad"));
    cmdLoad->setGeometry(platform::TwipsRectToPixels(*this, 1200, 1080, 1335, 375));
    cmdLoad->setDefault(true);
    cmdLoad->setAccessibleName(QStringLiteral("Open Week"));
    connect(cmdLoad, &QPushButton::clicked, this, &frmOpen::cmdLoad_Click);

    txtHide->setObjectName(QStringLiteral("txtHide"));
    txtHide->hide();

    setTabOrder(cbSheet, cmdLoad);
    Form_Load();
    cbSheet->setFocus();
}

void frmOpen::Form_Load()
{
    // Without a workbook there is nothing to list (the main window keeps Open disabled then). A
    // workbook that cannot be read is reported, so the teacher knows why the list is empty; the
    // file itself is left as it is.
    const QString path = ExcelFunctions::LessonWorkbookPath(kWorkbook);
    if (platform::FileExists(path)) {
        auto excel = sheet::Application::Create();
        excel->setVisible(false);
        try {
            sheet::Workbook& workbook = excel->Workbooks().Open(path, true);
            platform::BusyCursor busy;
            sheet::SheetList& weeks = workbook.Worksheets();
            // Worksheet positions run from 1 to Count inclusive.
            for (int position = 1; position <= weeks.Count(); ++position)
                cbSheet->addItem(weeks.Item(position).Name());
            workbook.Close(false);
        } catch (const sheet::Error& error) {
            platform::MsgBox(error.description(), platform::vbCritical, QStringLiteral("Open Week"));
        }
        // Reached after both a read and a reported error, because the catch does not rethrow.
        excel->Quit();
    }
    // No week is preselected, so currentText stays empty until the teacher picks one.
    cbSheet->setCurrentIndex(-1);
}

void frmOpen::cmdLoad_Click()
{
    const RunningCommand command(*this, *cmdLoad);
    if (!command.started())
        return;
    platform::BusyCursor busy;
    // Lets the busy cursor appear, but also lets a close run, hence the check below.
    QCoreApplication::processEvents();
    // Closed meanwhile (the main window quit, or the close box): nothing is loaded any more.
    if (isHidden())
        return;

    const QString week = cbSheet->currentText();
    // On failure the dialog stays open for another choice.
    if (!FlexFunctions::OpenFlex(m_main.WeekView(), week, kWorkbook, true))
        return;
    // week is a local copy, so WeekOpened does not depend on the combo box after the close.
    close();
    m_main.WeekOpened(week);
}
