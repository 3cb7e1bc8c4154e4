// The month view as assistive technology sees it through Qt's accessibility interfaces: a table of
// days named by their dates, the value's day selected, and a day chosen by pressing it.
#include "CalendarFixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSignalSpy>

class AccessibilityTest : public QObject
{
    Q_OBJECT

private:
    static QAccessibleInterface* grid(CalendarHost& host)
    {
        return QAccessible::queryAccessibleInterface(host.control->findChild<QWidget*>(QStringLiteral("grdDays")));
    }
    // The names of the cells that report themselves selected.
    static QStringList selectedDays(QAccessibleInterface* table)
    {
        QStringList names;
        for (int i = 0; i < table->childCount(); ++i) {
            if (table->child(i)->state().selected)
                names << table->child(i)->text(QAccessible::Name);
        }
        return names;
    }

private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void dayTableWithNamedCells()
    {
        CalendarHost host;
        QVERIFY(host.ready);
        host.control->setValue(QDate(2024, 3, 20));
        host.openMonthView();
        // The open month view, a pop-up window, is the control's last child, as a combo box's list.
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(host.control);
        QVERIFY(control->state().expanded);
        QCOMPARE(control->child(control->childCount() - 1)->object(), host.picPopup());
        QCOMPARE(control->indexOfChild(control->child(control->childCount() - 1)), control->childCount() - 1);

        QAccessibleInterface* table = grid(host);
        QVERIFY(table);
        QCOMPARE(table->role(), QAccessible::Table);
        QCOMPARE(table->text(QAccessible::Name), QStringLiteral("March 2024"));
        QCOMPARE(table->childCount(), 42);
        // March 2024 starts on a Friday: cell 5 is the 1st, cell 0 the last Sunday of February.
        QAccessibleInterface* first = table->child(5);
        QCOMPARE(first->role(), QAccessible::Cell);
        QCOMPARE(first->text(QAccessible::Name), QStringLiteral("Friday, March 1, 2024"));
        QCOMPARE(table->child(0)->text(QAccessible::Name), QStringLiteral("Sunday, February 25, 2024"));
        QVERIFY(first->state().selectable);
        QCOMPARE(selectedDays(table), QStringList{QStringLiteral("Wednesday, March 20, 2024")});
        QVERIFY(table->child(24)->state().focused);

        // The keyboard moves the selection with the value, into the next month too.
        QTest::keyClick(host.picPopup(), Qt::Key_Right);
        QCOMPARE(selectedDays(table), QStringList{QStringLiteral("Thursday, March 21, 2024")});
        QTest::keyClick(host.picPopup(), Qt::Key_PageDown);
        QCOMPARE(table->text(QAccessible::Name), QStringLiteral("April 2024"));
        QCOMPARE(selectedDays(table), QStringList{QStringLiteral("Sunday, April 21, 2024")});

        QTest::keyClick(host.picPopup(), Qt::Key_Escape);
        QVERIFY(control->state().collapsed);
        QVERIFY(control->child(control->childCount() - 1)->object() != host.picPopup());
    }

    void pressingACellChoosesItsDate()
    {
        CalendarHost host;
        QVERIFY(host.ready);
        host.control->setValue(QDate(2024, 3, 20));
        host.openMonthView();
        QSignalSpy click(host.control, &Calendar::Click);
        QAccessibleActionInterface* actions = grid(host)->child(9)->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(!host.control->isPopupOpen());
        QCOMPARE(host.control->value().toDate(), QDate(2024, 3, 5));
        QCOMPARE(click.count(), 1);
        QCOMPARE(click.first().first().value<short>(), short(2));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
