/*
 * Adds a "General..." action to Designer's context menu for a Calendar. The action opens a modal
 * dialog with the prpCalendar page for that one control. Apply and OK snapshot the page's
 * properties, let the page apply its edits, then push each changed value into Designer's property
 * sheet and mark the form dirty. The factory makes one menu per Calendar on request.
 */
#include "CalendarTaskMenu.h"

#include "datewell/AutomationError.h"
#include "datewell/Calendar.h"
#include "datewell/prpCalendar.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QtDesigner/QDesignerPropertySheetExtension>
#include <QtDesigner/QExtensionManager>

namespace {

// The properties the General page edits.
const char* const kPageProperties[] = {"DateFormat", "NullText",     "Enabled",     "AllowNull", "Appearance",
                                       "BorderStyle", "Alignment", "TodayCaption", "NoneCaption"};

} // namespace

CalendarTaskMenu::CalendarTaskMenu(Calendar* control, QObject* parent)
    : QObject(parent), m_control(control), m_generalAction(new QAction(tr("General..."), this))
{
    connect(m_generalAction, &QAction::triggered, this, &CalendarTaskMenu::editProperties);
}

QAction* CalendarTaskMenu::preferredEditAction() const
{
    return m_generalAction;
}

QList<QAction*> CalendarTaskMenu::taskActions() const
{
    return {m_generalAction};
}

void CalendarTaskMenu::editProperties()
{
    // m_control is a QPointer, so it becomes null once the control is deleted; the action then
    // does nothing.
    if (!m_control)
        return;
    QDialog dialog(m_control->window());
    dialog.setWindowTitle(tr("Calendar Properties"));
    auto* page = new prpCalendar(&dialog);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply,
                                         &dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(page);
    layout->addWidget(buttons);
    page->SelectionChanged({m_control.data()});
    QPushButton* apply = buttons->button(QDialogButtonBox::Apply);
    // Apply starts disabled and then follows the page's changed state.
    apply->setEnabled(false);
    connect(page, &prpCalendar::ChangedStateChanged, apply, &QPushButton::setEnabled);

    // The values are read first so markApplied can tell what the page changed. markApplied also
    // runs after an AutomationError, because edits made before the failure are already on the
    // control. The result lets OK close the dialog only on success.
    const auto applyPage = [this, page, &dialog]() {
        QVariantMap before;
        for (const char* name : kPageProperties)
            before.insert(QLatin1String(name), m_control->property(name));
        bool applied = true;
        try {
            page->ApplyChanges();
        } catch (const datewell::AutomationError& error) {
            QMessageBox::warning(&dialog, dialog.windowTitle(), error.description());
            applied = false;
        }
        markApplied(before);
        return applied;
    };
    connect(apply, &QPushButton::clicked, &dialog, applyPage);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, applyPage] {
        if (applyPage())
            dialog.accept();
    });
    // Cancel does not undo what an earlier Apply already set.
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.exec();
}

void CalendarTaskMenu::markApplied(const QVariantMap& before)
{
    QDesignerFormWindowInterface* form = QDesignerFormWindowInterface::findFormWindow(m_control.data());
    if (!form)
        return;
    // When sheet is null, changes still count toward the dirty flag but are not written to the
    // sheet.
    auto* sheet = qt_extension<QDesignerPropertySheetExtension*>(form->core()->extensionManager(), m_control.data());
    bool anyChanged = false;
    for (const char* name : kPageProperties) {
        const QVariant now = m_control->property(name);
        // Untouched properties keep their current state in Designer's sheet.
        if (now == before.value(QLatin1String(name)))
            continue;
        anyChanged = true;
        if (!sheet)
            continue;
        const int index = sheet->indexOf(QLatin1String(name));
        // Properties the sheet does not list are skipped.
        if (index >= 0) {
            sheet->setProperty(index, now);
            sheet->setChanged(index, true);
        }
    }
    if (anyChanged)
        form->setDirty(true);
}

CalendarTaskMenuFactory::CalendarTaskMenuFactory(QExtensionManager* parent)
    : QExtensionFactory(parent)
{
}

QObject* CalendarTaskMenuFactory::createExtension(QObject* object, const QString& iid, QObject* parent) const
{
    // Other extension kinds and non-Calendar objects get nullptr, leaving them to other factories.
    if (iid != Q_TYPEID(QDesignerTaskMenuExtension))
        return nullptr;
    if (auto* control = qobject_cast<Calendar*>(object))
        return new CalendarTaskMenu(control, parent);
    return nullptr;
}
