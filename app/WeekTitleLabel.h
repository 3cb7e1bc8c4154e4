#pragma once

#include <QLabel>

// The label that names the open week ("None" when no week is open). Assistive technology reads it
// as "Viewing Week: <week>": its text is what a screen reader user needs, and the name follows
// every change of the text.
class WeekTitleLabel : public QLabel
{
    Q_OBJECT
public:
    explicit WeekTitleLabel(QWidget* parent = nullptr);

    // The name assistive technology reads for a label showing this text.
    static QString AccessibleName(const QString& text);
};
