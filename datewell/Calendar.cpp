/*
 * Calendar is a QFrame date-picker: a borderless text box with a drop button to its right, and a
 * month view for picking a date. Calendar holds only the QFrame side and the host-facing
 * properties; CalendarPrivate (d) owns the parts and all state, including an optional date value,
 * null text, date format, colours, border and popup flags. Every value change goes through
 * assignValue, which rewrites the text and then raises ValueChanged, PropertyChanged("Value") and
 * AfterUpdate in that order. Property setters validate first, then apply, then raise their own
 * change signal followed by PropertyChanged. QuietNotices holds back the notices that changeEvent
 * would raise while a setter is already raising its own.
 */
#include "datewell/Calendar.h"

#include "datewell/AutomationError.h"
#include "datewell/Calendar_p.h"
#include "datewell/Clock.h"
#include "datewell/LiveControls.h"
#include "datewell/Utils.h"
#include "datewell/frmAbout.h"
#include "datewell/pMonthSelector.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Converted to pixels once in buildControl; layoutControl gives the text box whatever width is
// left after the button.
constexpr int kDropButtonWidthTwips = 240;
// Used by sizeHint, together with the height below; the vertical size policy is Fixed, so the host
// keeps this height.
constexpr int kDefaultWidthTwips = 2295;
constexpr int kDefaultHeightTwips = 315;

const QString kSource = QStringLiteral("tamcal");

[[noreturn]] void throwTypeMismatch()
{
    throw datewell::AutomationError(datewell::kErrTypeMismatch, kSource, QStringLiteral("Type mismatch"));
}

[[noreturn]] void throwInvalidPropertyValue()
{
    throw datewell::AutomationError(datewell::kErrInvalidPropertyValue, kSource,
                                    QStringLiteral("Invalid property value"));
}

// An invalid QVariant, a null one and one holding nullptr all count as "no date", so setValue
// clears the value for any of them.
bool isNullVariant(const QVariant& value)
{
    return !value.isValid() || value.isNull() || value.typeId() == QMetaType::Nullptr;
}

} // namespace

CalendarPrivate::CalendarPrivate(Calendar* owner)
    : q(owner), m_backColor(Utils::kSysWindow), m_foreColor(Utils::kSysWindowText)
{
}

// Focus given to the control goes to the text box. Every text change, including those made by
// assignValue, raises Change.
void CalendarPrivate::buildControl()
{
    txtDate = new QLineEdit(q);
    txtDate->setObjectName(QStringLiteral("txtDate"));
    txtDate->setFrame(false);
    txtDate->setAccessibleName(QObject::tr("Date"));
    txtDate->setMouseTracking(true);
    q->setFocusProxy(txtDate);
    QObject::connect(txtDate, &QLineEdit::textChanged, q, &Calendar::Change);

    btnPopup = new QToolButton(q);
    btnPopup->setObjectName(QStringLiteral("btnPopup"));
    btnPopup->setArrowType(Qt::DownArrow);
    btnPopup->setFocusPolicy(Qt::NoFocus);
    btnPopup->setAccessibleName(QObject::tr("Open calendar"));
    btnPopup->setToolTip(QObject::tr("Open calendar (F4)"));
    // The width is fixed so that layoutControl can read it back from btnPopup->width().
    btnPopup->setFixedWidth(Utils::TwipsToPixelsX(q, kDropButtonWidthTwips));
    btnPopup->setMouseTracking(true);
    // MouseMove is raised whether a button is held or not.
    q->setMouseTracking(true);

    // The events of both parts pass through the control's own eventFilter.
    for (QWidget* part : {static_cast<QWidget*>(txtDate), static_cast<QWidget*>(btnPopup)})
        part->installEventFilter(q);
}

// For example, with an inner width of 153 and a button of 16, the text box is 137 wide and the
// button starts at x + 137. When the inner width is below the button width, the text box gets
// width 0 and the button starts at inner.x().
void CalendarPrivate::layoutControl()
{
    const QRect inner = q->contentsRect();
    const int buttonWidth = btnPopup->width();
    txtDate->setGeometry(inner.x(), inner.y(), std::max(0, inner.width() - buttonWidth), inner.height());
    btnPopup->setGeometry(inner.x() + std::max(0, inner.width() - buttonWidth), inner.y(), buttonWidth,
                          inner.height());
}

// tamNone wins over any appearance. The layout is redone because the frame style changes
// contentsRect.
void CalendarPrivate::applyFrame()
{
    if (m_borderStyle == Calendar::tamNone) {
        q->setFrameStyle(QFrame::NoFrame);
    } else if (m_appearance == Calendar::tam3D) {
        q->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    } else {
        q->setFrameStyle(QFrame::Box | QFrame::Plain);
        q->setLineWidth(1);
    }
    layoutControl();
}

QString CalendarPrivate::formatted(const QDateTime& value) const
{
    return Utils::FormatDate(value, m_DateFormat);
}

QDateTime CalendarPrivate::today()
{
    return Utils::MakeDateValue(datewell::Clock::today());
}

// When the new date equals the current one, only the text is re-formatted and no value notices go
// out. Otherwise the text becomes the null text or the formatted date, and an open month view
// moves to the new month and year. The result is false as soon as any raise returns false, and the
// later notices are then skipped.
bool CalendarPrivate::assignValue(const std::optional<QDateTime>& value)
{
    // The text box raises Change as its text is set.
    if (value && m_Value && *value == *m_Value)
        return raise([&] { txtDate->setText(formatted(*m_Value)); });
    if (!value) {
        m_Value.reset();
        if (!raise([&] { txtDate->setText(m_NullText); }))
            return false;
    } else {
        m_Value = *value;
        if (!raise([&] { txtDate->setText(formatted(*m_Value)); }))
            return false;
        if (m_PopupOpen) {
            MthSelect->setCurrentMonth(short(m_Value->date().month()));
            MthSelect->setCurrentYear(short(m_Value->date().year()));
        }
    }
    return raise([this] { emit q->ValueChanged(); }) &&
           raise([this] { emit q->PropertyChanged(QStringLiteral("Value")); }) &&
           raise([this] { emit q->AfterUpdate(); });
}

// Dates outside the automation range are dropped, yet the result is true, so callers go on as if
// the move succeeded.
bool CalendarPrivate::moveValueTo(const QDateTime& value)
{
    if (!Utils::InAutomationRange(value.date()))
        return true;
    return assignValue(value);
}

void CalendarPrivate::setValueQuietly(const QVariant& value)
{
    try {
        q->setValue(value);
    } catch (const datewell::AutomationError&) {
        // The control's own paths offer only dates; one outside the range is not taken.
    }
}

// Runs when focus leaves the control. Empty text, or the null text in any case, clears the value
// when AllowNull is set and otherwise restores the current value. Typed text is taken only when it
// parses and m_TextEdited is set; in every other case the current value is written back, which
// drops the typed text.
void CalendarPrivate::focusLeft()
{
    const QString text = txtDate->text();
    if (text.isEmpty() || text.compare(m_NullText, Qt::CaseInsensitive) == 0) {
        assignValue(m_AllowNull ? std::nullopt : m_Value);
        return;
    }
    const std::optional<QDateTime> typed = Utils::ParseDate(text);
    if (typed && m_TextEdited)
        assignValue(typed);
    else
        assignValue(m_Value);
}

void CalendarPrivate::setWeekdayHeaders()
{
    const QLocale locale;
    const int first = int(locale.firstDayOfWeek());
    for (int i = 0; i < int(lblHeader.size()); ++i) {
        // The headers start at the locale's first weekday. With Sunday (7) first, i = 0 gives (6 +
        // 0) % 7 + 1 = 7 and i = 1 gives 1 (Monday). Each header shows the first letter of the day
        // name in upper case.
        const int weekday = (first - 1 + i) % 7 + 1;
        lblHeader[size_t(i)]->setText(locale.dayName(weekday, QLocale::LongFormat).left(1).toUpper());
    }
}

Calendar::Calendar(QWidget* parent)
    : QFrame(parent), d(std::make_unique<CalendarPrivate>(this))
{
    setObjectName(QStringLiteral("Calendar"));
    // One text line high, as wide as the host makes it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // setWeekdayHeaders and applyFontToParts reach the month-view parts, so buildControl and
    // buildPopup run before them.
    d->buildControl();
    d->buildPopup();
    d->setWeekdayHeaders();
    d->applyFrame();
    resize(sizeHint());

    // Focus leaving the text box and its button together is the control's focus loss; moving into
    // the open month view is not.
    d->focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // The month view counts as inside even when it is not a child of the control.
        const auto inside = [this](QWidget* widget) {
            return widget == this || isAncestorOf(widget) || widget == d->picPopup ||
                   d->picPopup->isAncestorOf(widget);
        };
        // Only a move from inside to outside counts; a change where either widget is null does not
        // call focusLeft.
        if (old && now && inside(old) && !inside(now))
            d->focusLeft();
    });
    // Paired with LiveControls::destroyed in the destructor.
    datewell::LiveControls::created();
}

// The colour is stored in OLE form for the getter, and only the text box's Base colour is changed.
void CalendarPrivate::applyBackColor(uint color)
{
    m_backColor = color;
    QPalette palette = txtDate->palette();
    palette.setColor(QPalette::Base, Utils::OleColorToColor(color));
    txtDate->setPalette(palette);
}

void CalendarPrivate::applyForeColor(uint color)
{
    m_foreColor = color;
    QPalette palette = txtDate->palette();
    palette.setColor(QPalette::Text, Utils::OleColorToColor(color));
    txtDate->setPalette(palette);
}

// An unknown constant throws before the text box changes. The text always stays vertically
// centred.
void CalendarPrivate::applyAlignment(Calendar::tamAlignmentConstants newAlignment)
{
    Qt::Alignment horizontal;
    switch (newAlignment) {
    case Calendar::tamLeft:
        horizontal = Qt::AlignLeft;
        break;
    case Calendar::tamRight:
        horizontal = Qt::AlignRight;
        break;
    case Calendar::tamCenter:
        horizontal = Qt::AlignHCenter;
        break;
    default:
        throwInvalidPropertyValue();
    }
    txtDate->setAlignment(horizontal | Qt::AlignVCenter);
}

// The text box takes the whole font. Buttons, day cells, headers and the month selector take only
// the family.
void CalendarPrivate::applyFontToParts()
{
    const QFont controlFont = q->font();
    txtDate->setFont(controlFont);
    // The month view keeps its designed sizes and styles; only the typeface follows.
    const QString family = controlFont.family();
    const auto applyFamily = [&family](QWidget* widget) {
        QFont f = widget->font();
        f.setFamily(family);
        widget->setFont(f);
    };
    for (QPushButton* button : btnOption)
        applyFamily(button);
    for (QLabel* cell : lblDate)
        applyFamily(cell);
    for (QLabel* header : lblHeader)
        applyFamily(header);
    MthSelect->setFontname(family);
}

// Reached from changeEvent. The parts are always updated, but while QuietNotices is held
// setControlFont raises the notices itself.
void CalendarPrivate::fontChanged()
{
    applyFontToParts();
    if (m_quietNotices > 0)
        return;
    if (raise([this] { emit q->FontChanged(); }))
        emit q->PropertyChanged(QStringLiteral("Font"));
}

// m_enabled prevents a second notice when the state has not changed. It is updated even while
// notices are held quiet.
void CalendarPrivate::enabledChanged()
{
    // The text box and the drop button follow the control; a disabled control shows no month view.
    if (!q->isEnabled() && m_PopupOpen)
        HidePopup();
    const bool enabled = q->controlEnabled();
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (m_quietNotices > 0)
        return;
    if (raise([this] { emit q->EnabledChanged(); }))
        emit q->PropertyChanged(QStringLiteral("Enabled"));
}

Calendar::~Calendar()
{
    // The focus handler is disconnected first, so focus moving while the parts are deleted cannot
    // call focusLeft on a half-destroyed control.
    disconnect(d->focusWatch);
    // The parts are filtered through this object; they go while the private part still exists.
    delete d->picPopup;
    delete d->txtDate;
    delete d->btnPopup;
    datewell::LiveControls::destroyed();
}

QVariant Calendar::value() const
{
    // A null value is returned as an invalid QVariant.
    return d->m_Value ? Utils::ToHostValue(*d->m_Value) : QVariant();
}

void Calendar::setValue(const QVariant& newValue)
{
    // Null variants clear the value even when AllowNull is false. A non-date throws before
    // anything changes.
    if (isNullVariant(newValue)) {
        d->assignValue(std::nullopt);
        return;
    }
    const std::optional<QDateTime> date = Utils::ToDateValue(newValue);
    if (!date)
        throwTypeMismatch();
    d->assignValue(date);
}

uint Calendar::backColor() const
{
    return d->m_backColor;
}

void Calendar::setBackColor(uint color)
{
    d->applyBackColor(color);
    if (d->raise([this] { emit BackColorChanged(); }))
        emit PropertyChanged(QStringLiteral("BackColor"));
}

uint Calendar::foreColor() const
{
    return d->m_foreColor;
}

void Calendar::setForeColor(uint color)
{
    d->applyForeColor(color);
    if (d->raise([this] { emit ForeColorChanged(); }))
        emit PropertyChanged(QStringLiteral("ForeColor"));
}

bool Calendar::controlEnabled() const
{
    // WA_ForceDisabled is set only by setEnabled(false) on this widget, so a disabled parent does
    // not turn this to false.
    return !testAttribute(Qt::WA_ForceDisabled);
}

// setEnabled's own notices are held quiet, and the pair of notices below is then raised once, even
// when the state did not change.
void Calendar::setControlEnabled(bool enabled)
{
    {
        // The text box and the drop button are children: they follow.
        const CalendarPrivate::QuietNotices quiet(d.get());
        setEnabled(enabled);
    }
    if (d->raise([this] { emit EnabledChanged(); }))
        emit PropertyChanged(QStringLiteral("Enabled"));
}

QFont Calendar::controlFont() const
{
    return font();
}

void Calendar::setControlFont(const QFont& newFont)
{
    {
        const CalendarPrivate::QuietNotices quiet(d.get());
        setFont(newFont);
    }
    // Also when the font was already the control's: the parts may have been given another one.
    d->applyFontToParts();
    if (d->raise([this] { emit FontChanged(); }))
        emit PropertyChanged(QStringLiteral("Font"));
}

Calendar::tamBorderStyleConstants Calendar::borderStyle() const
{
    return d->m_borderStyle;
}

void Calendar::setBorderStyle(tamBorderStyleConstants style)
{
    // Only the two constants are accepted; the throw comes before anything is stored.
    if (style != tamNone && style != tamFixedSingle)
        throwInvalidPropertyValue();
    d->m_borderStyle = style;
    d->applyFrame();
    if (d->raise([this] { emit BorderStyleChanged(); }))
        emit PropertyChanged(QStringLiteral("BorderStyle"));
}

Calendar::tamAppearanceConstants Calendar::appearance() const
{
    return d->m_appearance;
}

void Calendar::setAppearance(tamAppearanceConstants newAppearance)
{
    if (newAppearance != tamFlat && newAppearance != tam3D)
        throwInvalidPropertyValue();
    d->m_appearance = newAppearance;
    d->applyFrame();
    if (d->raise([this] { emit AppearanceChanged(); }))
        emit PropertyChanged(QStringLiteral("Appearance"));
}

QString Calendar::nullText() const
{
    return d->m_NullText;
}

// Re-assigning the current value makes a null control show the new text, but only if both notices
// were raised.
void Calendar::setNullText(const QString& text)
{
    d->m_NullText = text;
    if (d->raise([this] { emit NullTextChanged(); }) &&
        d->raise([this] { emit PropertyChanged(QStringLiteral("NullText")); }))
        d->assignValue(d->m_Value);
}

QString Calendar::dateFormat() const
{
    return d->m_DateFormat;
}

// The current date is re-formatted with the new format after both notices.
void Calendar::setDateFormat(const QString& format)
{
    d->m_DateFormat = format;
    if (d->raise([this] { emit DateFormatChanged(); }) &&
        d->raise([this] { emit PropertyChanged(QStringLiteral("DateFormat")); }))
        d->assignValue(d->m_Value);
}

Calendar::tamAlignmentConstants Calendar::alignment() const
{
    // Derived from the text box, so any alignment that is neither right nor centred reads as
    // tamLeft.
    const Qt::Alignment horizontal = d->txtDate->alignment() & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignRight)
        return tamRight;
    if (horizontal & Qt::AlignHCenter)
        return tamCenter;
    return tamLeft;
}

void Calendar::setAlignment(tamAlignmentConstants newAlignment)
{
    d->applyAlignment(newAlignment);
    emit AlignmentChanged();
}

QString Calendar::todayCaption() const
{
    // btnOption[0] carries the Today caption and btnOption[1] the None caption.
    return d->btnOption[0]->text();
}

void Calendar::setTodayCaption(const QString& caption)
{
    d->btnOption[0]->setText(caption);
    if (d->raise([this] { emit TodayCaptionChanged(); }))
        emit PropertyChanged(QStringLiteral("TodayCaption"));
}

QString Calendar::noneCaption() const
{
    return d->btnOption[1]->text();
}

void Calendar::setNoneCaption(const QString& caption)
{
    d->btnOption[1]->setText(caption);
    if (d->raise([this] { emit NoneCaptionChanged(); }))
        emit PropertyChanged(QStringLiteral("NoneCaption"));
}

bool Calendar::allowNull() const
{
    return d->m_AllowNull;
}

// When nulls become disallowed while the value is null, the value becomes today's date.
void Calendar::setAllowNull(bool allow)
{
    d->m_AllowNull = allow;
    if (d->raise([this] { emit AllowNullChanged(); }) && !d->m_Value && !allow)
        d->assignValue(CalendarPrivate::today());
}

void Calendar::ShowAbout()
{
    try {
        // Modal. Any exception from the About window is swallowed.
        frmAbout about(this);
        about.exec();
    } catch (...) {
        // The About window is a courtesy; nothing that goes wrong in it concerns the host.
    }
}

bool Calendar::isPopupOpen() const
{
    return d->m_PopupOpen;
}

QSize Calendar::sizeHint() const
{
    // With 1440 twips per inch, at 96 DPI this is 153 by 21 pixels.
    return QSize(Utils::TwipsToPixelsX(this, kDefaultWidthTwips), Utils::TwipsToPixelsY(this, kDefaultHeightTwips));
}

void Calendar::changeEvent(QEvent* event)
{
    // The base class runs first, so the widget's font and enabled state are already updated when d
    // reads them.
    QFrame::changeEvent(event);
    // Forms made by uic call QWidget::setFont() and setEnabled() directly, not the properties.
    if (event->type() == QEvent::FontChange)
        d->fontChanged();
    else if (event->type() == QEvent::EnabledChange)
        d->enabledChanged();
}

void Calendar::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Keeps the button on the right edge as the host resizes the control.
    d->layoutControl();
}
