// The control in a form compiled by uic, which sets its font and enabled state through QWidget's
// own setFont() and setEnabled() rather than through the control's properties.
#include "datewell/Calendar.h"
#include "datewell/pMonthSelector.h"
#include "ui_CalendarForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

class UicFormTest : public QObject
{
    Q_OBJECT

private:
    struct Form
    {
        Form() { ui.setupUi(&widget); }
        QLineEdit* text() const { return ui.Calendar1->findChild<QLineEdit*>(QStringLiteral("txtDate")); }
        QToolButton* button() const { return ui.Calendar1->findChild<QToolButton*>(QStringLiteral("btnPopup")); }
        QWidget widget;
        Ui::CalendarForm ui;
    };

private slots:
    // The designed font's typeface reaches the month view, whose parts keep their own sizes and
    // styles; the text box takes the whole font.
    void designedFontReachesTheParts()
    {
        const int designedSize = Calendar().findChild<QLabel*>(QStringLiteral("lblDate9"))->font().pointSize();
        Form form;
        Calendar* control = form.ui.Calendar1;
        const QString family = QStringLiteral("DejaVu Serif");
        QCOMPARE(control->controlFont().family(), family);
        QCOMPARE(form.text()->font().family(), family);
        QCOMPARE(form.text()->font().pointSize(), 15);
        QVERIFY(form.text()->font().italic());
        const QLabel* cell = control->findChild<QLabel*>(QStringLiteral("lblDate9"));
        QCOMPARE(cell->font().family(), family);
        QCOMPARE(cell->font().pointSize(), designedSize);
        QVERIFY(!cell->font().italic());
        QCOMPARE(control->findChild<QLabel*>(QStringLiteral("lblHeader2"))->font().family(), family);
        QCOMPARE(control->findChild<QPushButton*>(QStringLiteral("btnOption0"))->font().family(), family);
        QCOMPARE(control->findChild<pMonthSelector*>(QStringLiteral("MthSelect"))->fontname(), family);

        // Later calls of QWidget::setFont() are announced like the property.
        QSignalSpy notices(control, &Calendar::PropertyChanged);
        QSignalSpy fontChanged(control, &Calendar::FontChanged);
        control->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 11));
        QCOMPARE(cell->font().family(), QStringLiteral("DejaVu Sans Mono"));
        QCOMPARE(form.text()->font().pointSize(), 11);
        QCOMPARE(fontChanged.count(), 1);
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.first().first().toString(), QStringLiteral("Font"));
    }

    // Disabled in the form, enabled and disabled again by either route: the text box and the
    // drop button always follow, and the property reads what was set last.
    void enabledStateByEitherRoute()
    {
        Form form;
        Calendar* control = form.ui.Calendar1;
        QVERIFY(!control->controlEnabled());
        QVERIFY(!form.text()->isEnabled());
        QVERIFY(!form.button()->isEnabled());

        QSignalSpy enabledChanged(control, &Calendar::EnabledChanged);
        QSignalSpy notices(control, &Calendar::PropertyChanged);
        QVERIFY(control->setProperty("Enabled", true));
        QVERIFY(form.text()->isEnabled());
        QVERIFY(control->setProperty("Enabled", false));
        QVERIFY(!form.button()->isEnabled());
        control->setEnabled(true);
        QVERIFY(control->controlEnabled());
        QVERIFY(form.text()->isEnabled());
        QVERIFY(form.button()->isEnabled());
        QCOMPARE(enabledChanged.count(), 3);
        QCOMPARE(notices.count(), 3);
        QCOMPARE(notices.last().first().toString(), QStringLiteral("Enabled"));

        // Disabling the form around it is not a change of the control's own setting.
        form.widget.setEnabled(false);
        QVERIFY(!form.text()->isEnabled());
        QVERIFY(control->controlEnabled());
        QCOMPARE(notices.count(), 3);
    }
};

QTEST_MAIN(UicFormTest)
#include "tst_uicform.moc"
