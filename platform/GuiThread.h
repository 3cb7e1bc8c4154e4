#pragma once

#include <functional>

namespace platform {

// True on the thread that owns the windows (the application's thread), and when there is no
// application at all.
bool OnGuiThread();

// Runs the action on the thread that owns the windows and returns when it is done: at once when
// called there, otherwise through that thread's event loop. Work that runs on a thread of its own
// uses this for anything that touches a window.
void RunOnGuiThread(const std::function<void()>& action);

// Runs the work on a thread of its own while this thread's event loop goes on (windows repaint,
// animations play, timers fire) and returns when the work is done.
void RunWhileEventsRun(const std::function<void()>& work);

} // namespace platform
