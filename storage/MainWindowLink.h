#pragma once

#include <QString>

// What dialogs and operations of lesson storage may do to the main window. The main window
// implements it; storage never includes the application layer.
class MainWindowLink
{
public:
    virtual ~MainWindowLink() = default;

    // The open week's name as the main window shows it, "None" when no week is open.
    virtual QString OpenWeekName() const = 0;
    // Enables or disables a command by its control name ("mnuSave", "cmdExcel", ...). Unknown
    // names are ignored.
    virtual void SetCommandEnabled(const QString& name, bool enabled) = 0;
    // Closes the open week in the grid without offering to save it.
    virtual void CloseOpenWeek() = 0;
    // Reads the open week's sheet into the grid again (after the class list changed).
    virtual void ReloadOpenWeek() = 0;
};
