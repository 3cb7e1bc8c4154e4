/*
 * Builds the General page in twips and ties it to the selected control by property name. Any user
 * edit to a field marks the page changed. SelectionChanged loads the first control's values and
 * clears the mark. ApplyChanges writes the values back one property at a time and clears the mark
 * only if every write succeeds. Each page also reports its creation and destruction to
 * datewell::LiveControls.
 */
#include "datewell/prpCalendar.h"

#include "datewell/AutomationError.h"
#include "datewell/LiveControls.h"
#include "datewell/Utils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int kPageWidthTwips = 5805;
constexpr int kPageHeightTwips = 2190;

} // namespace

prpCalendar::prpCalendar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("prpCalendar"));
    setWindowTitle(QStringLiteral("General"));
    // px and py turn twips into pixels for this page's screen; every position below is in twips.
    const auto px = [this](int twips) { return Utils::TwipsToPixelsX(this, twips); };
    const auto py = [this](int twips) { return Utils::TwipsToPixelsY(this, twips); };
    const auto place = [&](QWidget* widget, int left, int top, int width, int height) {
        widget->setGeometry(px(left), py(top), px(width), py(height));
    };
    setFixedSize(px(kPageWidthTwips), py(kPageHeightTwips));

    // The label is made in the field's group box, and as its buddy the & key in the caption
    // focuses the field. The accessible name drops the & and the colon, so "F&ormat:" becomes
    // "Format".
    const auto labelFor = [&](QWidget* field, const QString& caption, int left, int top, int width) {
        auto* label = new QLabel(caption, field->parentWidget());
        label->setBuddy(field);
        place(label, left, top, width, 285);
        field->setAccessibleName(QString(caption).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
        return label;
    };
    const auto combo = [&](const char* name, QWidget* frame, const QStringList& items) {
        auto* box = new QComboBox(frame);
        box->setObjectName(QLatin1String(name));
        box->addItems(items);
        // activated fires only when the user makes a choice, not for setCurrentIndex, so loading a
        // control's values does not mark the page changed.
        connect(box, &QComboBox::activated, this, [this] { setChanged(true); });
        return box;
    };
    const auto textBox = [&](const char* name, QWidget* frame) {
        auto* box = new QLineEdit(frame);
        box->setObjectName(QLatin1String(name));
        // textChanged also fires for setText, which is why SelectionChanged clears the changed
        // state at its end.
        connect(box, &QLineEdit::textChanged, this, [this] { setChanged(true); });
        return box;
    };

    Frame2 = new QGroupBox(QStringLiteral("Appearance"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    place(Frame2, 120, 120, 3135, 1815);
    txtDateFormat = textBox("txtDateFormat", Frame2);
    place(txtDateFormat, 1080, 240, 1935, 285);
    labelFor(txtDateFormat, QStringLiteral("F&ormat:"), 120, 240, 960);
    cmbAlignment = combo("cmbAlignment", Frame2,
                         {QStringLiteral("0 - tamLeft"), QStringLiteral("1 - tamRight"), QStringLiteral("2 - tamCenter")});
    place(cmbAlignment, 1080, 575, 1935, 315);
    labelFor(cmbAlignment, QStringLiteral("A&lignment:"), 120, 575, 960)->setObjectName(QStringLiteral("lblAlignment"));
    cmbAppearance = combo("cmbAppearance", Frame2, {QStringLiteral("0 - tamFlat"), QStringLiteral("1 - tam3D")});
    place(cmbAppearance, 1080, 935, 1935, 315);
    labelFor(cmbAppearance, QStringLiteral("A&ppearance:"), 120, 935, 960);
    cmbBorderStyle = combo("cmbBorderStyle", Frame2, {QStringLiteral("0 - tamNone"), QStringLiteral("1 - tamFixedSingle")});
    place(cmbBorderStyle, 1080, 1325, 1935, 315);
    labelFor(cmbBorderStyle, QStringLiteral("&Border Style:"), 120, 1325, 960);

    Frame1 = new QGroupBox(QStringLiteral("Localization"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    place(Frame1, 3360, 120, 2295, 1250);
    txtToday = textBox("txtToday", Frame1);
    place(txtToday, 1200, 240, 975, 285);
    labelFor(txtToday, QStringLiteral("'&Today' button:"), 120, 240, 1080);
    txtNone = textBox("txtNone", Frame1);
    place(txtNone, 1200, 560, 975, 285);
    labelFor(txtNone, QStringLiteral("'&None' button:"), 120, 560, 1080);
    txtNullText = textBox("txtNullText", Frame1);
    place(txtNullText, 1200, 880, 975, 285);
    labelFor(txtNullText, QStringLiteral("N&ull Text:"), 120, 880, 1080);

    chkNull = new QCheckBox(QStringLiteral("Allow Null &Values"), this);
    chkNull->setObjectName(QStringLiteral("chkNull"));
    place(chkNull, 3360, 1440, 1695, 255);
    chkEnabled = new QCheckBox(QStringLiteral("&Enabled"), this);
    chkEnabled->setObjectName(QStringLiteral("chkEnabled"));
    place(chkEnabled, 3360, 1680, 1300, 285);
    for (QCheckBox* box : {chkNull, chkEnabled})
        connect(box, &QCheckBox::clicked, this, [this] { setChanged(true); });

    // Tab goes through the Appearance group first, then the Localization group, then the two check
    // boxes.
    setTabOrder(txtDateFormat, cmbAlignment);
    setTabOrder(cmbAlignment, cmbAppearance);
    setTabOrder(cmbAppearance, cmbBorderStyle);
    setTabOrder(cmbBorderStyle, txtToday);
    setTabOrder(txtToday, txtNone);
    setTabOrder(txtNone, txtNullText);
    setTabOrder(txtNullText, chkNull);
    setTabOrder(chkNull, chkEnabled);

    // Paired with the call in the destructor, so each page is counted once for as long as it
    // exists.
    datewell::LiveControls::created();
}

prpCalendar::~prpCalendar()
{
    datewell::LiveControls::destroyed();
}

void prpCalendar::SelectionChanged(const QList<QObject*>& selectedControls)
{
    // A QPointer entry becomes null if its control is deleted, which the guards here and in
    // ApplyChanges check. Only the first entry is ever used.
    m_selected.clear();
    for (QObject* control : selectedControls)
        m_selected.append(control);
    // With no usable first control, the fields keep what they showed and the changed state is left
    // alone.
    if (m_selected.isEmpty() || !m_selected.first())
        return;
    const QObject* control = m_selected.first();

    txtDateFormat->setText(control->property("DateFormat").toString());
    txtNullText->setText(control->property("NullText").toString());
    chkEnabled->setChecked(control->property("Enabled").toBool());
    chkNull->setChecked(control->property("AllowNull").toBool());
    cmbAppearance->setCurrentIndex(control->property("Appearance").toInt());
    cmbBorderStyle->setCurrentIndex(control->property("BorderStyle").toInt());
    cmbAlignment->setCurrentIndex(control->property("Alignment").toInt());
    txtToday->setText(control->property("TodayCaption").toString());
    txtNone->setText(control->property("NoneCaption").toString());
    // Showing the control's values is not an edit.
    setChanged(false);
}

void prpCalendar::ApplyChanges()
{
    if (m_selected.isEmpty() || !m_selected.first())
        return;
    writeProperty("DateFormat", txtDateFormat->text());
    writeProperty("NullText", txtNullText->text());
    writeProperty("Enabled", chkEnabled->isChecked());
    writeProperty("AllowNull", chkNull->isChecked());
    writeProperty("Appearance", cmbAppearance->currentIndex());
    writeProperty("BorderStyle", cmbBorderStyle->currentIndex());
    writeProperty("Alignment", cmbAlignment->currentIndex());
    writeProperty("TodayCaption", txtToday->text());
    writeProperty("NoneCaption", txtNone->text());
    setChanged(false);
}

void prpCalendar::setChanged(bool changed)
{
    // The signal fires only when the state flips, so a run of edits raises it once.
    if (m_changed == changed)
        return;
    m_changed = changed;
    emit ChangedStateChanged(changed);
}

// QObject::setProperty returns false for a name that is not a declared property (it adds a dynamic
// property instead) or for a value it cannot convert. The caller must already have checked that
// the first selected control is not null.
void prpCalendar::writeProperty(const char* name, const QVariant& value)
{
    // The control's setter throws for a value it refuses; a value that cannot even be handed to
    // it (a property the object lacks, a type it cannot take) is refused the same way.
    if (!m_selected.first()->setProperty(name, value))
        throw datewell::AutomationError(datewell::kErrInvalidPropertyValue, QStringLiteral("tamcal"),
                                        QStringLiteral("Invalid property value"));
}
