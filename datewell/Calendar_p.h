#pragma once

#include "datewell/Calendar.h"

#include <QDateTime>
#include <QPointer>
#include <array>
#include <optional>

class QInputMethodEvent;
class QLabel;
class QMouseEvent;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;
class pMonthSelector;

// The state and parts of one Calendar. Value model and properties live in Calendar.cpp, the month
// view in CalendarPopup.cpp, keyboard and mouse in CalendarInput.cpp, the property store in
// CalendarPersistence.cpp.
class CalendarPrivate
{
public:
    explicit CalendarPrivate(Calendar* owner);

    void buildControl();
    void buildPopup();
    void layoutControl();
    void applyFrame();
    void setWeekdayHeaders();

    // Raises one of the control's events. A host may delete the control in its handler (closing
    // its form on a choice); then this returns false and the caller must not touch the control.
    template <typename Raise>
    bool raise(Raise&& raiseEvent)
    {
        const QPointer<Calendar> alive(q);
        raiseEvent();
        return !alive.isNull();
    }

    // Property changes that the control itself causes (loading, its own setters) raise no change
    // notice from the font and enabled-state events while one of these is alive.
    class QuietNotices
    {
    public:
        explicit QuietNotices(CalendarPrivate* d) : m_d(d) { ++m_d->m_quietNotices; }
        ~QuietNotices() { --m_d->m_quietNotices; }
        QuietNotices(const QuietNotices&) = delete;
        QuietNotices& operator=(const QuietNotices&) = delete;

    private:
        CalendarPrivate* m_d;
    };

    // Applying stored or set properties without change notices.
    void applyBackColor(uint color);
    void applyForeColor(uint color);
    void applyAlignment(Calendar::tamAlignmentConstants alignment);
    // The typeface of the control's font reaches the month view; its parts keep their sizes.
    void applyFontToParts();
    // The control's font or enabled state changed, by a property or by QWidget's own functions.
    void fontChanged();
    void enabledChanged();

    // Value model. Dates are date values (Utils::MakeDateValue), independent of the time zone.
    // The setter's steps for a value already converted; nullopt is Null. False when a handler of
    // the events it raises deleted the control.
    bool assignValue(const std::optional<QDateTime>& value);
    // Sets the value to a date unless that would leave the automation date range.
    bool moveValueTo(const QDateTime& value);
    // Today as a date value.
    static QDateTime today();
    // Value setter for the control's own paths (keyboard, mouse, focus loss): a value the setter
    // refuses is left alone instead of escaping into the event loop.
    void setValueQuietly(const QVariant& value);
    QString formatted(const QDateTime& value) const;
    void focusLeft();
    // Text committed by an input method is typing, like keys.
    void inputMethodCommitted(const QInputMethodEvent* event);

    // Month view.
    void ShowPopup();
    void HidePopup();
    void FillMonth(int month, int year);
    void moveMonth(int step);
    void placePopup();
    void statusTick();
    void dayCellPressed(int index);
    // A press outside the open month view closes it and is handed on to what lies under the
    // pointer: another field, the text box, or the drop button, where it only closes the view.
    void pressOutsidePopup(const QMouseEvent* event);

    // Keyboard: returns true when the key was used by the month view.
    bool handleKeyDown(int keyCode, int shift);
    // Raises MouseDown, MouseMove or MouseUp for a mouse event on one of the control's parts.
    // Returns false when a handler deleted the control.
    bool raiseMouse(const QMouseEvent* event, QWidget* source);
    // The events of the drop button, the text box and the day cells.
    bool dropButtonEvent(const QMouseEvent* event, bool& consumed);
    bool textBoxEvent(const QMouseEvent* event);

    QMetaObject::Connection focusWatch;

    Calendar* q;

    QLineEdit* txtDate = nullptr;
    QToolButton* btnPopup = nullptr;
    QWidget* picPopup = nullptr;
    std::array<QLabel*, 2> lblMoveMonth{};
    pMonthSelector* MthSelect = nullptr;
    std::array<QLabel*, 7> lblHeader{};
    std::array<QLabel*, 42> lblDate{};
    std::array<QPushButton*, 2> btnOption{};
    QTimer* TimStatus = nullptr;

    std::optional<QDateTime> m_Value;
    QString m_NullText = QStringLiteral("None");
    QString m_DateFormat;
    bool m_AllowNull = true;
    std::optional<QDateTime> m_SavedValue;
    bool m_PopupOpen = false;
    bool m_TextEdited = false;
    // The time stamp of the press on the drop button that closed the open month view.
    std::optional<quint64> m_closingPress;

    int m_quietNotices = 0;
    // The control's own Enabled as last announced.
    bool m_enabled = true;

    uint m_backColor;
    uint m_foreColor;
    Calendar::tamBorderStyleConstants m_borderStyle = Calendar::tamFixedSingle;
    Calendar::tamAppearanceConstants m_appearance = Calendar::tam3D;
};
