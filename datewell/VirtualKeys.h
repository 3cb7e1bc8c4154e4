#pragma once

#include <Qt>

// The control reports keys to its host as virtual-key codes: letters and digits as their upper-case
// character, F1 to F24 as 112 to 135, the numeric keypad's digits as 96 to 105 and its operators
// as 106 to 111, punctuation by the key that carries it on a US keyboard (";" 186, "=" 187,
// "," 188, "-" 189, "." 190, "/" 191, "`" 192, "[" 219, "\" 220, "]" 221, "'" 222), and the
// editing and navigation keys by their own codes (Enter 13, Escape 27, Page Up 33 to Down 40).
// Keys without a code give 0.
namespace vk {

int FromQtKey(int qtKey, Qt::KeyboardModifiers modifiers);

// The Shift argument of the key and mouse events: 1 Shift, 2 Ctrl, 4 Alt.
short ShiftMask(Qt::KeyboardModifiers modifiers);

constexpr int Return = 13;
constexpr int Escape = 27;
constexpr int PageUp = 33;
constexpr int PageDown = 34;
constexpr int End = 35;
constexpr int Home = 36;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
constexpr int F4 = 115;
constexpr int ShiftBit = 1;
constexpr int CtrlBit = 2;
constexpr int AltBit = 4;

} // namespace vk
