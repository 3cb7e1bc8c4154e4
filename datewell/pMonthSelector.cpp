/*
 * Drives the month caption and its pop-up list. A press on the caption, caught by the event
 * filter, copies the current month into the list's own month and year, fills seven rows around it
 * and shows the list. Pointer moves over the list arrive as heights in twips: inside the list they
 * pick the row to highlight, and above or below it they start the timer that scrolls the list by a
 * month per tick. The release hides the list and passes the highlighted row's stored "month,year"
 * text back through the public setters, so their range checks and the Change signal apply.
 */
#include "datewell/pMonthSelector.h"

#include "datewell/AutomationError.h"
#include "datewell/Clock.h"
#include "datewell/Utils.h"

#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QTimer>
#include <cmath>

namespace {

constexpr int kWidthTwips = 1655;
constexpr int kHeightTwips = 255;
constexpr int kCaptionTopTwips = 20;
constexpr int kListHeightTwips = 1695;
// Rows start every 240 twips but are 255 tall, so neighbours overlap by 15 twips. The last row
// spans 1440 to 1695, which is the list's full height.
constexpr int kRowPitchTwips = 240;
constexpr int kRowHeightTwips = 255;
// Rows are picked by the pointer's height divided by this, not by the row pitch.
constexpr double kRowPickTwips = 255.0;
constexpr int kScrollIntervalMs = 70;
// Index of the row that holds the list month; FillMonthList starts three months earlier.
constexpr int kMiddleRow = 3;
// Highest year the setters and the list accept; the lowest is 1.
constexpr short kLastYear = 9999;

const QString kSource = QStringLiteral("tamcal");

// Auto-fill is needed for the label to paint the Window colour behind its text; without it only
// the text colour would change.
void setRowColours(QLabel* label, const QColor& background, const QColor& text)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
}

} // namespace

pMonthSelector::pMonthSelector(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MthSelect"));
    setFixedSize(Utils::TwipsToPixelsX(this, kWidthTwips), Utils::TwipsToPixelsY(this, kHeightTwips));

    lblMain = new QLabel(this);
    lblMain->setObjectName(QStringLiteral("lblMain"));
    lblMain->setAlignment(Qt::AlignCenter);
    // The caption starts 20 twips down, which lowers its centred text within the selector.
    lblMain->setGeometry(0, Utils::TwipsToPixelsY(this, kCaptionTopTwips), width(), height());
    lblMain->setAccessibleName(tr("Month"));
    lblMain->installEventFilter(this);

    // The list is a pop-up window of its own: it floats above every window, does not take the
    // activation from the window that has it, and while it is open every mouse move and the
    // release come to it wherever the pointer is, even inside the month view's own pop-up.
    picPopup = new QWidget(this, Qt::Popup | Qt::FramelessWindowHint);
    picPopup->setObjectName(QStringLiteral("picPopup"));
    picPopup->setAttribute(Qt::WA_ShowWithoutActivating);
    picPopup->setAccessibleName(tr("Month list"));
    picPopup->setFixedSize(width(), Utils::TwipsToPixelsY(this, kListHeightTwips));
    picPopup->installEventFilter(this);
    for (int i = 0; i < int(lblMonth.size()); ++i) {
        QLabel* row = new QLabel(picPopup);
        row->setObjectName(QStringLiteral("lblMonth%1").arg(i));
        row->setAlignment(Qt::AlignCenter);
        // Rows ignore the mouse, so moves and the release land on picPopup itself, where the event
        // filter handles them.
        row->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->setGeometry(0, Utils::TwipsToPixelsY(this, kRowPitchTwips * i), width(),
                         Utils::TwipsToPixelsY(this, kRowHeightTwips));
        lblMonth[size_t(i)] = row;
    }

    timMove = new QTimer(this);
    timMove->setObjectName(QStringLiteral("timMove"));
    timMove->setInterval(kScrollIntervalMs);
    connect(timMove, &QTimer::timeout, this, &pMonthSelector::scrollTick);

    // Both values start at today's month and year, so the caption has text before any property is
    // written.
    const QDate today = datewell::Clock::today();
    m_currentMonth = short(today.month());
    m_currentYear = short(today.year());
    RefreshCaption();
}

pMonthSelector::~pMonthSelector() = default;

void pMonthSelector::setCurrentMonth(short month)
{
    if (month < 1 || month > 12)
        throw datewell::AutomationError(datewell::kErrInvalidMonth, kSource, QStringLiteral("Invalid Month"));
    m_currentMonth = month;
    RefreshCaption();
}

void pMonthSelector::setCurrentYear(short year)
{
    if (year < 1 || year > kLastYear)
        throw datewell::AutomationError(datewell::kErrInvalidYear, kSource, QStringLiteral("Invalid Year"));
    m_currentYear = year;
    RefreshCaption();
}

QString pMonthSelector::fontname() const
{
    return font().family();
}

void pMonthSelector::setFontname(const QString& family)
{
    // Only the family changes, and each widget keeps its own size and style. The caption and every
    // row are set one by one, besides the selector itself.
    const auto applyFamily = [&family](QWidget* widget) {
        QFont f = widget->font();
        f.setFamily(family);
        widget->setFont(f);
    };
    applyFamily(this);
    applyFamily(lblMain);
    for (QLabel* row : lblMonth)
        applyFamily(row);
}

QString pMonthSelector::MonthText(int month, int year)
{
    // The name a month has on its own, as in a calendar's heading: the nominative in languages
    // whose dates decline it ("сентябрь 2024", not the "сентября" of "5 сентября 2024").
    return QLocale().standaloneMonthName(month, QLocale::LongFormat) + QLatin1Char(' ') + QString::number(year);
}

bool pMonthSelector::isListOpen() const
{
    return picPopup->isVisible();
}

QStringList pMonthSelector::listMonthTexts() const
{
    QStringList texts;
    for (const QLabel* row : lblMonth)
        texts.append(row->property("monthText").toString());
    return texts;
}

int pMonthSelector::highlightedRow() const
{
    return m_highlighted;
}

QSize pMonthSelector::sizeHint() const
{
    return size();
}

bool pMonthSelector::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes the press, so the caption label does nothing else with it.
    if (watched == lblMain && event->type() == QEvent::MouseButtonPress) {
        ShowMonthList();
        return true;
    }
    if (watched == picPopup) {
        if (event->type() == QEvent::MouseMove) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // The pointer's height is measured from the list's top and turned into twips. It is
            // negative above the list and larger than the list's height below it, which
            // listMouseMove uses to scroll.
            listMouseMove(Utils::PixelsToTwipsY(picPopup, mouse->position().y()));
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            // Any release while the list is open closes it, wherever the pointer is.
            SelectMonthAndHide();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void pMonthSelector::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only the size follows; the caption keeps the 20-twip top offset set in the constructor.
    lblMain->resize(size());
}

void pMonthSelector::RefreshCaption()
{
    lblMain->setText(MonthText(m_currentMonth, m_currentYear));
    // Change is raised even when the text is the same. Choosing from the list sets month and year
    // separately, so it is raised twice.
    emit Change();
}

void pMonthSelector::ShowMonthList()
{
    // The list scrolls on its own copy of the value; the current month changes only on release.
    m_listMonth = m_currentMonth;
    m_listYear = m_currentYear;
    FillMonthList();

    // Centred on the selector: the middle row lies over the caption.
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    // For example, with the selector 255 twips tall and the list 1695, the list's top lies 720
    // twips above the selector's top, which is where row 3 begins (3 × 240).
    picPopup->move(origin.x() + (width() - picPopup->width()) / 2, origin.y() + (height() - picPopup->height()) / 2);
    picPopup->show();
    picPopup->raise();
}

void pMonthSelector::FillMonthList()
{
    // For example, list month 2 of 2024 starts at 2 − 3 = −1, which wraps to November 2023. The
    // rows then run from November 2023 to May 2024, with February in row 3. Near year 1 the
    // leading rows fall in year 0 and are left blank.
    int month = m_listMonth - kMiddleRow;
    int year = m_listYear;
    if (month < 1) {
        month += 12;
        --year;
    }
    for (QLabel* row : lblMonth) {
        const bool inRange = year >= 1 && year <= kLastYear;
        row->setText(inRange ? MonthText(month, year) : QString());
        // Selection reads this hidden "month,year" text back; an empty one marks a row that cannot
        // be chosen.
        row->setProperty("monthText", inRange ? QStringLiteral("%1,%2").arg(month).arg(year) : QString());
        if (++month == 13) {
            month = 1;
            ++year;
        }
    }
}

void pMonthSelector::SelectMonthAndHide()
{
    const int row = m_highlighted;
    // Stopping the timer ends any scrolling, so the list does not change while it is hidden.
    timMove->stop();
    picPopup->hide();
    // With no highlighted row the list just closes and the value stays as it was.
    if (row < 0)
        return;
    const QStringList parts = lblMonth[size_t(row)]->property("monthText").toString().split(QLatin1Char(','));
    // A blank row's empty text splits into a single empty part, so it is ignored here.
    if (parts.size() != 2)
        return;
    // Both parts come from rows filled within 1..12 and 1..9999, so the setters accept them.
    setCurrentMonth(parts[0].toShort());
    setCurrentYear(parts[1].toShort());
}

void pMonthSelector::listMouseMove(double yTwips)
{
    // Above the list no row is highlighted, and the timer scrolls back toward earlier months.
    if (yTwips < 0) {
        m_highlighted = -1;
        m_scrollForward = false;
        timMove->start();
    } else if (yTwips <= picPopup->height() * 1440.0 / picPopup->logicalDpiY()) {
        // Halves go to the even neighbour, as the pointer's row has always been picked.
        const int row = int(std::nearbyint(yTwips / kRowPickTwips));
        // The row is the height divided by 255 twips, rounded to nearest. For example, 382.5 twips
        // gives 1.5 and row 2, and 637.5 gives 2.5 and also row 2. At the bottom, 1695 / 255 ≈ 6.6
        // rounds to 7, which is past the last row and so cannot be chosen; blank rows cannot be
        // chosen either.
        const bool chosable = row < int(lblMonth.size()) &&
                              !lblMonth[size_t(row)]->property("monthText").toString().isEmpty();
        m_highlighted = chosable ? row : -1;
        timMove->stop();
    } else {
        m_highlighted = -1;
        // Below the list the timer scrolls toward later months.
        m_scrollForward = true;
        timMove->start();
    }
    colourRows();
}

void pMonthSelector::scrollTick()
{
    // The list stops at December 9999 and January of year 1: a month past them cannot be chosen.
    if (m_scrollForward) {
        // At either end of the range a tick does nothing, so holding the pointer outside the list
        // leaves it in place.
        if (m_listYear == kLastYear && m_listMonth == 12)
            return;
        if (++m_listMonth == 13) {
            m_listMonth = 1;
            ++m_listYear;
        }
    } else {
        if (m_listYear == 1 && m_listMonth == 1)
            return;
        if (--m_listMonth == 0) {
            m_listMonth = 12;
            --m_listYear;
        }
    }
    FillMonthList();
}

void pMonthSelector::colourRows()
{
    // The highlighted row is drawn white on black, every other row black on white.
    for (int i = 0; i < int(lblMonth.size()); ++i) {
        if (i == m_highlighted)
            setRowColours(lblMonth[size_t(i)], Qt::black, Qt::white);
        else
            setRowColours(lblMonth[size_t(i)], Qt::white, Qt::black);
    }
}
