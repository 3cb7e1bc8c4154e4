#pragma once

#include "datewell/Calendar.h"

#include <QDateTime>
#include <array>
#include <optional>

class QLabel;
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

    // Value model.
    // The setter's steps for a value already converted; nullopt is Null.
    void assignValue(const std::optional<QDateTime>& value);
    // Sets the value to a date unless that would leave the automation date range.
    void moveValueTo(const QDateTime& value);
    // Value setter for the control's own paths (keyboard, mouse, focus loss): a value the setter
    // refuses is left alone instead of escaping into the event loop.
    void setValueQuietly(const QVariant& value);
    QString formatted(const QDateTime& value) const;
    void focusLeft();

    // Month view.
    void ShowPopup();
    void HidePopup();
    void FillMonth(int month, int year);
    void moveMonth(int step);
    void placePopup();
    void statusTick();
    void dayCellPressed(int index);

    // Keyboard: returns true when the key was used by the month view.
    bool handleKeyDown(int keyCode, int shift);
    // Raises MouseDown, MouseMove or MouseUp for a mouse event on one of the control's parts.
    void raiseMouse(QEvent* event, QWidget* source);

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

    uint m_backColor;
    uint m_foreColor;
    Calendar::tamBorderStyleConstants m_borderStyle = Calendar::tamFixedSingle;
    Calendar::tamAppearanceConstants m_appearance = Calendar::tam3D;
};

// Virtual-key codes of the keys the month view uses, and the Shift mask bits.
namespace vk {
constexpr int Return = 13;
constexpr int Escape = 27;
constexpr int PageUp = 33;
constexpr int PageDown = 34;
constexpr int End = 35;
constexpr int Home = 36;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
constexpr int F4 = 115;
constexpr int ShiftMask = 1;
constexpr int CtrlMask = 2;
constexpr int AltMask = 4;
} // namespace vk
