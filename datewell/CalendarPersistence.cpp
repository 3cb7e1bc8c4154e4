// Calendar in the container's property store: a control placed new, saving, and loading.
#include "datewell/Calendar_p.h"

#include "datewell/PropertyBag.h"
#include "datewell/Utils.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

const QString kDefaultNullText = QStringLiteral("None");
const QString kDefaultToday = QStringLiteral("Today");
const QString kDefaultNone = QStringLiteral("None");

QFont ambientFont(const QWidget* control)
{
    return control->parentWidget() ? control->parentWidget()->font() : QApplication::font();
}

// A stored enumeration value, or the default when the store holds something else.
int storedChoice(const datewell::PropertyBag& bag, const QString& name, int defaultValue, int last)
{
    bool ok = false;
    const int stored = bag.ReadProperty(name, defaultValue).toInt(&ok);
    return ok && stored >= 0 && stored <= last ? stored : defaultValue;
}

} // namespace

void Calendar::InitProperties()
{
    setControlFont(ambientFont(this));
    d->m_Value.reset();
    d->m_NullText = kDefaultNullText;
    d->m_AllowNull = true;
}

void Calendar::WriteProperties(datewell::PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("BackColor"), d->m_backColor, Utils::kSysWindow);
    bag.WriteProperty(QStringLiteral("ForeColor"), d->m_foreColor, Utils::kSysWindowText);
    bag.WriteProperty(QStringLiteral("Enabled"), controlEnabled(), true);
    bag.WriteProperty(QStringLiteral("Font"), controlFont(), ambientFont(this));
    bag.WriteProperty(QStringLiteral("BorderStyle"), int(d->m_borderStyle), int(tamFixedSingle));
    bag.WriteProperty(QStringLiteral("Value"), value(), QVariant());
    bag.WriteProperty(QStringLiteral("Appearance"), int(d->m_appearance), int(tam3D));
    bag.WriteProperty(QStringLiteral("NullText"), d->m_NullText, kDefaultNullText);
    bag.WriteProperty(QStringLiteral("DateFormat"), d->m_DateFormat, QString());
    bag.WriteProperty(QStringLiteral("Alignment"), int(alignment()), int(tamLeft));
    bag.WriteProperty(QStringLiteral("TodayCaption"), todayCaption(), kDefaultToday);
    bag.WriteProperty(QStringLiteral("NoneCaption"), noneCaption(), kDefaultNone);
    bag.WriteProperty(QStringLiteral("AllowNull"), d->m_AllowNull, true);
}

void Calendar::ReadProperties(const datewell::PropertyBag& bag)
{
    // Loading is not a change: the stored values are applied without change notices, except the
    // font's, which goes through its setter so that its name reaches the month view.
    const CalendarPrivate::QuietNotices quiet(d.get());
    const QPointer<Calendar> alive(this);

    d->applyBackColor(bag.ReadProperty(QStringLiteral("BackColor"), Utils::kSysWindow).toUInt());
    d->applyForeColor(bag.ReadProperty(QStringLiteral("ForeColor"), Utils::kSysWindowText).toUInt());
    setEnabled(bag.ReadProperty(QStringLiteral("Enabled"), true).toBool());

    const QVariant storedFont = bag.ReadProperty(QStringLiteral("Font"), ambientFont(this));
    setControlFont(storedFont.canConvert<QFont>() ? storedFont.value<QFont>() : ambientFont(this));
    if (!alive)
        return;

    d->m_borderStyle = tamBorderStyleConstants(storedChoice(bag, QStringLiteral("BorderStyle"), tamFixedSingle, 1));
    // Straight into the field, without showing it; a stored value that is not a date is Null.
    d->m_Value = Utils::ToDateValue(bag.ReadProperty(QStringLiteral("Value")));
    d->m_appearance = tamAppearanceConstants(storedChoice(bag, QStringLiteral("Appearance"), tam3D, 1));
    d->applyFrame();
    d->m_NullText = bag.ReadProperty(QStringLiteral("NullText"), kDefaultNullText).toString();
    d->m_DateFormat = bag.ReadProperty(QStringLiteral("DateFormat"), QString()).toString();
    d->applyAlignment(tamAlignmentConstants(storedChoice(bag, QStringLiteral("Alignment"), tamLeft, 2)));
    d->btnOption[0]->setText(bag.ReadProperty(QStringLiteral("TodayCaption"), kDefaultToday).toString());
    d->btnOption[1]->setText(bag.ReadProperty(QStringLiteral("NoneCaption"), kDefaultNone).toString());
    d->m_AllowNull = bag.ReadProperty(QStringLiteral("AllowNull"), true).toBool();
    d->setWeekdayHeaders();

    // A stored date is shown as it is; the null text or today stand in only for a stored Null.
    if (d->txtDate->text().isEmpty()) {
        if (d->m_Value)
            d->txtDate->setText(d->formatted(*d->m_Value));
        else if (d->m_AllowNull)
            d->txtDate->setText(d->m_NullText);
        else
            d->assignValue(CalendarPrivate::today());
    }
}
