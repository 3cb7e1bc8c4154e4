// The Designer plugin loads as Designer loads it and places a ready Calendar in a form.
#include <QPluginLoader>
#include <QTest>
#include <QWidget>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#include <memory>

class DesignerPluginTest : public QObject
{
    Q_OBJECT

private slots:
    void pluginOffersTheCalendar()
    {
        QPluginLoader loader(QStringLiteral(DATEWELL_DESIGNER_PLUGIN));
        QObject* instance = loader.instance();
        QVERIFY2(instance, qPrintable(loader.errorString()));
        auto* plugin = qobject_cast<QDesignerCustomWidgetInterface*>(instance);
        QVERIFY(plugin);
        QCOMPARE(plugin->name(), QStringLiteral("Calendar"));
        QCOMPARE(plugin->includeFile(), QStringLiteral("datewell/Calendar.h"));
        QVERIFY(!plugin->isContainer());
        QVERIFY(plugin->domXml().contains(QStringLiteral("class=\"Calendar\"")));

        QWidget form;
        QWidget* control = plugin->createWidget(&form);
        QVERIFY(control);
        QCOMPARE(control->metaObject()->className(), "Calendar");
        QCOMPARE(control->parentWidget(), &form);
        // Placed new in a form: the form's font, Null, and the stored defaults.
        QCOMPARE(control->property("Font").value<QFont>(), form.font());
        QVERIFY(!control->property("Value").isValid());
        QCOMPARE(control->property("NullText").toString(), QStringLiteral("None"));
        QVERIFY(control->property("AllowNull").toBool());
    }
};

QTEST_MAIN(DesignerPluginTest)
#include "tst_designer.moc"
