#pragma once

#include "datewell/Export.h"

#include <QFrame>
#include <QVariant>
#include <memory>

namespace datewell {
class PropertyBag;
}

class CalendarPrivate;

// The date picker: a text box showing a date (or the null text) with a drop button that opens a
// month view. Its value is Null or a date that may carry a time of day; every change of the value
// goes through the Value setter. Hosts drive it through its properties by name and listen to its
// events (the signals named like them); PropertyChanged carries the name of each changed property
// for the host's property browser and document state.
//
// Parts, by objectName: txtDate, btnPopup; the pop-up panel picPopup with lblMoveMonth0/1,
// MthSelect, lblHeader0..6, lblDate0..41 and btnOption0 (Today) / btnOption1 (None).
class DATEWELL_EXPORT Calendar : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(uint BackColor READ backColor WRITE setBackColor NOTIFY BackColorChanged)
    Q_PROPERTY(uint ForeColor READ foreColor WRITE setForeColor NOTIFY ForeColorChanged)
    Q_PROPERTY(bool Enabled READ controlEnabled WRITE setControlEnabled NOTIFY EnabledChanged)
    Q_PROPERTY(QFont Font READ controlFont WRITE setControlFont NOTIFY FontChanged)
    Q_PROPERTY(tamBorderStyleConstants BorderStyle READ borderStyle WRITE setBorderStyle NOTIFY BorderStyleChanged)
    Q_PROPERTY(QVariant Value READ value WRITE setValue NOTIFY ValueChanged DESIGNABLE false)
    Q_PROPERTY(tamAppearanceConstants Appearance READ appearance WRITE setAppearance NOTIFY AppearanceChanged)
    Q_PROPERTY(QString NullText READ nullText WRITE setNullText NOTIFY NullTextChanged)
    Q_PROPERTY(QString DateFormat READ dateFormat WRITE setDateFormat NOTIFY DateFormatChanged)
    Q_PROPERTY(tamAlignmentConstants Alignment READ alignment WRITE setAlignment NOTIFY AlignmentChanged)
    Q_PROPERTY(QString TodayCaption READ todayCaption WRITE setTodayCaption NOTIFY TodayCaptionChanged)
    Q_PROPERTY(QString NoneCaption READ noneCaption WRITE setNoneCaption NOTIFY NoneCaptionChanged)
    Q_PROPERTY(bool AllowNull READ allowNull WRITE setAllowNull NOTIFY AllowNullChanged)

public:
    // A fixed underlying type: a host may hand over any number, and the setter refuses it.
    enum tamBorderStyleConstants : int
    {
        tamNone = 0,
        tamFixedSingle = 1,
    };
    Q_ENUM(tamBorderStyleConstants)

    enum tamAppearanceConstants : int
    {
        tamFlat = 0,
        tam3D = 1,
    };
    Q_ENUM(tamAppearanceConstants)

    enum tamAlignmentConstants : int
    {
        tamLeft = 0,
        tamRight = 1,
        tamCenter = 2,
    };
    Q_ENUM(tamAlignmentConstants)

    explicit Calendar(QWidget* parent = nullptr);
    ~Calendar() override;

    // Container services: a control placed new in a host, or loaded from and saved to the host's
    // property store.
    void InitProperties();
    void ReadProperties(const datewell::PropertyBag& bag);
    void WriteProperties(datewell::PropertyBag& bag) const;

    // Null (an invalid QVariant); a QDate for a date without a time of day, whatever the time zone
    // (even on a day whose local midnight does not exist); a QDateTime for a date with a time of
    // day, whose date() and time() read as they were set (Utils::ToHostValue).
    QVariant value() const;
    // Accepts Null, a QDate, a QDateTime (its date and time as they read), a number (an automation
    // date) or text that parses as a date in the user's locale; anything else throws
    // datewell::AutomationError 13 and changes nothing.
    void setValue(const QVariant& value);

    uint backColor() const;
    void setBackColor(uint color);
    uint foreColor() const;
    void setForeColor(uint color);
    bool controlEnabled() const;
    void setControlEnabled(bool enabled);
    QFont controlFont() const;
    void setControlFont(const QFont& font);
    tamBorderStyleConstants borderStyle() const;
    void setBorderStyle(tamBorderStyleConstants style);
    tamAppearanceConstants appearance() const;
    void setAppearance(tamAppearanceConstants appearance);
    QString nullText() const;
    void setNullText(const QString& text);
    QString dateFormat() const;
    void setDateFormat(const QString& format);
    tamAlignmentConstants alignment() const;
    void setAlignment(tamAlignmentConstants alignment);
    QString todayCaption() const;
    void setTodayCaption(const QString& caption);
    QString noneCaption() const;
    void setNoneCaption(const QString& caption);
    bool allowNull() const;
    void setAllowNull(bool allow);

    // Shows the About window modally; errors while doing so are ignored.
    Q_INVOKABLE void ShowAbout();

    bool isPopupOpen() const;

    QSize sizeHint() const override;

signals:
    void PropertyChanged(const QString& name);

    void BackColorChanged();
    void ForeColorChanged();
    void EnabledChanged();
    void FontChanged();
    void BorderStyleChanged();
    void ValueChanged();
    void AppearanceChanged();
    void NullTextChanged();
    void DateFormatChanged();
    void AlignmentChanged();
    void TodayCaptionChanged();
    void NoneCaptionChanged();
    void AllowNullChanged();

    // The control's events. Area: 0 drop button, 1 text box, 2 day cell. Key codes are the
    // virtual-key codes (Escape 27, Enter 13, F4 115, arrows 37 to 40, "-" 189, "." 190, "/" 191,
    // keypad digits 96 to 105; the full map is in VirtualKeys.h); Shift is 1 Shift, 2 Ctrl, 4 Alt;
    // Button is 1 left, 2 right, 4 middle, 0 for a move without a button; X and Y are in twips.
    // A handler may delete the control, except one of Change, which the text box raises from the
    // middle of its own editing: delete the control later (deleteLater) from there.
    void AfterUpdate();
    void Change();
    void Click(short Area);
    void DblClick();
    void KeyDown(short KeyCode, short Shift);
    void KeyPress(short KeyAscii);
    void KeyUp(short KeyCode, short Shift);
    void MouseDown(short Button, short Shift, float X, float Y);
    void MouseMove(short Button, short Shift, float X, float Y);
    void MouseUp(short Button, short Shift, float X, float Y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    friend class CalendarPrivate;
    const std::unique_ptr<CalendarPrivate> d;
};
