// Two variables swapped through references by a third (`t := a; a := b; b := t` where a and b
// are VAR_REF), as one operation (FuseTierReferenceSwaps).

#include "zm_st_intrpr/zm_st_intrpr_tier_passes.h"

#include <cstddef>

namespace zm_st_interpretator {

namespace code {

namespace {

// The operations of a swap in the order they run, each going on to the one behind it.
constexpr Zm::uint16_t kSwapShape[kTierSwapLength] = {kTierRefLoad,  kTierStoreSlot, kTierRefLoad,
                                                      kTierRefStore, kTierMoveSlot,  kTierRefStore};

// An operation of a swap that only does its own work: no argument handed, no jump of its own.
bool Plain(const TierOp& t, Zm::uint16_t entry)
{
    return t.entry == entry && t.pendingBefore == 0 && t.argumentTo < 0 && t.branch == kNoBranch &&
           !t.back;
}

} // namespace

void FuseTierReferenceSwaps(Tier& tier)
{
    const std::size_t size = tier.ops.size();
    for (std::size_t k = 1; k + kTierSwapLength <= size; ++k) {
        TierOp* const s = tier.ops.data() + k;
        bool shaped = true;
        for (int i = 0; i < kTierSwapLength && shaped; ++i)
            shaped = Plain(s[i], kSwapShape[i]);
        if (!shaped)
            continue;
        // a read, t stored, b read, a written, t read, b written: all through A0, of one whole
        // type, so that every value moves as the whole number it is.
        const Zm::int32_t a = s[0].x.slot;
        const Zm::int32_t b = s[2].x.slot;
        const Zm::int32_t held = s[1].to;
        const Zm::uint8_t type = s[0].x.type;
        if (s[0].reg != 0 || s[1].x.reg != 0 || s[2].reg != 0 || s[3].reg != 0 || s[4].reg != 0 ||
            s[5].reg != 0 || s[3].x.slot != a || s[5].x.slot != b || s[4].x.slot != held ||
            a == b || held == a || held == b || IsTierReal(type) || s[1].toType != type ||
            s[2].x.type != type || s[3].x.type != type || s[4].x.type != type ||
            s[5].x.type != type)
            continue;
        int count = 0;
        for (int i = 0; i < kTierSwapLength; ++i)
            count += s[i].count;
        // The five behind stay as they are, for any way that leads into them; the swap goes on
        // to the operation behind the last.
        s[0].entry = kTierRefSwap;
        s[0].y.slot = b;
        s[0].to = held;
        s[0].toType = type;
        s[0].count = static_cast<Zm::uint8_t>(count);
        k += kTierSwapLength - 1;
    }
}

} // namespace code

} // namespace zm_st_interpretator
