/*
 * Builds the three patience windows from one base class. The constructor places the animation and
 * the caption from twip positions, centres the window on the primary screen and starts the clip.
 * Each subclass only supplies its name, clip file, caption and Layout. The animation and caption
 * sizes are the same in all three windows; only their positions and the client size differ.
 */
#include "app/ProgressWindow.h"

#include "platform/AnimationControl.h"
#include "platform/NarrowFont.h"
#include "platform/ProgramFolder.h"
#include "platform/Twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace {

// Sizes shared by the three windows, in twips.
constexpr QSize kAnimationSize(4095, 735);
constexpr QSize kCaptionSize(2655, 375);

} // namespace

ProgressWindow::ProgressWindow(const QString& name, const QString& clipFile, const QString& caption,
                               const Layout& layout)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      Animation1(new platform::AnimationControl(this)), Label1(new QLabel(this))
{
    setObjectName(name);
    setAccessibleName(caption);
    // Showing the window does not take focus from the window that is running the operation.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // With CustomizeWindowHint and only WindowTitleHint, the title bar has no close, minimise or
    // maximise buttons, and the title is empty.
    setWindowTitle(QString());

    auto pixels = [this](QPoint twips) { return platform::TwipsToPixels(*this, twips); };
    auto pixelSize = [this](QSize twips) { return platform::TwipsToPixels(*this, twips); };

    // The client size is fixed, so the user cannot resize the window.
    setFixedSize(pixelSize(layout.client));
    Animation1->setObjectName(QStringLiteral("Animation1"));
    Animation1->setGeometry(QRect(pixels(layout.animation), pixelSize(kAnimationSize)));

    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setText(caption);
    Label1->setAccessibleName(caption);
    Label1->setFont(NarrowFont(8));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setWordWrap(true);
    Label1->setGeometry(QRect(pixels(layout.caption), pixelSize(kCaptionSize)));

    // When there is no primary screen, the window keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    Form_Load(clipFile);
}

void ProgressWindow::Form_Load(const QString& clipFile)
{
    platform::ResetAnimation(Animation1);
    platform::OpenAviClip(Animation1, platform::ProgramPath(clipFile));
    Animation1->SetAutoPlay(true);
    // Play is called only when the clip opened and autoplay has not already started it. A clip
    // that failed to open leaves the control idle.
    if (Animation1->IsOpen() && !Animation1->IsPlaying())
        Animation1->Play();
}

frmSplash::frmSplash()
    : ProgressWindow(QStringLiteral("frmSplash"), QStringLiteral("mail.avi"),
                     QStringLiteral("File is being sent, please be patient!"),
                     {QSize(4575, 1515), QPoint(240, 120), QPoint(1080, 1200)})
{
}

frmBuild::frmBuild()
    : ProgressWindow(QStringLiteral("frmBuild"), QStringLiteral("build.avi"),
                     QStringLiteral("Your file is being built, please be patient!"),
                     {QSize(5415, 1755), QPoint(600, 240), QPoint(1320, 1440)})
{
}

frmCopying::frmCopying()
    : ProgressWindow(QStringLiteral("frmCopying"), QStringLiteral("copy.avi"),
                     QStringLiteral("File is being copied, please be patient!"),
                     {QSize(4695, 1515), QPoint(240, 120), QPoint(1080, 1200)})
{
}
