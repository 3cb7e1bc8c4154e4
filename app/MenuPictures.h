#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>

// The small pictures of the main window: the twelve menu bitmaps and the three clickable images
// of the bottom panel. They are drawn here rather than shipped, so they scale with the screen.
namespace MenuPictures {

// Names of the pictures that exist: "new", "open", "save", "email", "excel", "word", "delete",
// "cut", "copy", "paste", "help", "about", "submit".
QStringList Names();

// The picture with that name at the given size in pixels; a null pixmap for an unknown name.
QPixmap Picture(const QString& name, int size);

} // namespace MenuPictures
