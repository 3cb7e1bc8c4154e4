/*
 * Describes the Calendar control to Qt Designer: its name, group, tooltip, header, icon, default
 * form XML, and a factory for new widgets. initialize registers the task-menu factory once per
 * plugin.
 */
#include "CalendarPlugin.h"

#include "CalendarTaskMenu.h"
#include "datewell/Calendar.h"

#include <QIcon>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QExtensionManager>

CalendarPlugin::CalendarPlugin(QObject* parent)
    : QObject(parent)
{
}

QString CalendarPlugin::name() const
{
    return QStringLiteral("Calendar");
}

QString CalendarPlugin::group() const
{
    return QStringLiteral("datewell");
}

QString CalendarPlugin::toolTip() const
{
    return QStringLiteral("Date text box with a drop-down month calendar");
}

QString CalendarPlugin::whatsThis() const
{
    return QStringLiteral("A date picker holding a date or Null, with a drop-down month view.");
}

QString CalendarPlugin::includeFile() const
{
    return QStringLiteral("datewell/Calendar.h");
}

QIcon CalendarPlugin::icon() const
{
    return QIcon::fromTheme(QStringLiteral("x-office-calendar"));
}

bool CalendarPlugin::isContainer() const
{
    return false;
}

QWidget* CalendarPlugin::createWidget(QWidget* parent)
{
    // InitProperties runs before Designer receives the widget, so each placed control starts out
    // set up as a new one.
    auto* control = new Calendar(parent);
    control->InitProperties();
    return control;
}

bool CalendarPlugin::isInitialized() const
{
    return m_initialized;
}

void CalendarPlugin::initialize(QDesignerFormEditorInterface* core)
{
    // A repeated call or a null core is ignored. Without an extension manager the plugin still
    // counts as initialized, just with no task menu.
    if (m_initialized || !core)
        return;
    QExtensionManager* manager = core->extensionManager();
    if (manager)
        manager->registerExtensions(new CalendarTaskMenuFactory(manager), Q_TYPEID(QDesignerTaskMenuExtension));
    m_initialized = true;
}

QString CalendarPlugin::domXml() const
{
    // Calendar1 is the object name a newly dropped control starts with.
    return QStringLiteral("<ui language=\"c++\">\n"
                          " <widget class=\"Calendar\" name=\"Calendar1\"/>\n"
                          "</ui>\n");
}
