#pragma once

#include "platform/AviReader.h"

#include <QTimer>
#include <QWidget>

namespace platform {

// Plays an AVI clip (see AviReader.h) in a loop, one frame every dwMicroSecPerFrame, drawn in the
// middle of the control. With AutoPlay on, a clip starts playing as soon as it is opened. A clip
// that cannot be opened leaves the control empty and its error in LastError().
class AnimationControl : public QWidget
{
    Q_OBJECT
public:
    explicit AnimationControl(QWidget* parent = nullptr);

    bool AutoPlay() const { return m_autoPlay; }
    void SetAutoPlay(bool autoPlay);

    // Opens the clip at path in place of the current one. False when it cannot be read.
    bool Open(const QString& path);
    // Stops and forgets the clip; the control goes empty.
    void Close();
    void Play();
    void Stop();

    bool IsOpen() const { return !m_clip.frames.isEmpty(); }
    bool IsPlaying() const { return m_timer.isActive(); }
    QString LastError() const { return m_lastError; }
    int FrameCount() const { return int(m_clip.frames.size()); }
    // The frame on show (0-based), and how many times the control has moved on to a next frame
    // since the clip was opened.
    int CurrentFrame() const { return m_current; }
    int FramesAdvanced() const { return m_advanced; }
    QImage CurrentImage() const;
    // Milliseconds between frames while playing.
    int Interval() const { return m_timer.interval(); }

    QSize sizeHint() const override;

signals:
    void FrameAdvanced(int frame);

protected:
    void paintEvent(QPaintEvent* event) override;
    // A hidden control does not play; it goes on where it was when it shows again.
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void advance();

    AviClip m_clip;
    QTimer m_timer;
    QString m_lastError;
    bool m_autoPlay = false;
    bool m_pausedWhileHidden = false;
    int m_current = 0;
    int m_advanced = 0;
};

// The animation helpers the windows call: open a clip by path on a control, and reset a control
// (auto-play off, close the clip, auto-play on).
bool OpenAviClip(AnimationControl* control, const QString& path);
void ResetAnimation(AnimationControl* control);

} // namespace platform
