#pragma once

#include <QString>

// What the week operations read of the main window's week grid: its shape and each cell's text by
// 0-based row and column (row 0 the class headers, column 0 the day names). Grid cells break lines
// with CR LF.
class WeekGridAccess
{
public:
    virtual ~WeekGridAccess() = default;
    virtual int Rows() const = 0;
    virtual int Cols() const = 0;
    virtual QString TextMatrix(int row, int col) const = 0;
};
