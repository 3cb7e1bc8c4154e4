#pragma once

#include "datewell/Export.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;

// The control's "General" property page. It shows the first selected control's properties, reads
// and writes them by name, and knows whether it holds edits not yet applied.
class DATEWELL_EXPORT prpCalendar : public QWidget
{
    Q_OBJECT

public:
    explicit prpCalendar(QWidget* parent = nullptr);
    ~prpCalendar() override;

    // The designer's selection changed: the page shows the first control of it.
    void SelectionChanged(const QList<QObject*>& selectedControls);
    // Writes the fields to the first selected control, in the page's order. A value the control
    // refuses stops the apply there and its datewell::AutomationError propagates; the properties
    // written before it keep their new values and the page stays changed.
    void ApplyChanges();

    bool Changed() const { return m_changed; }

signals:
    void ChangedStateChanged(bool changed);

private:
    void setChanged(bool changed);
    void writeProperty(const char* name, const QVariant& value);

    QGroupBox* Frame2;
    QLineEdit* txtDateFormat;
    QComboBox* cmbAlignment;
    QComboBox* cmbAppearance;
    QComboBox* cmbBorderStyle;
    QGroupBox* Frame1;
    QLineEdit* txtToday;
    QLineEdit* txtNone;
    QLineEdit* txtNullText;
    QCheckBox* chkNull;
    QCheckBox* chkEnabled;

    QList<QPointer<QObject>> m_selected;
    bool m_changed = false;
};
