/*
 * Maps colour indexes to RGB values and back for a workbook colour table. A Palette starts as a
 * copy of the built-in 56-slot table; setSlot overwrites single slots, and forColors builds a
 * table in which each requested colour gets its own slot where room allows. colorOf resolves an
 * index to a colour, while indexOf looks for an exact slot first and falls back to the slot with
 * the smallest squared RGB distance.
 */
#include "storage/xls/Palette.h"

#include <QHash>
#include <QSet>
#include <limits>

namespace xls::biff {

namespace {

constexpr std::array<Rgb, Palette::kSlotCount> kDefaultSlots = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, // 8-15
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, // 16-23
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, // 24-31
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF, // 32-39
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99, // 40-47
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, // 48-55
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333, // 56-63
};

// Colours 0-7 are fixed, whatever the palette says.
constexpr std::array<Rgb, 8> kFixedColors = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
};

// Squared Euclidean distance over the red, green and blue bytes: for 0xFF0000 against 0x800000 the
// red difference is 127, giving 16129. The largest possible sum, 3 × 255², fits an int.
int channelDistance(Rgb a, Rgb b)
{
    int sum = 0;
    for (int shift : {16, 8, 0}) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        sum += d * d;
    }
    return sum;
}

} // namespace

Palette::Palette() : m_slots(kDefaultSlots) {}

Palette Palette::forColors(const std::vector<Rgb>& colors)
{
    Palette palette;
    QSet<int> taken;
    std::vector<Rgb> missing;
    QSet<Rgb> seen;
    // Each distinct colour is handled once; a colour already in the default table claims that
    // slot, so the slot is never handed to another colour.
    for (Rgb color : colors) {
        if (seen.contains(color))
            continue;
        seen.insert(color);
        const int icv = palette.exactIndex(color);
        if (icv >= 0)
            taken.insert(icv);
        else
            missing.push_back(color);
    }
    // Redefine slots nobody uses, from the end of the table, which holds the least common colours.
    int next = kFirstSlot + kSlotCount - 1;
    // Slots are handed out from 63 downward, skipping taken ones: with slot 63 taken and three
    // missing colours, they land in 62, 61 and 60. Once slot 8 is passed, the remaining colours
    // get no slot and resolve to their nearest neighbour through indexOf.
    for (Rgb color : missing) {
        while (next >= kFirstSlot && taken.contains(next))
            --next;
        if (next < kFirstSlot)
            break;
        palette.setSlot(next, color);
        taken.insert(next);
        --next;
    }
    return palette;
}

Rgb Palette::colorOf(int icv) const
{
    if (icv >= 0 && icv < kFirstSlot)
        return kFixedColors[size_t(icv)];
    if (icv >= kFirstSlot && icv < kFirstSlot + kSlotCount)
        return m_slots[size_t(icv - kFirstSlot)];
    // Index 0x41 is white; every other index outside 0-63 falls through to black.
    if (icv == kSystemBackground)
        return 0xFFFFFF;
    // System foreground, automatic font colour and the chart/tooltip system colours: window text.
    return 0x000000;
}

int Palette::indexOf(Rgb color) const
{
    const int icv = exactIndex(color);
    return icv >= 0 ? icv : nearestIndex(color);
}

bool Palette::isDefault() const
{
    return m_slots == kDefaultSlots;
}

// Indexes outside 8-63 are ignored, and the top byte of the colour is masked off.
void Palette::setSlot(int icv, Rgb color)
{
    if (icv >= kFirstSlot && icv < kFirstSlot + kSlotCount)
        m_slots[size_t(icv - kFirstSlot)] = color & 0xFFFFFF;
}

int Palette::exactIndex(Rgb color) const
{
    // The scan stops at the first match, so a colour held by several slots resolves to the lowest
    // of them.
    for (int i = 0; i < kSlotCount; ++i) {
        if (m_slots[size_t(i)] == color)
            return kFirstSlot + i;
    }
    return -1;
}

int Palette::nearestIndex(Rgb color) const
{
    int best = kFirstSlot;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < kSlotCount; ++i) {
        const int d = channelDistance(m_slots[size_t(i)], color);
        // Strict less-than keeps the earlier slot on ties, and an exact match yields distance 0.
        if (d < bestDistance) {
            bestDistance = d;
            best = kFirstSlot + i;
        }
    }
    return best;
}

} // namespace xls::biff
