#pragma once

#include <QWidget>

class QGroupBox;
class QLabel;

// The About box: the program's build and date and a few notes on what it needs. It has no button;
// the window's close box (or Escape) closes it.
class frmAbout : public QWidget
{
    Q_OBJECT
public:
    frmAbout();

    QGroupBox* const Frame1;
    QLabel* const lblBuild;
    QLabel* const lblDate;
    QLabel* const lblNotes;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
