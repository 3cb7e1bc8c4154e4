#pragma once

// How many objects the library has handed out are alive; the library may be unloaded only when
// none is.
namespace datewell::LiveControls {
void created();
void destroyed();
int count();
} // namespace datewell::LiveControls
