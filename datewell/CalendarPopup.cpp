// The drop-down month view of Calendar: building, opening, placing, filling and closing it, and
// the keyboard map that drives it.
#include "datewell/Calendar_p.h"

#include "datewell/Clock.h"
#include "datewell/DayGrid.h"
#include "datewell/Utils.h"
#include "datewell/VirtualKeys.h"
#include "datewell/pMonthSelector.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

namespace {

// The panel's size in twips; buildPopup turns it into pixels for this control with
// Utils::TwipsToPixelsX/Y, as it does for every part's rectangle.
constexpr int kPanelWidthTwips = 2400;
constexpr int kPanelHeightTwips = 2385;
// While the panel is open, statusTick runs at this interval and closes the panel once neither it
// nor a window of its own is active.
constexpr int kStatusIntervalMs = 100;
// The years moveMonth stays within: the next-month arrow does nothing in December 9999, the
// previous-month arrow nothing in January 100.
constexpr int kFirstYear = 100;
constexpr int kLastYear = 9999;

// Left edges of the weekday headers, 338 twips apart; row 0 of the day cells uses these too, rows
// 1 to 5 use kRowLefts.
constexpr int kHeaderLefts[7] = {0, 338, 676, 1014, 1352, 1690, 2028};
constexpr int kRowLefts[7] = {0, 345, 675, 1020, 1350, 1695, 2025};
constexpr int kCellWidthTwips = 330;
constexpr int kCellHeightTwips = 225;
// The grid starts below the line at 480 twips and is 6 × 225 = 1350 twips high, so it ends at
// 1850, above the line at 1875.
constexpr int kGridTopTwips = 500;
constexpr int kGridRows = 6;
// Today's left edge: 240 when None stands beside it at 1360; 820 alone, which puts its 735-twip
// width near the middle of the 2400-twip panel.
constexpr int kTodayLeftWithNone = 240;
constexpr int kTodayLeftAlone = 820;

// Day cell colours in the form Utils::OleColorToColor takes; days outside the shown month use
// kSysGrayText instead of black.
constexpr quint32 kWhite = 0xFFFFFF;
constexpr quint32 kBlack = 0x000000;

} // namespace

void CalendarPrivate::buildPopup()
{
    // A top-level pop-up: it takes the keyboard while open and closes when the user clicks
    // elsewhere; a press on the drop button then only closes it instead of opening it again.
    auto* panel = new QFrame(q, Qt::Popup);
    panel->setFrameStyle(QFrame::Box | QFrame::Plain);
    panel->setLineWidth(1);
    picPopup = panel;
    picPopup->setObjectName(QStringLiteral("picPopup"));
    picPopup->setAccessibleName(QObject::tr("Month calendar"));
    picPopup->setFocusPolicy(Qt::StrongFocus);
    picPopup->setAutoFillBackground(true);
    QPalette panelPalette = picPopup->palette();
    panelPalette.setColor(QPalette::Window, Utils::OleColorToColor(Utils::kSysWindow));
    picPopup->setPalette(panelPalette);
    // A fixed size, so that placePopup can take the frame's size as final.
    picPopup->setFixedSize(Utils::TwipsToPixelsX(q, kPanelWidthTwips), Utils::TwipsToPixelsY(q, kPanelHeightTwips));
    picPopup->installEventFilter(q);

    // Turns a twips rectangle into pixels; for example cell 8 (row 1, column 1) gets left 345 and
    // top 225.
    const auto place = [this](QWidget* part, int left, int top, int width, int height) {
        part->setGeometry(Utils::TwipsToPixelsX(q, left), Utils::TwipsToPixelsY(q, top),
                          Utils::TwipsToPixelsX(q, width), Utils::TwipsToPixelsY(q, height));
        // Parts keep their designed font; the control's Font passes on only its typeface.
        part->setFont(part->font());
    };

    const QString arrows[2] = {QStringLiteral("\u25C2"), QStringLiteral("\u25B8")};
    const QString arrowNames[2] = {QObject::tr("Previous month"), QObject::tr("Next month")};
    for (int i = 0; i < 2; ++i) {
        QLabel* arrow = new QLabel(arrows[i], picPopup);
        arrow->setObjectName(QStringLiteral("lblMoveMonth%1").arg(i));
        arrow->setAccessibleName(arrowNames[i]);
        arrow->setAlignment((i == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        // The right arrow starts at 2010 and is 360 wide, ending at 2370 inside the 2400-twip
        // panel; each arrow's label is aligned towards its own edge.
        place(arrow, i == 0 ? 0 : 2010, 0, 360, 255);
        arrow->installEventFilter(q);
        lblMoveMonth[size_t(i)] = arrow;
    }

    // The selector sits between the two arrows; its Change refills the grid, so ShowPopup and
    // moveMonth only set month and year on it.
    MthSelect = new pMonthSelector(picPopup);
    MthSelect->move(Utils::TwipsToPixelsX(q, 360), 0);
    QObject::connect(MthSelect, &pMonthSelector::Change, q,
                     [this] { FillMonth(MthSelect->currentMonth(), MthSelect->currentYear()); });

    for (int i = 0; i < 7; ++i) {
        QLabel* header = new QLabel(picPopup);
        header->setObjectName(QStringLiteral("lblHeader%1").arg(i));
        header->setAlignment(Qt::AlignCenter);
        // The last header is 345 wide, so it reaches 2028 + 345 = 2373 twips.
        place(header, kHeaderLefts[i], 270, i == 6 ? 345 : 338, 225);
        lblHeader[size_t(i)] = header;
    }

    // Two separator lines: below the weekday headers and above the option buttons.
    for (int y : {480, 1875}) {
        QFrame* line = new QFrame(picPopup);
        line->setObjectName(y == 480 ? QStringLiteral("Line1") : QStringLiteral("Line2"));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Plain);
        QPalette linePalette = line->palette();
        linePalette.setColor(QPalette::WindowText, QColor(0xC0, 0xC0, 0xC0));
        line->setPalette(linePalette);
        place(line, 80, y, 2200, 15);
    }

    datewell::installDayGridAccessibility();
    grdDays = new DayGrid(picPopup);
    grdDays->setObjectName(QStringLiteral("grdDays"));
    // The grid spans the panel's full width; cells are placed relative to the grid, not the panel.
    place(grdDays, 0, kGridTopTwips, kPanelWidthTwips, kCellHeightTwips * kGridRows);
    for (int i = 0; i < int(lblDate.size()); ++i) {
        auto* cell = new DayCell(grdDays);
        cell->setObjectName(QStringLiteral("lblDate%1").arg(i));
        cell->setAlignment(Qt::AlignCenter);
        cell->setAutoFillBackground(true);
        // Index to row and column: cell 16 is row 2, column 2, so left kRowLefts[2] = 675 and top
        // 2 × 225 = 450 twips.
        const int row = i / 7;
        const int column = i % 7;
        place(cell, row == 0 ? kHeaderLefts[column] : kRowLefts[column], kCellHeightTwips * row, kCellWidthTwips,
              kCellHeightTwips);
        // A mouse press on a cell reaches eventFilter, which calls dayCellPressed and raises
        // Click(2); a press by an assistive tool comes through dayCellChosen, which does the same.
        cell->installEventFilter(q);
        QObject::connect(cell, &DayCell::pressedByAssistant, q, [this, i] { dayCellChosen(i); });
        lblDate[size_t(i)] = cell;
    }

    // Designed captions with keyboard mnemonics; the TodayCaption and NoneCaption properties
    // replace them.
    const QString captions[2] = {QStringLiteral("&Today"), QStringLiteral("&None")};
    for (int i = 0; i < 2; ++i) {
        QPushButton* button = new QPushButton(captions[i], picPopup);
        button->setObjectName(QStringLiteral("btnOption%1").arg(i));
        place(button, i == 0 ? kTodayLeftWithNone : 1360, 1950, 735, 300);
        button->installEventFilter(q);
        btnOption[size_t(i)] = button;
    }
    // The panel closes before the value is assigned; Today takes today(), None assigns Null.
    QObject::connect(btnOption[0], &QPushButton::clicked, q, [this] {
        HidePopup();
        assignValue(today());
    });
    QObject::connect(btnOption[1], &QPushButton::clicked, q, [this] {
        HidePopup();
        assignValue(std::nullopt);
    });
    QWidget::setTabOrder(btnOption[0], btnOption[1]);

    // Started in ShowPopup and stopped in HidePopup, so it ticks only while the panel is open.
    TimStatus = new QTimer(q);
    TimStatus->setObjectName(QStringLiteral("TimStatus"));
    TimStatus->setInterval(kStatusIntervalMs);
    QObject::connect(TimStatus, &QTimer::timeout, q, [this] { statusTick(); });
}

void CalendarPrivate::ShowPopup()
{
    m_PopupOpen = true;

    // Text typed since the value was last shown becomes the value when it is a date.
    const std::optional<QDateTime> typed = Utils::ParseDate(txtDate->text());
    if (typed && m_Value) {
        const bool differs = m_DateFormat.isEmpty() ? *typed != *m_Value : formatted(*m_Value) != txtDate->text();
        if (differs && !assignValue(typed))
            return;
    }
    // The value Escape restores when the panel closes.
    m_SavedValue = m_Value;

    // None is offered only when AllowNull is set; without it Today moves over to stand alone.
    if (m_AllowNull) {
        btnOption[0]->move(Utils::TwipsToPixelsX(q, kTodayLeftWithNone), btnOption[0]->y());
        btnOption[1]->show();
    } else {
        btnOption[0]->move(Utils::TwipsToPixelsX(q, kTodayLeftAlone), btnOption[0]->y());
        btnOption[1]->hide();
    }

    // The selector's Change fills the grid with the month shown.
    const QDate shown = m_Value ? m_Value->date() : datewell::Clock::today();
    MthSelect->setCurrentMonth(short(shown.month()));
    MthSelect->setCurrentYear(short(shown.year()));

    placePopup();
    picPopup->show();
    // Placed again once the window system has given the panel its frame.
    placePopup();
    picPopup->raise();
    picPopup->setFocus(Qt::PopupFocusReason);
    // The status timer watches whether the panel stays active; the selected day is then announced
    // for assistive tools.
    TimStatus->start();
    announceSelectedDay();
}

void CalendarPrivate::HidePopup()
{
    m_PopupOpen = false;
    // Cleared so that the next opening announces the selected day again.
    m_announcedDay = QDate();
    TimStatus->stop();
    picPopup->hide();
}

void CalendarPrivate::placePopup()
{
    // The control's rectangle in screen coordinates; Utils::PlacePopup fits the panel's frame
    // beside it within the screen, using the primary screen when the control has none.
    const QRect control(q->mapToGlobal(QPoint(0, 0)), q->size());
    const QScreen* screen = q->screen() ? q->screen() : QGuiApplication::primaryScreen();
    picPopup->move(Utils::PlacePopup(control, picPopup->frameGeometry().size(), screen->geometry()));
}

void CalendarPrivate::statusTick()
{
    // The panel stays open while it, or a window of its own such as the month list, is active.
    QWidget* active = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                        : QApplication::activeWindow();
    // Walks up from the active window; when another application is active there is no active
    // window, the loop does not run and the panel closes.
    for (QWidget* widget = active; widget; widget = widget->parentWidget()) {
        if (widget == picPopup)
            return;
    }
    HidePopup();
}

void CalendarPrivate::FillMonth(int month, int year)
{
    const QDate first(year, month, 1);
    // The first day's column under the locale's first weekday: with Monday first, a month starting
    // on a Wednesday gives (3 − 1 + 7) % 7 = 2, so cells 0 and 1 show the last two days of the
    // month before.
    const int firstIndex = (first.dayOfWeek() - int(QLocale().firstDayOfWeek()) + 7) % 7;
    // For a 31-day month starting at cell 2 the last day is cell 32; cells after it show the next
    // month in grey.
    const int lastIndex = firstIndex + Utils::DaysInMonth(short(month), short(year)) - 1;
    const QDate today = datewell::Clock::today();
    // A value with a time of day matches no cell.
    const QDate highlighted = m_Value && m_Value->time() == QTime(0, 0) ? m_Value->date() : QDate();

    grdDays->setAccessibleName(pMonthSelector::MonthText(month, year));
    for (int i = 0; i < int(lblDate.size()); ++i) {
        DayCell* cell = lblDate[size_t(i)];
        const QDate date = first.addDays(i - firstIndex);
        quint32 back = kWhite;
        quint32 fore = i >= firstIndex && i <= lastIndex ? kBlack : Utils::kSysGrayText;
        if (date == highlighted) {
            back = Utils::kSysHighlight;
            fore = Utils::kSysHighlightText;
        }
        // Today's date is boxed in any month it appears in, whether or not it is selected.
        const int border = date == today ? 1 : 0;

        cell->setText(QString::number(date.day()));
        cell->setProperty("date", date);
        cell->setProperty("selected", date == highlighted);
        cell->setProperty("backColor", back);
        cell->setProperty("foreColor", fore);
        cell->setProperty("borderStyle", border);
        QPalette palette = cell->palette();
        palette.setColor(QPalette::Window, Utils::OleColorToColor(back));
        palette.setColor(QPalette::WindowText, Utils::OleColorToColor(fore));
        cell->setPalette(palette);
        cell->setFrameStyle(border ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
        // Its accessible name is its full date, made only when asked for.
        if (QAccessible::isActive()) {
            // Tells assistive tools the cell's name has changed, since its date has.
            QAccessibleEvent renamed(cell, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&renamed);
        }
    }
    announceSelectedDay();
}

void CalendarPrivate::announceSelectedDay()
{
    // Nothing is announced while the panel is hidden; a refill that keeps the same selected day is
    // not announced again.
    if (!picPopup->isVisible())
        return;
    for (DayCell* cell : lblDate) {
        if (cell->isSelected() && cell->date() != m_announcedDay) {
            m_announcedDay = cell->date();
            datewell::announceSelectedDay(cell);
            return;
        }
    }
}

void CalendarPrivate::moveMonth(int step)
{
    const int month = MthSelect->currentMonth();
    const int year = MthSelect->currentYear();
    // The month wraps at the ends of the year, moving the year with it, unless that leaves the
    // range kFirstYear to kLastYear.
    if (step > 0 && month == 12) {
        if (year >= kLastYear)
            return;
        MthSelect->setCurrentMonth(1);
        MthSelect->setCurrentYear(short(year + 1));
    } else if (step < 0 && month == 1) {
        if (year - 1 < kFirstYear)
            return;
        MthSelect->setCurrentMonth(12);
        MthSelect->setCurrentYear(short(year - 1));
    } else {
        MthSelect->setCurrentMonth(short(month + step));
    }
}

void CalendarPrivate::dayCellPressed(int index)
{
    // The panel closes before the cell's date becomes the value.
    HidePopup();
    setValueQuietly(lblDate[size_t(index)]->date());
}

void CalendarPrivate::dayCellChosen(int index)
{
    // Handlers of the value's change may delete the control; Click(2) is raised only while it
    // still exists.
    const QPointer<Calendar> alive(q);
    dayCellPressed(index);
    if (alive)
        raise([this] { emit q->Click(2); });
}

bool CalendarPrivate::handleKeyDown(int keyCode, int shift)
{
    const bool altDown = keyCode == vk::Down && (shift & vk::AltBit);
    // While the panel is closed, F4 or Alt+Down opens it; any other key marks the text as edited
    // and returns false, so the text box handles the key.
    if (!picPopup->isVisible()) {
        if (keyCode == vk::F4 || altDown) {
            ShowPopup();
            return true;
        }
        m_TextEdited = true;
        return false;
    }

    // Arrow and page keys move from the value, or from today when it is Null: Right on 31 January
    // gives 1 February, PageDown from 31 January the last day of February.
    const QDateTime base = m_Value ? *m_Value : today();
    const QDate day = base.date();
    switch (keyCode) {
    case vk::Escape:
        HidePopup();
        // Escape closes and restores the value held when the panel opened; Return and F4 close and
        // keep the current value.
        assignValue(m_SavedValue);
        return true;
    case vk::Return:
    case vk::F4:
        HidePopup();
        return true;
    case vk::Down:
        if (altDown)
            HidePopup();
        else
            moveValueTo(base.addDays(7));
        return true;
    case vk::Up:
        moveValueTo(base.addDays(-7));
        return true;
    case vk::Left:
        moveValueTo(base.addDays(-1));
        return true;
    case vk::Right:
        moveValueTo(base.addDays(1));
        return true;
    case vk::PageUp:
        moveValueTo(base.addMonths(-1));
        return true;
    case vk::PageDown:
        moveValueTo(base.addMonths(1));
        return true;
    case vk::Home:
        // Home and End go to the first and last day of the base's month, built from the date
        // alone.
        moveValueTo(Utils::MakeDateValue(QDate(day.year(), day.month(), 1)));
        return true;
    case vk::End:
        moveValueTo(Utils::MakeDateValue(
            QDate(day.year(), day.month(), Utils::DaysInMonth(short(day.month()), short(day.year())))));
        return true;
    default:
        // Other keys are not used by the open panel and go on to the part they were typed into.
        return false;
    }
}
