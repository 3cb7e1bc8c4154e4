#pragma once

#include <QDate>
#include <QLabel>
#include <QWidget>

// The month view's table of 42 day cells. They are classes of their own so that assistive
// technology sees a table of days, each named by its full date and marked when it is the
// control's value, rather than loose labels with day numbers (DayGridAccessible.cpp).
class DayGrid : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
};

// One day cell: the day of the month as its text, the date it stands for in the "date" property
// and whether it is the value's day in the "selected" property.
class DayCell : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

    QDate date() const { return property("date").toDate(); }
    bool isSelected() const { return property("selected").toBool(); }

signals:
    // Assistive technology pressed the cell: it chooses its date as a click does.
    void pressedByAssistant();
};

namespace datewell {
// Lets assistive technology see day grids and cells; idempotent.
void installDayGridAccessibility();
// Tells assistive technology that the cell is now the selected, focused day.
void announceSelectedDay(DayCell* cell);
} // namespace datewell
