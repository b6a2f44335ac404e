// Negative literals as the compiler writes them: the literal's load into A0, then NG of A0
// (FoldTierNegatedLiterals).

#include "zm_st_intrpr/zm_st_intrpr_tier_passes.h"

#include <cstddef>
#include <vector>

namespace zm_st_interpretator {

namespace code {

namespace {

bool IsNegationOfA0(const TierOp* t)
{
    return t && t->entry == kTierUnary && t->code == kOpNg && t->reg == 0;
}

} // namespace

void FoldTierNegatedLiterals(Tier& tier)
{
    const std::vector<Zm::int32_t> leadingInto = TierLeadingInto(tier);
    // The operation behind from, where from is its only way in; null for none.
    const auto behind = [&](std::size_t from) -> const TierOp* {
        const Zm::int32_t next = tier.ops[from].next;
        if (next <= 0 || static_cast<std::size_t>(next) >= tier.ops.size() ||
            leadingInto[static_cast<std::size_t>(next)] != static_cast<Zm::int32_t>(from))
            return nullptr;
        return &tier.ops[static_cast<std::size_t>(next)];
    };
    for (std::size_t k = 1; k < tier.ops.size(); ++k) {
        TierOp& t = tier.ops[k];
        // A literal loaded into A0, or moved there, which is its load.
        const bool load = t.entry == kTierLoad && !t.push && !t.test;
        const bool move = t.entry == kTierMove && t.destination == kDstRegister && t.reg == 0;
        if (t.x.kind != kSrcNumber || !(load || move) || t.to >= 0 || t.branch != kNoBranch ||
            !IsNegationOfA0(behind(k)))
            continue;
        t.entry = kTierLoad;
        std::size_t last = k;
        for (const TierOp* ng = behind(last); IsNegationOfA0(ng); ng = behind(last)) {
            // NG keeps the type and negates the value, as the literal then holds it.
            t.x.number.value = -t.x.number.value;
            t.x.integer = -t.x.integer;
            t.count = static_cast<Zm::uint8_t>(t.count + ng->count);
            last = static_cast<std::size_t>(t.next);
            t.next = ng->next;
        }
        const TierOp* push = behind(last);
        if (!push || push->entry != kTierPushRegister || push->x.reg != 0)
            continue;
        t.push = true;
        t.count = static_cast<Zm::uint8_t>(t.count + push->count);
        t.next = push->next;
    }
}

} // namespace code

} // namespace zm_st_interpretator
