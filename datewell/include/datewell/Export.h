#pragma once

// The library is built with hidden symbols; what hosts, the designer plugin and the tests use
// directly is marked here.
#define DATEWELL_EXPORT __attribute__((visibility("default")))
