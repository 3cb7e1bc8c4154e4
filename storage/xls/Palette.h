#pragma once

#include "storage/xls/Workbook.h"

#include <array>
#include <vector>

namespace xls::biff {

// The colour table of a workbook: the fixed colours 0-7, the 56 slots 8-63 (the built-in palette
// unless a PALETTE record replaces them) and the system colours the writers use.
class Palette
{
public:
    static constexpr int kFirstSlot = 8;
    static constexpr int kSlotCount = 56;
    static constexpr int kSystemForeground = 0x40;
    static constexpr int kSystemBackground = 0x41;
    static constexpr int kAutomaticFont = 0x7FFF;

    Palette();

    // A default palette in which slots are redefined so that every given colour has a slot of its
    // own; when there are more colours than slots, the rest map to their nearest neighbour.
    static Palette forColors(const std::vector<Rgb>& colors);

    Rgb colorOf(int icv) const;
    int indexOf(Rgb color) const; // exact slot, else the nearest one
    bool isDefault() const;
    void setSlot(int icv, Rgb color);
    const std::array<Rgb, kSlotCount>& colors() const { return m_slots; }

private:
    int exactIndex(Rgb color) const;
    int nearestIndex(Rgb color) const;

    std::array<Rgb, kSlotCount> m_slots;
};

} // namespace xls::biff
