/*
 * Turns Qt key codes and modifiers into the virtual-key codes and Shift mask the control reports
 * to its host. FromQtKey tries each mapping in turn: the keypad table when the keypad modifier is
 * set, then letters, digits and function keys by arithmetic, then the editing table, then the
 * punctuation table. The first non-zero answer wins. The tables are plain lookups that share no
 * state.
 */
#include "datewell/VirtualKeys.h"

#include <QtGlobal>

namespace vk {

namespace {

// Keypad digits count up from this code, so keypad 7 gives 96 + 7 = 103.
constexpr int kNumpad0 = 96;
constexpr int kMultiply = 106;
constexpr int kAdd = 107;
constexpr int kSubtract = 109;
constexpr int kDecimal = 110;
constexpr int kDivide = 111;

// Keys of the numeric keypad, which Qt tells apart only by the keypad modifier.
int keypadKey(int qtKey)
{
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return kNumpad0 + (qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_Asterisk:
        return kMultiply;
    case Qt::Key_Plus:
        return kAdd;
    case Qt::Key_Minus:
        return kSubtract;
    // Period and comma both map to the decimal key, so that key reports one code whichever
    // character it produces.
    case Qt::Key_Period:
    case Qt::Key_Comma:
        return kDecimal;
    case Qt::Key_Slash:
        return kDivide;
    default:
        return 0;
    }
}

// Punctuation, shifted or not, by the US key that carries it; shifted digits by their digit.
int punctuationKey(int qtKey)
{
    // Shifted and unshifted characters share one code because Shift travels separately in
    // ShiftMask. So "*" gives '8' here, while a keypad "*" was already taken as 106.
    switch (qtKey) {
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
        return 186;
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        return 187;
    case Qt::Key_Comma:
    case Qt::Key_Less:
        return 188;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        return 189;
    case Qt::Key_Period:
    case Qt::Key_Greater:
        return 190;
    case Qt::Key_Slash:
    case Qt::Key_Question:
        return 191;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde:
        return 192;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
        return 219;
    case Qt::Key_Backslash:
    case Qt::Key_Bar:
        return 220;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
        return 221;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
        return 222;
    case Qt::Key_Exclam:
        return '1';
    case Qt::Key_At:
        return '2';
    case Qt::Key_NumberSign:
        return '3';
    case Qt::Key_Dollar:
        return '4';
    case Qt::Key_Percent:
        return '5';
    case Qt::Key_AsciiCircum:
        return '6';
    case Qt::Key_Ampersand:
        return '7';
    case Qt::Key_Asterisk:
        return '8';
    case Qt::Key_ParenLeft:
        return '9';
    case Qt::Key_ParenRight:
        return '0';
    default:
        return 0;
    }
}

// Backtab reports as Tab (9), with its Shift carried in the mask. Return and the keypad's Enter
// both give 13.
int editingKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Clear:
        return 12;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Return;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Pause:
        return 19;
    case Qt::Key_CapsLock:
        return 20;
    case Qt::Key_Escape:
        return Escape;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return PageUp;
    case Qt::Key_PageDown:
        return PageDown;
    case Qt::Key_End:
        return End;
    case Qt::Key_Home:
        return Home;
    case Qt::Key_Left:
        return Left;
    case Qt::Key_Up:
        return Up;
    case Qt::Key_Right:
        return Right;
    case Qt::Key_Down:
        return Down;
    case Qt::Key_Print:
        return 44;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Meta:
        return 91;
    case Qt::Key_Menu:
        return 93;
    case Qt::Key_NumLock:
        return 144;
    case Qt::Key_ScrollLock:
        return 145;
    default:
        return 0;
    }
}

} // namespace

int FromQtKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // The keypad check must come first, or keypad 5 would come back as '5' and keypad minus as
    // 189. Keypad keys with no keypad code, such as its arrows, fall through to the ordinary
    // tables.
    if (modifiers & Qt::KeypadModifier) {
        if (const int code = keypadKey(qtKey))
            return code;
    }
    // Qt's codes for A to Z and 0 to 9 equal their upper-case ASCII characters, which are already
    // the virtual-key codes.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;
    // F1 to F24 are consecutive in Qt, so F5 gives 112 + 4 = 116.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    if (const int code = editingKey(qtKey))
        return code;
    return punctuationKey(qtKey);
}

// Meta and keypad modifiers are not reported. Ctrl with Shift gives 2 | 1 = 3.
short ShiftMask(Qt::KeyboardModifiers modifiers)
{
    short mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= ShiftBit;
    if (modifiers & Qt::ControlModifier)
        mask |= CtrlBit;
    if (modifiers & Qt::AltModifier)
        mask |= AltBit;
    return mask;
}

} // namespace vk
