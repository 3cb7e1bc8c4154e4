// A small form holding the Calendar, for the accessibility test over the AT-SPI bus: American
// English dates, today pinned to 14 March 2024, the value 20 March 2024.
#include "datewell/Calendar.h"
#include "datewell/Clock.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    datewell::Clock::setTodayOverride(QDate(2024, 3, 14));

    QDialog form;
    form.setWindowTitle(QStringLiteral("Calendar Host"));
    auto* layout = new QVBoxLayout(&form);
    auto* control = new Calendar(&form);
    control->InitProperties();
    control->setValue(QDate(2024, 3, 20));
    auto* label = new QLabel(QStringLiteral("&Note:"), &form);
    auto* note = new QLineEdit(&form);
    label->setBuddy(note);
    layout->addWidget(control);
    layout->addWidget(label);
    layout->addWidget(note);
    form.show();
    control->setFocus();
    return app.exec();
}
