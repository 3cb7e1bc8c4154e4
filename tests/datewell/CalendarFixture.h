#pragma once

// A host window for Calendar tests: a top-level widget holding the control and one other
// focusable field, shown and active, with "today" pinned.
#include "datewell/Calendar.h"
#include "datewell/Clock.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

class CalendarHost
{
public:
    static QDate pinnedToday() { return QDate(2024, 3, 14); }

    CalendarHost()
    {
        datewell::Clock::setTodayOverride(pinnedToday());
        auto* layout = new QVBoxLayout(&window);
        control = new Calendar(&window);
        control->InitProperties();
        other = new QLineEdit(&window);
        other->setObjectName(QStringLiteral("other"));
        layout->addWidget(control);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        ready = QTest::qWaitForWindowActive(&window);
    }
    ~CalendarHost() { datewell::Clock::setTodayOverride(QDate()); }

    QLineEdit* txtDate() const { return control->findChild<QLineEdit*>(QStringLiteral("txtDate")); }
    QToolButton* btnPopup() const { return control->findChild<QToolButton*>(QStringLiteral("btnPopup")); }
    QWidget* picPopup() const { return control->findChild<QWidget*>(QStringLiteral("picPopup")); }
    QLabel* cell(int i) const { return control->findChild<QLabel*>(QStringLiteral("lblDate%1").arg(i)); }
    QLabel* header(int i) const { return control->findChild<QLabel*>(QStringLiteral("lblHeader%1").arg(i)); }

    // Focus into the control, then type as the user does (each key goes through the control).
    void typeText(const QString& text)
    {
        txtDate()->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(txtDate(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(txtDate(), Qt::Key_Delete);
        QTest::keyClicks(txtDate(), text);
    }
    void leaveControl() { other->setFocus(Qt::TabFocusReason); }

    // A mouse button pressed or released over a widget as the window system reports it: to the
    // host window, from where Qt routes it (to an open pop-up first). QTest's widget functions
    // hand the event straight to the widget instead.
    void pressOver(QWidget* target, const QPoint& local = QPoint(5, 5))
    {
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, target->mapTo(&window, local));
    }
    void releaseOver(QWidget* target, const QPoint& local = QPoint(5, 5))
    {
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, target->mapTo(&window, local));
    }

    QWidget window;
    Calendar* control = nullptr;
    QLineEdit* other = nullptr;
    bool ready = false;
};

inline QDateTime at(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(0, 0));
}
