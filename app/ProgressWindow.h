#pragma once

#include <QWidget>

class QLabel;
namespace platform {
class AnimationControl;
}

// A small window that plays a looping clip above a caption asking the user to be patient while a
// long operation runs. It has no title text, no buttons and takes no input; the operation shows it
// and closes it. A clip that cannot be read leaves the animation area empty.
class ProgressWindow : public QWidget
{
    Q_OBJECT
public:
    // Where the parts sit, in twips: the client size, the animation's and the caption's top-left.
    struct Layout
    {
        QSize client;
        QPoint animation;
        QPoint caption;
    };

    platform::AnimationControl* const Animation1;
    QLabel* const Label1;

protected:
    ProgressWindow(const QString& name, const QString& clipFile, const QString& caption, const Layout& layout);

private:
    void Form_Load(const QString& clipFile);
};

// "File is being sent, please be patient!" with mail.avi, while a message is sent.
class frmSplash : public ProgressWindow
{
    Q_OBJECT
public:
    frmSplash();
};

// "Your file is being built, please be patient!" with build.avi, around View Excel and View Word.
class frmBuild : public ProgressWindow
{
    Q_OBJECT
public:
    frmBuild();
};

// "File is being copied, please be patient!" with copy.avi, while files are copied.
class frmCopying : public ProgressWindow
{
    Q_OBJECT
public:
    frmCopying();
};
