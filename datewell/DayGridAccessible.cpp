// The month view as assistive technology sees it. The open month view is a pop-up window, which
// Qt leaves out of the application's accessible windows; like a combo box's list it is therefore
// offered as the last child of the control. Its day grid is a table named by its month, whose
// cells are named by their full dates, report the value's day as selected (and focused while the
// month view has the keyboard) and can be pressed to choose their date.
#include "datewell/DayGrid.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QLocale>

namespace {

class DayGridAccessible : public QAccessibleWidget
{
public:
    explicit DayGridAccessible(QWidget* grid) : QAccessibleWidget(grid, QAccessible::Table) {}
};

class DayCellAccessible : public QAccessibleWidget
{
public:
    explicit DayCellAccessible(DayCell* cell) : QAccessibleWidget(cell, QAccessible::Cell) {}

    DayCell* cell() const { return static_cast<DayCell*>(widget()); }

    // The full date in the user's locale ("Friday, March 1, 2024"), not the bare day number.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return QLocale().toString(cell()->date(), QLocale::LongFormat);
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.focusable = true;
        state.selected = cell()->isSelected();
        const QWidget* focus = QApplication::focusWidget();
        state.focused = state.selected && focus && (focus == cell()->window() || cell()->window()->isAncestorOf(focus));
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction())
            emit cell()->pressedByAssistant();
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

class CalendarAccessible : public QAccessibleWidget
{
public:
    explicit CalendarAccessible(QWidget* control) : QAccessibleWidget(control, QAccessible::ComboBox) {}

    // A date box with a drop-down: expanded while the month view is open.
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = openPanel() != nullptr;
        state.collapsed = !state.expanded;
        return state;
    }

    int childCount() const override { return QAccessibleWidget::childCount() + (openPanel() ? 1 : 0); }

    QAccessibleInterface* child(int index) const override
    {
        const int parts = QAccessibleWidget::childCount();
        if (index == parts && openPanel())
            return QAccessible::queryAccessibleInterface(openPanel());
        return QAccessibleWidget::child(index);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (child && openPanel() && child->object() == openPanel())
            return QAccessibleWidget::childCount();
        return QAccessibleWidget::indexOfChild(child);
    }

private:
    QWidget* openPanel() const
    {
        auto* panel = widget()->findChild<QWidget*>(QStringLiteral("picPopup"), Qt::FindDirectChildrenOnly);
        return panel && panel->isVisible() ? panel : nullptr;
    }
};

QAccessibleInterface* dayGridFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("Calendar") && object && object->isWidgetType())
        return new CalendarAccessible(static_cast<QWidget*>(object));
    if (className == QLatin1String("DayGrid") && object && object->isWidgetType())
        return new DayGridAccessible(static_cast<QWidget*>(object));
    if (className == QLatin1String("DayCell"))
        return new DayCellAccessible(static_cast<DayCell*>(object));
    return nullptr;
}

// Removes the factory again when the library is unloaded.
struct FactoryRegistration
{
    FactoryRegistration() { QAccessible::installFactory(&dayGridFactory); }
    ~FactoryRegistration() { QAccessible::removeFactory(&dayGridFactory); }
    FactoryRegistration(const FactoryRegistration&) = delete;
    FactoryRegistration& operator=(const FactoryRegistration&) = delete;
};

} // namespace

namespace datewell {

void installDayGridAccessibility()
{
    static const FactoryRegistration registration;
}

void announceSelectedDay(DayCell* cell)
{
    if (!QAccessible::isActive())
        return;
    QAccessible::State changed;
    changed.selected = true;
    changed.focused = true;
    QAccessibleStateChangeEvent state(cell, changed);
    QAccessible::updateAccessibility(&state);
    QAccessibleEvent focus(cell, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

} // namespace datewell
