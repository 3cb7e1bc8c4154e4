// The month view must keep up with the keyboard: filling its 42 day cells and moving the value a
// day (which refills the grid for the new day) should each take well under a frame (2 ms).
#include "bench/common/BenchMain.h"
#include "datewell/Calendar.h"
#include "datewell/Clock.h"
#include "datewell/pMonthSelector.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <benchmark/benchmark.h>

namespace {

// A shown control with its month view open.
class OpenMonthView
{
public:
    OpenMonthView()
    {
        control.InitProperties();
        control.setValue(QDate(2024, 3, 20));
        control.show();
        QLineEdit* text = control.findChild<QLineEdit*>(QStringLiteral("txtDate"));
        text->setFocus();
        QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
        QApplication::sendEvent(text, &f4);
        panel = control.findChild<QWidget*>(QStringLiteral("picPopup"));
        selector = control.findChild<pMonthSelector*>(QStringLiteral("MthSelect"));
    }

    Calendar control;
    QWidget* panel = nullptr;
    pMonthSelector* selector = nullptr;
};

// Showing another month: the selector's caption and the grid's 42 cells.
void BM_FillMonthView(benchmark::State& state)
{
    OpenMonthView view;
    short month = 1;
    for (auto _ : state) {
        view.selector->setCurrentMonth(month);
        month = short(month % 12 + 1);
    }
    state.SetLabel(view.control.isPopupOpen() ? "month view open" : "month view closed");
}
BENCHMARK(BM_FillMonthView)->Unit(benchmark::kMicrosecond);

// One press of the Right key in the open month view: the value moves a day, the text box shows
// it and the grid is filled again with the new day highlighted.
void BM_MoveDayWithKeyboard(benchmark::State& state)
{
    OpenMonthView view;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QApplication::sendEvent(view.panel, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
        QApplication::sendEvent(view.panel, &release);
    }
    state.SetLabel(view.control.value().toDate().toString(Qt::ISODate).toStdString());
}
BENCHMARK(BM_MoveDayWithKeyboard)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInGuiApplication<QApplication>(argc, argv, [] {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        datewell::Clock::setTodayOverride(QDate(2024, 3, 14));
    });
}
