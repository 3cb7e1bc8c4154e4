#pragma once

#include <QApplication>
#include <QWidget>

// The visible top-level window of the given type, or null: the dialogs of the program are shown
// modeless and without owner, so a test finds them among the top-level windows.
template <typename Window>
Window* ShownWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}
