// Loaded into Plandeck as a Qt generic plugin (QT_QPA_GENERIC_PLUGINS=plandeckdriver with this
// folder's parent on QT_PLUGIN_PATH), so the installed executable runs unchanged.
#include "Driver.h"

#include <QGenericPlugin>

class DriverPlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "driver.json")

public:
    // QT_QPA_GENERIC_PLUGINS=plandeckdriver:quit passes "quit" as the plugin's parameter.
    QObject* create(const QString& key, const QString& parameter) override
    {
        return key == QLatin1String("plandeckdriver") ? new Driver(parameter) : nullptr;
    }
};

#include "DriverPlugin.moc"
