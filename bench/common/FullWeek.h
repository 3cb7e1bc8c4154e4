#pragma once

// The week the benchmarks measure with: ten classes, every lesson three lines long.

#include "storage/WeekGridAccess.h"

#include <QString>

class FullWeek : public WeekGridAccess
{
public:
    int Rows() const override { return 6; }
    int Cols() const override { return 11; }
    QString TextMatrix(int row, int col) const override
    {
        if (col == 0)
            return row == 0 ? QString() : QStringLiteral("Day %1").arg(row);
        if (row == 0)
            return QStringLiteral("Class %1\r\n%2:00").arg(col).arg(7 + col);
        return QStringLiteral("Lesson %1 of class %2\r\nPages 10 to 14\r\nHomework: exercises 1-5")
            .arg(row)
            .arg(col);
    }
};
