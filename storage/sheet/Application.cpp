/*
 * Implements the application object and its list of open workbooks. The application's Impl owns
 * every Workbook in a vector whose last element is the active one, so Open and Add append and
 * activation rotates an entry to the back. Open reads a file through the xls engine and wraps it
 * in a Workbook. The copy buffer used by ranges is one function-local static shared by every
 * instance.
 */
#include "storage/sheet/SheetInternals.h"
#include "storage/xls/XlsFile.h"

#include <QFileInfo>
#include <algorithm>

namespace sheet {

namespace {

// Key for comparing paths: the canonical path of an existing file, otherwise the absolute path,
// since canonicalFilePath is empty for a file that does not exist.
QString canonical(const QString& path)
{
    const QFileInfo info(path);
    const QString resolved = info.canonicalFilePath();
    return resolved.isEmpty() ? info.absoluteFilePath() : resolved;
}

} // namespace

CopyBuffer& copyBuffer()
{
    // Built on first use and shared across all instances.
    static CopyBuffer buffer;
    return buffer;
}

Application::Application() : d(std::make_unique<Impl>(this)) {}

Application::~Application()
{
    // Workbooks refer back to the application while they close.
    d->workbooks.clear();
}

QStringList Application::FileNames() const
{
    QStringList names;
    for (const auto& workbook : d->workbooks)
        names.append(workbook->FullName());
    return names;
}

bool Application::DisplayAlerts() const
{
    return d->alerts;
}

void Application::setDisplayAlerts(bool alerts)
{
    d->alerts = alerts;
}

int Application::SheetsInNewWorkbook() const
{
    return d->sheetsInNewWorkbook;
}

void Application::setSheetsInNewWorkbook(int count)
{
    // Counts outside 1 to 255 throw and leave the setting unchanged; 0 fails, and 3 makes Add
    // create Sheet1 to Sheet3.
    if (count < 1 || count > 255)
        throw Error(kErrFile, QStringLiteral("The number of sheets must be between 1 and 255."));
    d->sheetsInNewWorkbook = count;
}

WorkbookList& Application::Workbooks()
{
    return d->workbookList;
}

Workbook& Application::ActiveWorkbook()
{
    if (d->workbooks.empty())
        throw Error(kErrNoObject, QStringLiteral("Object variable or With block variable not set"));
    // Open and Add append, and reopening an unsaved workbook rotates it to the back, so the back
    // is the one most recently opened or activated.
    return *d->workbooks.back();
}

Worksheet& Application::ActiveSheet()
{
    return ActiveWorkbook().ActiveSheet();
}

bool Application::CutCopyMode() const
{
    return !copyBuffer().empty();
}

void Application::setCutCopyMode(bool mode)
{
    // true leaves the buffer as it is.
    if (!mode)
        copyBuffer() = CopyBuffer();
}

void Application::Quit()
{
    // Workbooks are dropped without saving before the instance stops running.
    d->workbooks.clear();
    EndRunning();
}

WorkbookList::WorkbookList(Application* application) : m_application(application) {}

Workbook& WorkbookList::Open(const QString& path, bool readOnly, bool ignoreReadOnlyRecommended)
{
    // Workbooks written here never recommend read-only, so there is nothing to ignore.
    Q_UNUSED(ignoreReadOnlyRecommended);
    auto& workbooks = m_application->d->workbooks;
    const QString wanted = canonical(path);
    // Workbooks that were never saved have an empty FullName and so never match a path.
    const auto open = std::find_if(workbooks.begin(), workbooks.end(), [&](const auto& workbook) {
        return !workbook->FullName().isEmpty() && canonical(workbook->FullName()) == wanted;
    });
    if (open != workbooks.end()) {
        if (!(*open)->Saved()) {
            // rotate moves the found workbook to the back, making it active, while the others keep
            // their order; its unsaved changes are kept and the file is not read.
            std::rotate(open, open + 1, workbooks.end()); // activate it
            return *workbooks.back();
        }
        // A workbook with no unsaved changes is dropped and the file read again, so references to
        // the old Workbook become invalid.
        workbooks.erase(open);
    }

    if (!QFileInfo(path).isFile()) {
        throw Error(kErrFile, QStringLiteral("'%1' could not be found. Check the spelling of the file name, "
                                             "and verify that the file location is correct.")
                                  .arg(path));
    }
    xls::Workbook model;
    try {
        model = xls::ReadWorkbook(path);
    } catch (const xls::XlsError& error) {
        // The engine says what is wrong with the content; the teacher also needs to know which file.
        throw Error(kErrFile, QStringLiteral("'%1' cannot be read. %2").arg(path, error.message()));
    }
    // The Workbook constructor needs at least one sheet for its active-sheet clamp, so an empty
    // file is refused here.
    if (model.sheets.isEmpty())
        throw Error(kErrFile, QStringLiteral("'%1' holds no worksheet.").arg(path));
    // The stored path is absolute even when path was relative.
    const QString fullName = QFileInfo(path).absoluteFilePath();
    m_application->ShowIfVisible(fullName);
    workbooks.push_back(
        std::unique_ptr<Workbook>(new Workbook(m_application, std::move(model), fullName, readOnly)));
    return *workbooks.back();
}

Workbook& WorkbookList::Add()
{
    xls::Workbook model;
    // Sheets are named Sheet1 up to the configured count; the new workbook has an empty path and
    // is appended, so it becomes active.
    for (int i = 1; i <= m_application->d->sheetsInNewWorkbook; ++i) {
        xls::Sheet sheetModel;
        sheetModel.name = QStringLiteral("Sheet%1").arg(i);
        model.sheets.append(sheetModel);
    }
    auto& workbooks = m_application->d->workbooks;
    workbooks.push_back(
        std::unique_ptr<Workbook>(new Workbook(m_application, std::move(model), QString(), false)));
    return *workbooks.back();
}

void WorkbookList::Close()
{
    // Drops every workbook without saving.
    m_application->d->workbooks.clear();
}

int WorkbookList::Count() const
{
    return int(m_application->d->workbooks.size());
}

Workbook& WorkbookList::Item(int position)
{
    return itemAt(m_application->d->workbooks, position);
}

} // namespace sheet
