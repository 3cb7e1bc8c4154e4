#include "storage/ExcelFunctions.h"

#include "platform/BusyCursor.h"
#include "platform/FileExists.h"
#include "platform/FileLock.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "storage/MainWindowLink.h"
#include "storage/WeekGridAccess.h"
#include "storage/dao/Dao.h"
#include "storage/sheet/SheetComponent.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <exception>

namespace ExcelFunctions {

using namespace platform;

namespace {

const QString kLessonWorkbookName = QStringLiteral("Lessons.xls");
const QString kTemplateName = QStringLiteral("template.xls");

// How long a change of the workbook waits for another Plandeck that is changing it.
constexpr std::chrono::seconds kBusyWait{3};

// The widest column a workbook holds, in characters.
constexpr double kWidestColumn = 255;

// Column letters of a week sheet: column A holds the day names, B to K one class each.
const QStringList kColumnLetters = {
    QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
    QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("G"), QStringLiteral("H"),
    QStringLiteral("I"), QStringLiteral("J"), QStringLiteral("K"),
};

// Thrown by the operations' own checks; shown like a component failure.
class Failure : public std::runtime_error
{
public:
    explicit Failure(const QString& description)
        : std::runtime_error(description.toStdString()), m_description(description)
    {
    }
    QString description() const { return m_description; }

private:
    QString m_description;
};

// The description of the exception being handled, for a catch (...) block.
QString currentFailure()
{
    try {
        throw;
    } catch (const sheet::Error& error) {
        return error.description();
    } catch (const dao::Error& error) {
        return error.description();
    } catch (const Failure& error) {
        return error.description();
    } catch (const std::exception& error) {
        return QString::fromLocal8Bit(error.what());
    }
}

void ShowExcelNotInstalled()
{
    MsgBox(QStringLiteral("Microsoft Excel is not installed on your computer"), vbCritical,
           QStringLiteral("Excel Not Found!"));
}

// A spreadsheet instance the operation started: it ends with the operation, however that ends.
class OwnInstance
{
public:
    OwnInstance() : m_app(sheet::Application::Create()) {}
    ~OwnInstance() { quit(); }
    OwnInstance(const OwnInstance&) = delete;
    OwnInstance& operator=(const OwnInstance&) = delete;

    sheet::Application* operator->() const { return m_app.get(); }

    void quit()
    {
        if (m_app && m_app->Running()) {
            m_app->setDisplayAlerts(false);
            m_app->Quit();
        }
    }

private:
    std::shared_ptr<sheet::Application> m_app;
};

// For a catch (...) block: ends the operation's instance, then shows why the operation failed.
void ReportFailure(OwnInstance& excel, const QString& source)
{
    const QString description = currentFailure();
    excel.quit();
    MsgBox(description, vbCritical, source);
}

// The instance the save writes the lesson workbook with: one that already runs (a window the user
// may be working in, which is left as it was found apart from the saved week), or a new one that
// ends with the save.
class LessonInstance
{
public:
    LessonInstance()
    {
        try {
            m_app = sheet::Application::GetObject();
            m_attached = true;
            m_alertsBefore = m_app->DisplayAlerts();
        } catch (const sheet::Error&) {
            m_app = sheet::Application::Create();
        }
        m_app->setDisplayAlerts(false);
        if (!m_attached)
            m_app->setVisible(false);
    }

    ~LessonInstance()
    {
        if (!m_app->Running())
            return;
        if (!m_attached) {
            m_app->setDisplayAlerts(false);
            m_app->Quit();
            return;
        }
        if (m_opened && !m_wasOpen)
            m_opened->Close(false);
        m_app->setDisplayAlerts(m_alertsBefore);
    }

    LessonInstance(const LessonInstance&) = delete;
    LessonInstance& operator=(const LessonInstance&) = delete;

    sheet::Workbook& open(const QString& path)
    {
        const QString wanted = QFileInfo(path).absoluteFilePath();
        for (int i = 1; i <= m_app->Workbooks().Count() && !m_wasOpen; ++i)
            m_wasOpen = m_app->Workbooks().Item(i).FullName() == wanted;
        m_opened = &m_app->Workbooks().Open(path, false, false);
        return *m_opened;
    }

private:
    std::shared_ptr<sheet::Application> m_app;
    bool m_attached = false;
    bool m_alertsBefore = true;
    bool m_wasOpen = false;
    sheet::Workbook* m_opened = nullptr;
};

// Another program keeps a lock file beside a workbook it has open.
bool OpenElsewhere(const QString& path)
{
    const QFileInfo info(path);
    return QFileInfo::exists(info.absolutePath() + QStringLiteral("/.~lock.") + info.fileName() + u'#');
}

// When another program has the workbook open, tells what that means for the change about to be
// made and asks whether to go on. True when the workbook is not open elsewhere or the user said Yes.
bool GoOnThoughOpenElsewhere(const QString& path, const QString& consequence, const QString& question,
                             const QString& title)
{
    if (!OpenElsewhere(path))
        return true;
    const QString text = QStringLiteral("%1 is open in another program. %2\n\n%3")
                             .arg(QFileInfo(path).fileName(), consequence, question);
    return MsgBox(text, vbYesNo | vbExclamation, title) == vbYes;
}

const QString kChangesMayBeLost =
    QStringLiteral("Changes made there may be lost, and that program may later write over this change.");

// Takes the workbook's lock for a read-modify-write. When another Plandeck keeps it beyond
// kBusyWait, or the lock cannot be had at all, the user is told and nothing may be changed.
bool LockWorkbook(FileLock& lock, const QString& path, const QString& title)
{
    if (lock.lock(kBusyWait))
        return true;
    const QString name = QFileInfo(path).fileName();
    if (lock.busy()) {
        MsgBox(
            QStringLiteral("%1 is being changed by another Plandeck. Nothing was changed; please try again "
                           "in a moment.")
                .arg(name),
            vbExclamation, title);
    } else {
        MsgBox(QStringLiteral("%1 cannot be changed: its lock file %2 cannot be opened: %3")
                   .arg(name, WorkbookLockPath(path), lock.errorString()),
               vbCritical, title);
    }
    return false;
}

QString WeekSheetMissing(const QString& weekName, const QString& path)
{
    return QStringLiteral("The week \"%1\" is not in %2.").arg(weekName, QFileInfo(path).fileName());
}

int LongestLine(const QString& text)
{
    int longest = 0;
    // Lines are split at line feeds only: a carriage return before one counts as a character.
    for (const QString& piece : text.split(u'\n'))
        longest = std::max(longest, int(piece.size()));
    return longest;
}

// Copies one cell of the template, text and look, onto the same cell of the week.
void PasteTemplateCell(sheet::Worksheet& week, sheet::Worksheet& templateSheet, int row, int column)
{
    templateSheet.Cells(row, column).Copy();
    week.Cells(row, column).Select();
    week.Paste();
}

// A class header as Add Week writes it: text in the plain look, wrapped at its line feed. The first
// save gives it the template's look.
bool IsNewHeader(const xls::Cell& cell, int row)
{
    xls::CellFormat plain;
    plain.wrap = cell.format.wrap;
    return row == 5 && cell.kind == xls::Cell::Kind::Text && cell.format == plain;
}

// Writes one cell Plandeck owns. A cell that already shows the text keeps everything it has (a
// number, a date, a formula, a look the teacher gave it); a changed cell gets the template's look,
// the text and the font size of its part of the week.
void WriteOwnedCell(sheet::Worksheet& week, sheet::Worksheet& templateSheet, int row, int column,
                    const QString& text, double fontSize, bool wrap)
{
    const xls::Cell* current = week.model().cell(row - 1, column - 1);
    const bool unchanged = current ? current->text == text && !IsNewHeader(*current, row) : text.isEmpty();
    if (unchanged)
        return;
    if (templateSheet.model().cell(row - 1, column - 1))
        PasteTemplateCell(week, templateSheet, row, column);
    sheet::CellRange cell = week.Cells(row, column);
    cell.setValue(text);
    if (fontSize > 0)
        cell.Font().setSize(fontSize);
    if (wrap)
        cell.setWrapText(true);
}

// Writes the week into its sheet. Only the cells Plandeck owns change: B1:B3 and the block from A5
// to the last class column of row 10. The template's cells go where the week has none yet (a new
// week gets the labels and borders); a cell the teacher filled in another program stays.
void WriteWeek(sheet::Worksheet& week, sheet::Worksheet& templateSheet, const WeekGridAccess& grid)
{
    const int columns = grid.Cols();
    const int rows = grid.Rows();
    if (columns < 1 || columns > kColumnLetters.size())
        throw Failure(QStringLiteral("A week can have at most ten classes."));

    week.Activate();
    for (int r = 1; r <= 10; ++r) {
        for (int c = 1; c <= columns; ++c) {
            if (!week.model().cell(r - 1, c - 1) && templateSheet.model().cell(r - 1, c - 1))
                PasteTemplateCell(week, templateSheet, r, c);
        }
    }

    dao::Database database = dao::OpenDatabase(dao::SettingsDatabasePath());
    dao::Recordset teacher = database.OpenRecordset(QStringLiteral("Teacher"));
    const QStringList details{QStringLiteral("teacher_name"), QStringLiteral("school_name"),
                              QStringLiteral("grade")};
    for (int i = 0; i < details.size(); ++i)
        WriteOwnedCell(week, templateSheet, i + 1, 2, teacher.Text(details[i]), 8, false);
    teacher.Close();
    database.Close();

    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c) {
            const QString text = grid.TextMatrix(r - 1, c - 1).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            const bool header = r == 1;
            const bool lesson = r > 1 && c > 1;
            // Column A and the grid's corner keep the template's font.
            const double size = c == 1 ? 0 : (header ? 9 : 8);
            WriteOwnedCell(week, templateSheet, r + 4, c, text, size, lesson);
        }
    }
    week.Parent().Parent().setCutCopyMode(false);

    for (int j = 1; j < columns; ++j) {
        int longest = 0;
        for (int i = 0; i < rows; ++i)
            longest = std::max(longest, LongestLine(grid.TextMatrix(i, j)));
        // A long line would ask for more than a column can be; it is shown wrapped instead.
        week.Range(kColumnLetters[j] + u'1')
            .setColumnWidth(std::min(0.7 * std::max(longest, 20), kWidestColumn));
    }
}

// The same lesson, as the workbook holds it and as the grid shows it: the two differ only in how
// lines break and in blanks at either end (loading a week trims them).
QString LessonKey(QString text)
{
    return TrimBlanks(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// The sheets that the open week's changes to other weeks go into, one per change, checked against
// the workbook as it is now (under the lock): the week is still there, its column still belongs to
// the same class, and the cell still holds what it held when the change was made (or already holds
// the new text). Anything else means the week was changed since, by another program or another
// Plandeck; writing over it could lose a lesson, so nothing is written.
QList<sheet::Worksheet*> OtherWeekSheets(sheet::Workbook& book, const OtherWeekCells& cells, const QString& path)
{
    QList<sheet::Worksheet*> sheets;
    for (const OtherWeekCell& cell : cells) {
        sheet::Worksheet* week = nullptr;
        try {
            week = &book.Sheets().Item(cell.week);
        } catch (const sheet::Error&) {
        }
        const auto holds = [&](int row, const QString& text) {
            return LessonKey(week->Cells(row, cell.column).Value()) == LessonKey(text);
        };
        if (!week || !holds(5, cell.header) || !(holds(cell.row, cell.saved) || holds(cell.row, cell.text))) {
            throw Failure(QStringLiteral("The week \"%1\" in %2 has changed since a lesson was moved into it from "
                                         "this week. Nothing was saved. Undo the move (Edit > Undo), then save "
                                         "again.")
                              .arg(cell.week, QFileInfo(path).fileName()));
        }
        sheets << week;
    }
    return sheets;
}

} // namespace

QString TrimBlanks(const QString& text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

bool ExcelInstalled()
{
    return RegClassValueExists(QStringLiteral("Excel.Sheet\\CurVer"), QString());
}

QString LessonWorkbookPath(const QString& fileName)
{
    QString name = fileName;
    while (name.startsWith(u'\\') || name.startsWith(u'/'))
        name.remove(0, 1);
    const QString resolved = ResolveInProgramFolder(name);
    if (FileExists(resolved) || name.compare(kLessonWorkbookName, Qt::CaseInsensitive) != 0)
        return resolved;
    return ProgramPath(kLessonWorkbookName);
}

QString WorkbookLockPath(const QString& workbookPath)
{
    const QFileInfo workbook(workbookPath);
    return workbook.absolutePath() + QStringLiteral("/.") + workbook.fileName() +
           QStringLiteral(".plandeck-lock");
}

QString WeekNameProblem(const QString& weekName)
{
    const auto cannot = [&](const QString& why) {
        return QStringLiteral("\"%1\" cannot be used as a week name: %2").arg(weekName, why);
    };
    if (weekName.trimmed().isEmpty())
        return QStringLiteral("A week needs a name.");
    if (std::any_of(weekName.begin(), weekName.end(),
                    [](QChar ch) { return ch.category() == QChar::Other_Control; }))
        return cannot(QStringLiteral("it contains control characters."));
    if (weekName.size() > 31)
        return cannot(QStringLiteral("it is longer than 31 characters."));
    if (weekName.contains(QStringLiteral("..")))
        return cannot(QStringLiteral("it contains \"..\"."));
    for (const QChar ch : QStringLiteral(":\\/?*[]")) {
        if (weekName.contains(ch))
            return cannot(
                QStringLiteral("it contains the character %1 (none of : \\ / ? * [ ] may be used).").arg(ch));
    }
    if (weekName.startsWith(u'\'') || weekName.endsWith(u'\''))
        return cannot(QStringLiteral("it begins or ends with an apostrophe."));
    return QString();
}

bool IsLastWorksheet(const QString& fileName)
{
    OwnInstance excel;
    try {
        excel->setVisible(false);
        sheet::Workbook& book = excel->Workbooks().Open(LessonWorkbookPath(fileName), true);
        const bool last = book.Worksheets().Count() == 1;
        excel->Workbooks().Close();
        excel.quit();
        return last;
    } catch (...) {
        ReportFailure(excel, QStringLiteral("ExcelFunctions.IsLastWorksheet"));
        return false;
    }
}

bool OpenExcel(const WeekGridAccess& grid, const QString& fileName, const MainWindowLink& mainWindow,
               const OtherWeekCells& otherWeeks)
{
    const bool saved = SaveExcel(grid, fileName, false, mainWindow, otherWeeks);
    std::shared_ptr<sheet::Application> excel;
    try {
        if (!ExcelInstalled())
            throw sheet::Error(sheet::kErrCannotCreate,
                               QStringLiteral("ActiveX component can't create object"));
        excel = sheet::Application::Create();
        excel->setVisible(true);
        excel->Workbooks().Open(LessonWorkbookPath(fileName), false);
        // The desktop's spreadsheet program has the file now; the program keeps no link to it.
        excel.reset();
    } catch (...) {
        const QString description = currentFailure();
        if (excel)
            excel->Quit();
        MsgBox(description, vbCritical, QStringLiteral("ExcelFunctions.OpenExcel"));
    }
    return saved;
}

void AddWeek(const QString& fileName, const QString& weekName)
{
    BusyCursor busy;
    if (!ExcelInstalled()) {
        ShowExcelNotInstalled();
        return;
    }
    const QString problem = WeekNameProblem(weekName);
    if (!problem.isEmpty()) {
        MsgBox(problem, vbExclamation, QStringLiteral("Add Week"));
        return;
    }
    const QString path = LessonWorkbookPath(fileName);
    if (!GoOnThoughOpenElsewhere(path, kChangesMayBeLost,
                                 QStringLiteral("Add the week \"%1\" anyway?").arg(weekName),
                                 QStringLiteral("Add Week")))
        return;
    FileLock lock(WorkbookLockPath(path));
    if (!LockWorkbook(lock, path, QStringLiteral("ExcelFunctions.AddWeek")))
        return;
    OwnInstance excel;
    try {
        excel->setDisplayAlerts(false);
        excel->setVisible(false);
        if (!FileExists(path)) {
            excel->setSheetsInNewWorkbook(1);
            sheet::Workbook& created = excel->Workbooks().Add();
            created.Sheets().Item(QStringLiteral("Sheet1")).SaveAs(path);
            created.Close(false);
        }
        sheet::Workbook& book = excel->Workbooks().Open(path, false, true);

        sheet::Worksheet& first = book.Sheets().Item(1);
        sheet::Worksheet& week = first.Name() == QStringLiteral("Sheet1") ? first : book.Sheets().Add();
        try {
            week.setName(weekName);
        } catch (const sheet::Error& error) {
            if (error.number() != sheet::kErrNameTaken)
                throw;
            excel.quit();
            MsgBox(QStringLiteral("This week already exists"), vbInformation, QStringLiteral("Add Week"));
            return;
        }

        dao::Database database = dao::OpenDatabase(dao::SettingsDatabasePath());
        dao::Recordset classes = database.OpenRecordset(QString::fromLatin1(dao::kShownClassesQuery));
        classes.MoveFirst();
        for (int k = 1; !classes.Eof(); ++k, classes.MoveNext()) {
            if (k >= kColumnLetters.size())
                throw Failure(QStringLiteral("A week can have at most ten classes."));
            week.Cells(5, k + 1).setValue(classes.Text(0) + u'\n' + classes.Text(1));
        }

        book.Save();
        excel.quit();
        classes.Close();
        database.Close();
        MsgBox(weekName + QStringLiteral(" Created."));
    } catch (...) {
        ReportFailure(excel, QStringLiteral("ExcelFunctions.AddWeek"));
    }
}

bool SaveExcel(const WeekGridAccess& grid, const QString& fileName, bool showMessage,
               const MainWindowLink& mainWindow, const OtherWeekCells& otherWeeks)
{
    QCoreApplication::processEvents();
    if (!ExcelInstalled()) {
        ShowExcelNotInstalled();
        return false;
    }
    const QString weekName = mainWindow.OpenWeekName().replace(u'/', u'-');
    const QString path = LessonWorkbookPath(fileName);
    if (!GoOnThoughOpenElsewhere(path, kChangesMayBeLost,
                                 QStringLiteral("Save the week \"%1\" anyway?").arg(weekName),
                                 QStringLiteral("File Save")))
        return false;
    // Held from reading the workbook to replacing it, so that no other Plandeck's change is lost.
    FileLock lock(WorkbookLockPath(path));
    if (!LockWorkbook(lock, path, QStringLiteral("ExelFunctions.SaveExcel")))
        return false;

    // Opening either workbook may fail; the first step that needs it reports why. The lesson
    // instance comes first so that it attaches to an instance the user runs, never to the
    // template's own.
    LessonInstance lessonExcel;
    sheet::Workbook* lessonBook = nullptr;
    QString lessonFailure;
    try {
        lessonBook = &lessonExcel.open(path);
    } catch (const sheet::Error& error) {
        lessonFailure = error.description();
    }
    OwnInstance templateExcel;
    sheet::Workbook* templateBook = nullptr;
    QString templateFailure;
    try {
        templateExcel->setVisible(false);
        templateBook = &templateExcel->Workbooks().Open(ProgramPath(kTemplateName), true, true);
    } catch (const sheet::Error& error) {
        templateFailure = error.description();
    }

    try {
        if (!templateBook)
            throw Failure(templateFailure);
        sheet::Worksheet* templateSheet = nullptr;
        try {
            templateSheet = &templateBook->Sheets().Item(QStringLiteral("Sheet1"));
        } catch (const sheet::Error&) {
            throw Failure(QStringLiteral("%1 has no sheet \"Sheet1\".").arg(kTemplateName));
        }
        if (!lessonBook)
            throw Failure(lessonFailure);
        const QString problem = WeekNameProblem(weekName);
        if (!problem.isEmpty())
            throw Failure(problem);
        sheet::Worksheet* week = nullptr;
        try {
            week = &lessonBook->Sheets().Item(weekName);
        } catch (const sheet::Error&) {
            throw Failure(WeekSheetMissing(weekName, path));
        }

        const QList<sheet::Worksheet*> others = OtherWeekSheets(*lessonBook, otherWeeks, path);

        WriteWeek(*week, *templateSheet, grid);
        for (qsizetype i = 0; i < others.size(); ++i) {
            const OtherWeekCell& cell = otherWeeks[i];
            WriteOwnedCell(*others[i], *templateSheet, cell.row, cell.column,
                           QString(cell.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), 8, true);
        }
        // Writing a cell makes its sheet the active one; the saved week stays the workbook's active
        // sheet, as after any save.
        week->Activate();
        lessonBook->Save();
        lessonBook->setSaved(true);
        if (showMessage)
            MsgBox(QStringLiteral("Your lesson has been saved"), vbInformation, QStringLiteral("File Save"));
        return true;
    } catch (...) {
        templateExcel->setCutCopyMode(false);
        ReportFailure(templateExcel, QStringLiteral("ExelFunctions.SaveExcel"));
        return false;
    }
}

bool CopyWeek(const WeekGridAccess& grid, const QString& fileName, const QString& weekName)
{
    BusyCursor busy;
    const QString title = QStringLiteral("Copy Week To");
    if (!ExcelInstalled()) {
        ShowExcelNotInstalled();
        return false;
    }
    const QString problem = WeekNameProblem(weekName);
    if (!problem.isEmpty()) {
        MsgBox(problem, vbExclamation, title);
        return false;
    }
    const QString path = LessonWorkbookPath(fileName);
    if (!GoOnThoughOpenElsewhere(path, kChangesMayBeLost,
                                 QStringLiteral("Copy the week to \"%1\" anyway?").arg(weekName), title))
        return false;
    // Held from reading the workbook to replacing it: whether the week exists is decided on the
    // workbook as it is now, not on what a list showed earlier.
    FileLock lock(WorkbookLockPath(path));
    if (!LockWorkbook(lock, path, QStringLiteral("ExcelFunctions.CopyWeek")))
        return false;

    OwnInstance excel;
    OwnInstance templateExcel;
    try {
        excel->setDisplayAlerts(false);
        excel->setVisible(false);
        sheet::Workbook& book = excel->Workbooks().Open(path, false, true);
        bool exists = true;
        try {
            book.Sheets().Item(weekName);
        } catch (const sheet::Error&) {
            exists = false;
        }
        if (exists) {
            excel.quit();
            MsgBox(QStringLiteral("This week already exists"), vbInformation, title);
            return false;
        }

        templateExcel->setVisible(false);
        sheet::Workbook& templateBook = templateExcel->Workbooks().Open(ProgramPath(kTemplateName), true, true);
        sheet::Worksheet* templateSheet = nullptr;
        try {
            templateSheet = &templateBook.Sheets().Item(QStringLiteral("Sheet1"));
        } catch (const sheet::Error&) {
            throw Failure(QStringLiteral("%1 has no sheet \"Sheet1\".").arg(kTemplateName));
        }

        sheet::Worksheet& week = book.Sheets().Add();
        week.setName(weekName);
        WriteWeek(week, *templateSheet, grid);
        book.Save();
        excel.quit();
        MsgBox(weekName + QStringLiteral(" Created."));
        return true;
    } catch (...) {
        templateExcel->setCutCopyMode(false);
        ReportFailure(excel, QStringLiteral("ExcelFunctions.CopyWeek"));
        return false;
    }
}

DeleteOutcome DeleteSheet(const QString& weekName, const QString& fileName)
{
    const QString path = LessonWorkbookPath(fileName);
    if (!GoOnThoughOpenElsewhere(path, kChangesMayBeLost,
                                 QStringLiteral("Delete the week \"%1\" anyway?").arg(weekName),
                                 QStringLiteral("Delete Week")))
        return DeleteOutcome::NotDeleted;
    FileLock lock(WorkbookLockPath(path));
    if (!LockWorkbook(lock, path, QStringLiteral("ExcelFunctions.DeleteSheet")))
        return DeleteOutcome::NotDeleted;
    OwnInstance excel;
    try {
        excel->setVisible(false);
        excel->setDisplayAlerts(false);
        sheet::Workbook& book = excel->Workbooks().Open(path, false);
        sheet::Worksheet* week = nullptr;
        try {
            week = &book.Sheets().Item(weekName);
        } catch (const sheet::Error&) {
            // The list the week was picked from is older than the workbook.
            excel.quit();
            MsgBox(QStringLiteral("The week \"%1\" is no longer in %2.")
                       .arg(weekName, QFileInfo(path).fileName()),
                   vbExclamation, QStringLiteral("Delete Week"));
            return DeleteOutcome::WeekMissing;
        }
        DeleteOutcome outcome = DeleteOutcome::SheetDeleted;
        if (book.Worksheets().Count() == 1) {
            // A workbook cannot be without sheets: its last week, the one chosen, goes with the file.
            excel.quit();
            QFile workbook(path);
            if (!workbook.remove())
                throw Failure(
                    QStringLiteral("%1 could not be deleted: %2").arg(path, workbook.errorString()));
            outcome = DeleteOutcome::WorkbookDeleted;
        } else {
            week->Select();
            excel->ActiveSheet().Delete();
            book.Save();
            excel->setDisplayAlerts(true);
            book.Close(false);
            excel.quit();
        }
        MsgBox(weekName + QStringLiteral(" deleted."));
        return outcome;
    } catch (...) {
        ReportFailure(excel, QStringLiteral("ExcelFunctions.DeleteSheet"));
        return DeleteOutcome::NotDeleted;
    }
}

void CopyAs(const QString& targetFolder, const QString& targetFileName, const QString& workbookFileName,
            CopyDialogLink& dialog)
{
    QCoreApplication::processEvents();
    if (targetFileName.isEmpty()) {
        MsgBox(QStringLiteral("You must enter a file name"));
        dialog.FocusFileNameBox();
        return;
    }
    if (!targetFileName.endsWith(QStringLiteral(".xls"), Qt::CaseSensitive)) {
        MsgBox(QStringLiteral("The file name must end in .xls"));
        dialog.FocusFileNameBox();
        return;
    }
    if (!ExcelInstalled()) {
        ShowExcelNotInstalled();
        return;
    }
    const QString path = LessonWorkbookPath(workbookFileName);
    if (!GoOnThoughOpenElsewhere(path, QStringLiteral("Changes not yet saved there will not be in the copy."),
                                 QStringLiteral("Copy it anyway?"), QStringLiteral("Plandeck")))
        return;
    OwnInstance excel;
    try {
        excel->setVisible(false);
        sheet::Workbook& book = excel->Workbooks().Open(path, false);
        const QString target = targetFolder + u'/' + targetFileName;
        bool copy = true;
        if (FileExists(target)) {
            copy = MsgBox(QStringLiteral("A file named %1 already exists. Is it okay to overwrite this file?")
                              .arg(targetFileName),
                          vbOKCancel, QStringLiteral("File Exists")) == vbOK;
        }
        if (copy) {
            book.SaveCopyAs(target);
            MsgBox(QStringLiteral("Lesson plans copied!"), vbInformation, QStringLiteral("Plandeck"));
        }
        excel.quit();
        dialog.CloseDialog();
    } catch (...) {
        ReportFailure(excel, QStringLiteral("ExcelFunctions.CopyAs"));
    }
}

} // namespace ExcelFunctions
