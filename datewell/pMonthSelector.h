#pragma once

#include "datewell/Export.h"

#include <QWidget>
#include <array>

class QLabel;
class QTimer;

// The month caption of the month view ("March 2024"). Pressing a mouse button on it opens a
// floating list of seven months centred on the caption; the list captures the pointer, dragging
// picks a month, holding it above or below the list scrolls, and releasing chooses. Setting either
// property refreshes the caption and raises Change, even when the value is unchanged.
//
// Parts, by objectName: lblMain; the list window picPopup with lblMonth0..6; the timer timMove.
class DATEWELL_EXPORT pMonthSelector : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(short CurrentMonth READ currentMonth WRITE setCurrentMonth NOTIFY Change)
    Q_PROPERTY(short CurrentYear READ currentYear WRITE setCurrentYear NOTIFY Change)
    Q_PROPERTY(QString Fontname READ fontname WRITE setFontname)

public:
    explicit pMonthSelector(QWidget* parent = nullptr);
    ~pMonthSelector() override;

    short currentMonth() const { return m_currentMonth; }
    // 1 to 12, otherwise datewell::AutomationError 0x80040001 "Invalid Month" and nothing changes.
    void setCurrentMonth(short month);
    short currentYear() const { return m_currentYear; }
    // 1 to 9999, otherwise datewell::AutomationError 0x80040002 "Invalid Year" and nothing changes.
    void setCurrentYear(short year);
    QString fontname() const;
    void setFontname(const QString& family);

    // The locale's full stand-alone month name, a space and the year without leading zeros.
    static QString MonthText(int month, int year);

    bool isListOpen() const;
    // The month texts ("3,2024") of the seven list rows, top to bottom; empty for rows beyond the
    // range of years.
    QStringList listMonthTexts() const;
    int highlightedRow() const;

    QSize sizeHint() const override;

signals:
    void Change();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void RefreshCaption();
    void ShowMonthList();
    void FillMonthList();
    void SelectMonthAndHide();
    void listMouseMove(double yTwips);
    void scrollTick();
    void colourRows();

    QLabel* lblMain;
    QWidget* picPopup;
    std::array<QLabel*, 7> lblMonth{};
    QTimer* timMove;

    short m_currentMonth = 1;
    short m_currentYear = 1;
    short m_listMonth = 1;
    short m_listYear = 1;
    bool m_scrollForward = false;
    // Row to highlight; -1 for none. Rows keep it between uses of the list.
    int m_highlighted = -1;
};
