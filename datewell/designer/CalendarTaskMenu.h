#pragma once

#include <QPointer>
#include <QtDesigner/QDesignerTaskMenuExtension>
#include <QtDesigner/QExtensionFactory>

class Calendar;
class QAction;

// The Calendar's entry in Designer's context menu: "General..." opens the control's property
// page on the selected Calendar. What the page applies is marked as changed in the form so that
// it is saved with it.
class CalendarTaskMenu : public QObject, public QDesignerTaskMenuExtension
{
    Q_OBJECT
    Q_INTERFACES(QDesignerTaskMenuExtension)

public:
    CalendarTaskMenu(Calendar* control, QObject* parent);

    QAction* preferredEditAction() const override;
    QList<QAction*> taskActions() const override;

private:
    void editProperties();
    void markApplied(const QVariantMap& before);

    QPointer<Calendar> m_control;
    QAction* m_generalAction;
};

class CalendarTaskMenuFactory : public QExtensionFactory
{
    Q_OBJECT

public:
    explicit CalendarTaskMenuFactory(QExtensionManager* parent);

protected:
    QObject* createExtension(QObject* object, const QString& iid, QObject* parent) const override;
};
