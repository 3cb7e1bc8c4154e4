/*
 * Implements a workbook and its sheet list. A Workbook keeps the xls model and a parallel vector
 * of Worksheet objects in the same order as model.sheets. A Worksheet finds its own position by
 * searching that vector, so any insert or remove must change both containers at the same index.
 * The saved flag goes false through touch on edits and true after a save to the workbook's own
 * path.
 */
#include "storage/sheet/SheetInternals.h"
#include "storage/xls/XlsFile.h"

#include <QFile>
#include <algorithm>

namespace sheet {

Workbook::Workbook(Application* application, xls::Workbook model, QString path, bool readOnly)
    : d(std::make_unique<Impl>(this)), m_application(application)
{
    d->model = std::move(model);
    // A stored active sheet of 5 in a three-sheet model becomes 2, and -1 becomes 0.
    d->model.activeSheet = std::clamp(d->model.activeSheet, 0, int(d->model.sheets.size()) - 1);
    d->path = std::move(path);
    d->readOnly = readOnly;
    // One Worksheet per model sheet, so position i in both refers to the same sheet.
    for (int i = 0; i < d->model.sheets.size(); ++i)
        d->sheets.push_back(std::unique_ptr<Worksheet>(new Worksheet(this)));
}

Workbook::~Workbook() = default;

SheetList& Workbook::Sheets()
{
    return d->sheetList;
}

// The same list that Sheets returns.
SheetList& Workbook::Worksheets()
{
    return d->sheetList;
}

Worksheet& Workbook::ActiveSheet()
{
    return *d->sheets[size_t(d->model.activeSheet)];
}

void Workbook::writeTo(const QString& path) const
{
    try {
        xls::WriteWorkbook(d->model, path);
    } catch (const xls::XlsError& error) {
        throw Error(kErrFile, error.message());
    }
}

void Workbook::touch()
{
    d->saved = false;
}

void Workbook::Save()
{
    // Both checks run before writing, so a refused save leaves the file and the saved flag as they
    // were.
    if (d->path.isEmpty())
        throw Error(kErrFile, QStringLiteral("The workbook has never been saved; use SaveAs first."));
    if (d->readOnly) {
        throw Error(kErrFile, QStringLiteral("'%1' was opened read-only. To keep the changes, save a copy "
                                             "under another name.")
                                  .arg(d->path));
    }
    writeTo(d->path);
    // Set only after writeTo returned, so a failed write leaves Saved() false.
    d->saved = true;
}

bool Workbook::Saved() const
{
    return d->saved;
}

void Workbook::setSaved(bool saved)
{
    d->saved = saved;
}

void Workbook::SaveCopyAs(const QString& path)
{
    // A workbook without unsaved changes is copied byte for byte from its file; one with changes
    // (or never saved) is written from its model, the way a save writes it.
    if (d->path.isEmpty() || !d->saved) {
        writeTo(path);
        return;
    }
    QFile file(d->path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(kErrFile, QStringLiteral("'%1' cannot be read: %2").arg(d->path, file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll reports a failure only through error(), so it is checked before the bytes are handed
    // on.
    if (file.error() != QFileDevice::NoError)
        throw Error(kErrFile, QStringLiteral("'%1' cannot be read: %2").arg(d->path, file.errorString()));
    try {
        xls::SaveWorkbookBytes(bytes, path);
    } catch (const xls::XlsError& error) {
        throw Error(kErrFile, error.message());
    }
}

void Workbook::Close(bool saveChanges)
{
    // A failing Save throws before the workbook leaves the list, so the workbook stays open.
    if (saveChanges && !d->saved)
        Save();
    auto& workbooks = m_application->d->workbooks;
    const auto self = std::find_if(workbooks.begin(), workbooks.end(),
                                   [this](const auto& workbook) { return workbook.get() == this; });
    // Taking ownership out of the list first keeps the list whole while this object goes.
    std::unique_ptr<Workbook> closing = std::move(*self);
    // closing goes out of scope at the end of the function, destroying the workbook after the list
    // no longer holds it.
    workbooks.erase(self);
}

QString Workbook::FullName() const
{
    return d->path;
}

bool Workbook::ReadOnly() const
{
    return d->readOnly;
}

SheetList::SheetList(Workbook* workbook) : m_workbook(workbook) {}

int SheetList::Count() const
{
    return int(m_workbook->d->sheets.size());
}

Worksheet& SheetList::Item(int position)
{
    return itemAt(m_workbook->d->sheets, position);
}

Worksheet& SheetList::Item(const QString& name)
{
    const int index = m_workbook->d->model.indexOf(name);
    // A negative index means no sheet has that name, reported as Error 9.
    if (index < 0)
        throwSubscriptOutOfRange();
    return *m_workbook->d->sheets[size_t(index)];
}

Worksheet& SheetList::Add()
{
    Workbook::Impl& book = *m_workbook->d;
    // Picks the lowest unused number: with Sheet1 and Sheet3 present, the new sheet is Sheet2.
    int number = 1;
    while (book.model.indexOf(QStringLiteral("Sheet%1").arg(number)) >= 0)
        ++number;
    xls::Sheet sheetModel;
    sheetModel.name = QStringLiteral("Sheet%1").arg(number);

    // Inserting at the active position puts the new sheet before the active one, which moves
    // right. With three sheets and the second active, the new sheet becomes the second and is made
    // active.
    const int position = book.model.activeSheet;
    book.model.sheets.insert(position, sheetModel);
    // The same index in both vectors keeps them parallel.
    book.sheets.insert(book.sheets.begin() + position, std::unique_ptr<Worksheet>(new Worksheet(m_workbook)));
    book.model.activeSheet = position;
    m_workbook->touch();
    return *book.sheets[size_t(position)];
}

} // namespace sheet
