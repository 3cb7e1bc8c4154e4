/*
 * Atomic count of live objects: created raises it, destroyed lowers it, count reads it.
 */
#include "datewell/LiveControls.h"

#include <atomic>

namespace datewell::LiveControls {

namespace {
std::atomic<int> g_live{0};
}

void created()
{
    ++g_live;
}

void destroyed()
{
    --g_live;
}

int count()
{
    return g_live;
}

} // namespace datewell::LiveControls
