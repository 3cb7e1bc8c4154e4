#pragma once

// What the week operations need around them in a test: a week grid over a table of texts, a main
// window that records what is done to it, and the settings the operations read.

#include "storage/ExcelFunctions.h"
#include "storage/MainWindowLink.h"
#include "storage/WeekGridAccess.h"

#include <QList>
#include <QPair>
#include <QStringList>

// A week grid whose cells are rows of texts (row 0 the class headers, column 0 the day names).
class TableGrid : public WeekGridAccess
{
public:
    explicit TableGrid(QList<QStringList> rows) : m_rows(std::move(rows)) {}
    int Rows() const override { return int(m_rows.size()); }
    int Cols() const override { return m_rows.isEmpty() ? 0 : int(m_rows.first().size()); }
    QString TextMatrix(int row, int col) const override { return m_rows.at(row).at(col); }

private:
    QList<QStringList> m_rows;
};

// Records the commands switched and the closes asked for.
class RecordingMainWindow : public MainWindowLink
{
public:
    explicit RecordingMainWindow(QString week = QStringLiteral("None")) : openWeek(std::move(week)) {}
    QString OpenWeekName() const override { return openWeek; }
    void SetCommandEnabled(const QString& name, bool enabled) override
    {
        commands << qMakePair(name, enabled);
    }
    void CloseOpenWeek() override
    {
        ++closes;
        openWeek = QStringLiteral("None");
    }
    void ReloadOpenWeek() override { ++reloads; }

    QString openWeek;
    QList<QPair<QString, bool>> commands;
    int closes = 0;
    int reloads = 0;
};

// Records what CopyAs does to its dialog.
class RecordingCopyDialog : public ExcelFunctions::CopyDialogLink
{
public:
    void FocusFileNameBox() override { ++focused; }
    void CloseDialog() override { ++closed; }
    int focused = 0;
    int closed = 0;
};

struct ClassRow
{
    QString name;
    QString time;
    bool shown = false;
};

// Writes the ten rows of Classes in stored order (missing rows become empty and hidden).
void WriteClasses(const QList<ClassRow>& classes);
// Adds the teacher record (name, school, grade by position).
void WriteTeacher(const QString& name, const QString& school, const QString& grade);
// Registers the spreadsheet component, as the main window's first start does.
void RegisterSpreadsheet();
