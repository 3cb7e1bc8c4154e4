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

    // True while at least one guard is alive (tests check the pointer came back).
    static bool isActive();
};

} // namespace platform
