#pragma once

namespace platform {

// Shows the hourglass pointer for as long as the guard lives; the default pointer comes back
// on every way out of the scope, exceptions included. Guards nest.
class BusyCursor
{
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    // True while the hourglass (or any other override pointer) is shown: tests check it came back.
    static bool isActive();
};

} // namespace platform
