#pragma once

// State behind the component's objects, shared by its source files only.

#include "storage/sheet/SheetComponent.h"

#include <memory>
#include <optional>
#include <vector>

namespace sheet {

struct Workbook::Impl
{
    xls::Workbook model;
    // One object per sheet, in the same order as model.sheets.
    std::vector<std::unique_ptr<Worksheet>> sheets;
    QString path; // empty for a workbook that was never saved
    bool readOnly = false;
    bool saved = true;
    SheetList sheetList;

    explicit Impl(Workbook* owner) : sheetList(owner) {}
};

struct Application::Impl
{
    bool alerts = true;
    int sheetsInNewWorkbook = 1;
    // Open workbooks; the last one is the active workbook.
    std::vector<std::unique_ptr<Workbook>> workbooks;
    WorkbookList workbookList;
    int newWorkbookCounter = 0;

    explicit Impl(Application* owner) : workbookList(owner) {}
};

// The block a range's Copy put aside, values and formats. It is shared by every instance of the
// process, as a spreadsheet program's clipboard is; absent cells stay absent when pasted.
struct CopyBuffer
{
    int rows = 0;
    int columns = 0;
    std::vector<std::optional<xls::Cell>> cells; // row-major

    bool empty() const { return rows == 0; }
};

CopyBuffer& copyBuffer();

[[noreturn]] inline void throwSubscriptOutOfRange()
{
    throw Error(kErrSubscript, QStringLiteral("Subscript out of range"));
}

// The object at a 1-based position of a collection; a position outside it fails with kErrSubscript.
template <typename T>
T& itemAt(const std::vector<std::unique_ptr<T>>& items, int position)
{
    if (position < 1 || position > int(items.size()))
        throwSubscriptOutOfRange();
    return *items[size_t(position - 1)];
}

// Why a text cannot be a sheet name, or an empty text when it can.
QString sheetNameProblem(const QString& name);

// Largest addressable cell of a BIFF8 sheet, 0-based.
inline constexpr int kLastRow = 65535;
inline constexpr int kLastColumn = 255;

} // namespace sheet
