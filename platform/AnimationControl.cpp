/*
 * Plays a clip read by ReadAviFile, driven by a QTimer. Each timeout moves the frame index round
 * the clip, counts the step, repaints and emits FrameAdvanced. Open first closes the current clip,
 * so a failed open leaves the control empty with the reader's error. Hiding stops a running timer
 * and marks it, so showing resumes at the same frame.
 */
#include "platform/AnimationControl.h"

#include <QPainter>

namespace platform {
namespace {

// Clips that give no frame time are played at ten frames a second.
constexpr int kDefaultIntervalMs = 100;

} // namespace

AnimationControl::AnimationControl(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(tr("Animation"));
    connect(&m_timer, &QTimer::timeout, this, &AnimationControl::advance);
}

void AnimationControl::SetAutoPlay(bool autoPlay)
{
    m_autoPlay = autoPlay;
}

bool AnimationControl::Open(const QString& path)
{
    Close();
    AviClip clip;
    if (!ReadAviFile(path, &clip, &m_lastError)) {
        update();
        return false;
    }
    m_clip = clip;
    const quint32 milliseconds = m_clip.microSecPerFrame / 1000;
    // Microseconds become whole milliseconds. For example, 66667 µs gives 66 ms. A value under
    // 1000 µs yields 0 and falls back to 100 ms, and long frame times are capped at one minute.
    m_timer.setInterval(milliseconds == 0 ? kDefaultIntervalMs : int(qMin<quint32>(milliseconds, 60000)));
    update();
    if (m_autoPlay)
        Play();
    return true;
}

void AnimationControl::Close()
{
    Stop();
    m_clip = AviClip();
    m_lastError.clear();
    m_current = 0;
    m_advanced = 0;
    update();
}

void AnimationControl::Play()
{
    // A one-frame clip never starts the timer and stays a still image.
    if (IsOpen() && m_clip.frames.size() > 1)
        m_timer.start();
}

void AnimationControl::Stop()
{
    m_timer.stop();
    // Clearing the mark keeps an explicit Stop while hidden from being undone when the control
    // shows again.
    m_pausedWhileHidden = false;
}

void AnimationControl::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_timer.isActive()) {
        m_timer.stop();
        m_pausedWhileHidden = true;
    }
}

void AnimationControl::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_pausedWhileHidden) {
        m_pausedWhileHidden = false;
        Play();
    }
}

QImage AnimationControl::CurrentImage() const
{
    return IsOpen() ? m_clip.frames.at(m_current) : QImage();
}

QSize AnimationControl::sizeHint() const
{
    return IsOpen() ? QSize(m_clip.width, m_clip.height) : QSize(32, 32);
}

void AnimationControl::advance()
{
    if (!IsOpen())
        return;
    // With three frames the index runs 0, 1, 2, 0.
    m_current = (m_current + 1) % int(m_clip.frames.size());
    ++m_advanced;
    update();
    emit FrameAdvanced(m_current);
}

void AnimationControl::paintEvent(QPaintEvent*)
{
    if (!IsOpen())
        return;
    QPainter painter(this);
    const QImage& frame = m_clip.frames.at(m_current);
    // A frame larger than the control gets negative offsets and is cropped evenly on both sides.
    const QPoint topLeft((width() - frame.width()) / 2, (height() - frame.height()) / 2);
    painter.drawImage(topLeft, frame);
}

bool OpenAviClip(AnimationControl* control, const QString& path)
{
    return control->Open(path);
}

void ResetAnimation(AnimationControl* control)
{
    // The control ends empty with auto-play on, whatever the setting was before.
    control->SetAutoPlay(false);
    control->Close();
    control->SetAutoPlay(true);
}

} // namespace platform
