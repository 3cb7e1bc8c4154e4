// The General property page and the About window.
#include "CalendarFixture.h"
#include "datewell/AutomationError.h"
#include "datewell/frmAbout.h"
#include "datewell/prpCalendar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QUrl>

// Drives the General page through SelectionChanged, edits to its named child widgets and
// ApplyChanges, then checks the Calendar controls it was given; the last slot checks frmAbout.
class PropertyPageTest : public QObject
{
    Q_OBJECT

private:
    // Wraps a page and looks up its fields by object name; a lookup returns null for a name the
    // page lacks, and the tests use the result without checking.
    struct Page
    {
        prpCalendar page;
        QLineEdit* text(const char* name) { return page.findChild<QLineEdit*>(QLatin1String(name)); }
        QComboBox* combo(const char* name) { return page.findChild<QComboBox*>(QLatin1String(name)); }
        QCheckBox* check(const char* name) { return page.findChild<QCheckBox*>(QLatin1String(name)); }
    };

    // Sets every property the page shows to a recognisable value, so a field that loaded nothing,
    // or loaded from the wrong control, fails its check.
    static void configure(Calendar* control)
    {
        control->setDateFormat(QStringLiteral("d mmmm"));
        control->setNullText(QStringLiteral("(none)"));
        control->setControlEnabled(false);
        control->setAllowNull(true);
        control->setAppearance(Calendar::tamFlat);
        control->setBorderStyle(Calendar::tamNone);
        control->setAlignment(Calendar::tamCenter);
        control->setTodayCaption(QStringLiteral("Now"));
        control->setNoneCaption(QStringLiteral("Blank"));
    }

private slots:
    // Runs before every test function; expected texts such as "1/5/2024 10:00:00 AM" depend on the
    // US English default.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void showsTheFirstSelectedControl()
    {
        CalendarHost first;
        CalendarHost second;
        configure(first.control);
        Page p;
        // Counts every ChangedStateChanged from here on, including any raised while loading and
        // applying.
        QSignalSpy changedState(&p.page, &prpCalendar::ChangedStateChanged);
        // With two controls selected, the fields are filled from the first one only.
        p.page.SelectionChanged({first.control, second.control});
        QCOMPARE(p.text("txtDateFormat")->text(), QStringLiteral("d mmmm"));
        QCOMPARE(p.text("txtNullText")->text(), QStringLiteral("(none)"));
        QVERIFY(!p.check("chkEnabled")->isChecked());
        QVERIFY(p.check("chkNull")->isChecked());
        QCOMPARE(p.combo("cmbAppearance")->currentIndex(), 0);
        QCOMPARE(p.combo("cmbBorderStyle")->currentIndex(), 0);
        // Each caption pairs the index with the enum name, so index 2 reads "2 - tamCenter" for
        // the alignment configure set.
        QCOMPARE(p.combo("cmbAlignment")->currentIndex(), 2);
        QCOMPARE(p.combo("cmbAlignment")->currentText(), QStringLiteral("2 - tamCenter"));
        QCOMPARE(p.text("txtToday")->text(), QStringLiteral("Now"));
        QCOMPARE(p.text("txtNone")->text(), QStringLiteral("Blank"));
        // Loading a selection does not count as an edit.
        QVERIFY(!p.page.Changed());
        QCOMPARE(p.page.windowTitle(), QStringLiteral("General"));

        // Applying touches only the first control.
        p.text("txtToday")->setText(QStringLiteral("Heute"));
        // ApplyChanges writes only to the first selected control and clears Changed.
        p.page.ApplyChanges();
        QCOMPARE(first.control->todayCaption(), QStringLiteral("Heute"));
        // The second control still holds a fresh control's caption.
        QCOMPARE(second.control->todayCaption(), QStringLiteral("&Today"));
        // The second control never received configure's "d mmmm", so its format has no 'm'.
        QVERIFY(!second.control->dateFormat().contains(QLatin1Char('m')));
        QVERIFY(!p.page.Changed());
        // This is only a lower bound: at least one notice for the edit turning Changed on and one
        // for the apply turning it off.
        QVERIFY(changedState.count() >= 2);
    }

    // Real key and mouse input, not setters, must raise Changed for a text field, a check box and
    // a combo. The page is shown and exposed first so the events reach its widgets.
    void editsSetTheChangedState()
    {
        CalendarHost host;
        Page p;
        p.page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.page));
        p.page.SelectionChanged({host.control});
        QVERIFY(!p.page.Changed());
        QTest::keyClicks(p.text("txtNone"), QStringLiteral("x"));
        QVERIFY(p.page.Changed());

        // Selecting the same control again reloads the fields and clears Changed, so each edit
        // starts clean.
        p.page.SelectionChanged({host.control});
        QVERIFY(!p.page.Changed());
        // A click at (5, 5) inside the check box toggles it, as a user would.
        QTest::mouseClick(p.check("chkEnabled"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(p.page.Changed());

        p.page.SelectionChanged({host.control});
        p.combo("cmbAlignment")->setFocus();
        // Down arrow on the focused combo moves to the next entry, which counts as an edit.
        QTest::keyClick(p.combo("cmbAlignment"), Qt::Key_Down);
        QVERIFY(p.page.Changed());
    }

    // Edits every field, then checks the order of the PropertyChanged notices that ApplyChanges
    // raises on the control and the values it leaves behind.
    void appliesEverythingInOrder()
    {
        CalendarHost host;
        // A time of 10:00 makes the general date include a time, which the cleared format below
        // exposes.
        host.control->setValue(QDateTime(QDate(2024, 1, 5), QTime(10, 0)));
        configure(host.control);
        // Turns the control back on after configure, so unchecking chkEnabled is a real change
        // that must be applied.
        host.control->setControlEnabled(true);
        Page fresh;
        fresh.page.SelectionChanged({host.control});
        // An empty format is applied as it is, not refused.
        fresh.text("txtDateFormat")->clear();
        fresh.text("txtNullText")->setText(QStringLiteral("-"));
        fresh.check("chkEnabled")->setChecked(false);
        fresh.combo("cmbAppearance")->setCurrentIndex(1);
        fresh.combo("cmbBorderStyle")->setCurrentIndex(1);
        fresh.combo("cmbAlignment")->setCurrentIndex(1);
        fresh.text("txtToday")->setText(QStringLiteral("T"));
        fresh.text("txtNone")->setText(QStringLiteral("N"));

        QStringList notices;
        // Records each property name in the order the control announces it.
        connect(host.control, &Calendar::PropertyChanged, host.control,
                [&notices](const QString& name) { notices << name; });
        fresh.page.ApplyChanges();
        // chkNull stays checked as loaded, so no AllowNull notice is expected.
        QCOMPARE(notices, (QStringList{QStringLiteral("DateFormat"), QStringLiteral("NullText"),
                                       QStringLiteral("Enabled"), QStringLiteral("Appearance"),
                                       QStringLiteral("BorderStyle"), QStringLiteral("TodayCaption"),
                                       QStringLiteral("NoneCaption")}));
        // An empty format shows the general date again.
        QCOMPARE(host.txtDate()->text(), QStringLiteral("1/5/2024 10:00:00 AM"));
        // Enabled off disables both the text box and the popup button.
        QVERIFY(!host.txtDate()->isEnabled());
        QVERIFY(!host.btnPopup()->isEnabled());
        // Index 1 in the three combos maps to tam3D, tamFixedSingle and tamRight.
        QCOMPARE(host.control->appearance(), Calendar::tam3D);
        QCOMPARE(host.control->borderStyle(), Calendar::tamFixedSingle);
        QCOMPARE(host.control->alignment(), Calendar::tamRight);
        QCOMPARE(host.control->noneCaption(), QStringLiteral("N"));
    }

    // ApplyChanges writes the fields one after another and throws at the first value the control
    // refuses. Everything written before the refusal stays, everything after it is skipped, and
    // the page stays changed.
    void stopsAtARefusedValue()
    {
        CalendarHost host;
        // Starts from a null value, which applying AllowNull false turns into today.
        host.control->setValue(QVariant());
        Page p;
        p.page.SelectionChanged({host.control});
        p.text("txtDateFormat")->setText(QStringLiteral("d mmmm yyyy"));
        p.text("txtNullText")->setText(QStringLiteral("(empty)"));
        p.check("chkEnabled")->setChecked(false);
        p.check("chkNull")->setChecked(false);
        // No appearance chosen: the control refuses the value, and the rest is not applied.
        p.combo("cmbAppearance")->setCurrentIndex(-1);
        p.combo("cmbBorderStyle")->setCurrentIndex(0);
        p.combo("cmbAlignment")->setCurrentIndex(2);
        p.text("txtToday")->setText(QStringLiteral("T"));
        QVERIFY(p.page.Changed());

        QStringList notices;
        connect(host.control, &Calendar::PropertyChanged, host.control,
                [&notices](const QString& name) { notices << name; });
        try {
            p.page.ApplyChanges();
            QFAIL("the refused value was not reported");
        } catch (const datewell::AutomationError& error) {
            // The refusal surfaces as a datewell::AutomationError carrying number 380.
            QCOMPARE(error.number(), 380L);
        }
        // Applied before the refusal: DateFormat, NullText, Enabled, AllowNull (today for Null).
        QCOMPARE(notices, (QStringList{QStringLiteral("DateFormat"), QStringLiteral("Value"),
                                       QStringLiteral("NullText"), QStringLiteral("Value"),
                                       QStringLiteral("Enabled"), QStringLiteral("Value")}));
        QCOMPARE(host.control->dateFormat(), QStringLiteral("d mmmm yyyy"));
        QCOMPARE(host.control->nullText(), QStringLiteral("(empty)"));
        QVERIFY(!host.control->controlEnabled());
        QVERIFY(!host.control->allowNull());
        QCOMPARE(host.control->value().toDate(), CalendarHost::pinnedToday());
        // Today is shown through the newly applied format "d mmmm yyyy", so the pinned day reads
        // as 14 March 2024.
        QCOMPARE(host.txtDate()->text(), QStringLiteral("14 March 2024"));
        // Not applied.
        QCOMPARE(host.control->appearance(), Calendar::tam3D);
        QCOMPARE(host.control->borderStyle(), Calendar::tamFixedSingle);
        QCOMPARE(host.control->alignment(), Calendar::tamLeft);
        QCOMPARE(host.control->todayCaption(), QStringLiteral("&Today"));
        // A failed apply keeps the edits pending, so Changed stays true.
        QVERIFY(p.page.Changed());
    }

    // Checks that each field exists and that all but check boxes have an accessible name. It also
    // checks that the tab order visits the fields in this list's order.
    void pageFieldsHaveNamesAndOrder()
    {
        Page p;
        const char* const fields[] = {"txtDateFormat", "cmbAlignment", "cmbAppearance", "cmbBorderStyle", "txtToday",
                                      "txtNone",       "txtNullText",  "chkNull",       "chkEnabled"};
        QWidget* previous = nullptr;
        for (const char* name : fields) {
            QWidget* field = p.page.findChild<QWidget*>(QLatin1String(name));
            QVERIFY2(field, name);
            QVERIFY2(!field->accessibleName().isEmpty() || qobject_cast<QCheckBox*>(field), name);
            if (previous) {
                QWidget* next = previous->nextInFocusChain();
                // Steps past widgets that take no Tab focus, so only tab stops are compared.
                while (!(next->focusPolicy() & Qt::TabFocus))
                    next = next->nextInFocusChain();
                QCOMPARE(next, field);
            }
            previous = field;
        }
    }

    // Replaces the process-wide link opener with a recorder, then checks that frmAbout hands both
    // links to it with a busy cursor shown during the call.
    void aboutOpensItsLinks()
    {
        QList<QUrl> opened;
        bool busyWhileOpening = false;
        datewell::SetLinkOpener([&](const QUrl& url) {
            opened << url;
            // Sampled inside the opener: the busy override cursor must already be on while it
            // runs.
            busyWhileOpening = QGuiApplication::overrideCursor() &&
                               QGuiApplication::overrideCursor()->shape() == Qt::BusyCursor;
            return true;
        });
        frmAbout about;
        QCOMPARE(about.windowTitle(), QStringLiteral("About Calendar Control"));
        auto* email = about.findChild<QLabel*>(QStringLiteral("lblEmail"));
        auto* web = about.findChild<QLabel*>(QStringLiteral("lblWeb"));
        QVERIFY(email->text().contains(QStringLiteral("text-decoration:underline")));
        // Emits the label's linkActivated signal directly, as a click on the link would.
        QVERIFY(QMetaObject::invokeMethod(email, "linkActivated", Q_ARG(QString, QStringLiteral("mailto:") +
                                                                                      frmAbout::supportAddress())));
        QVERIFY(QMetaObject::invokeMethod(web, "linkActivated", Q_ARG(QString, frmAbout::webAddress())));
        QCOMPARE(opened, (QList<QUrl>{QUrl(QStringLiteral("mailto:") + frmAbout::supportAddress()),
                                     QUrl(frmAbout::webAddress())}));
        QVERIFY(busyWhileOpening);
        // The override cursor is removed again after each open.
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);

        // A failing opener is not reported and leaves the pointer as it was.
        datewell::SetLinkOpener([](const QUrl&) -> bool { throw std::runtime_error("no desktop"); });
        frmAbout::OpenLink(QUrl(frmAbout::webAddress()));
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
        // Clears the throwing opener so no later code calls it.
        datewell::SetLinkOpener(nullptr);

        about.show();
        // cmdClose hides the window.
        about.findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
        QVERIFY(!about.isVisible());
    }
};

QTEST_MAIN(PropertyPageTest)
#include "tst_propertypage.moc"
