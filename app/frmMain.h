#pragma once

#include <QMainWindow>

// The program's main window: the week grid, the bottom panel and the menus.
class frmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
};
