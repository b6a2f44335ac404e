/*
 * Builds pin owners in memory, with no real block behind them. Diagram::add creates a block and
 * gives it the back pointer, then Block::add appends pins to one side, where a pin's place in the
 * vector is its number. GetFBDEntry goes back through that pointer to reach any block by index, so
 * a block made without Diagram::add cannot answer it. The diagram must stay at its address while
 * its blocks are in use.
 */
#pragma once

// A small diagram for the pin tests: blocks that own their pins by side, and answer a pin's
// far-end lookup from the diagram's block list.

#include "fbd/model/qzm_fs_entries.h"

#include <memory>
#include <vector>

namespace zm_fs_test {

struct Diagram;

struct Block : IZMFBDEntryOwner
{
    Diagram* diagram = nullptr;
    bool off = false;
    bool disabled = false;
    bool disabledByCondition = false;
    bool disabledByLink = false;
    bool modified = false;
    std::vector<std::unique_ptr<CZMEntry>> inputs, outputs;

    bool IsModified(bool reset) override
    {
        // The old state is saved before the reset, so ResetModified still reports whether there
        // was a change to clear.
        const bool was = modified;
        if (reset)
            modified = false;
        return was;
    }
    void SetModified() override { modified = true; }
    bool ResetModified() override { return IsModified(true); }
    bool IsOff() const override { return off; }
    bool IsDisabled() const override { return disabled; }
    bool IsDisabledByCondition() const override { return disabledByCondition; }
    bool IsDisabledByLink() const override { return disabledByLink; }
    CZMEntry* GetFBDEntry(CZMDirection side, long block, long pin) override;
    // The pin's number as its relative point, one row of 10 per pin.
    ZMLinkPoints GetCLinkPoint(const QString&, CZMEntriesList*, long n) override
    {
        // Pin 2 gives (0, 20), (100, 120) and (100, 100): the second point is the first one
        // shifted by the third.
        return {QPointF(0, 10.0 * n), QPointF(100, 100 + 10.0 * n), QPointF(100, 100)};
    }

    CZMEntry& add(CZMDirection side, CZMDataDimension dimension, CZMDataType type = zmdtValue)
    {
        auto& list = side == tdIN ? inputs : outputs;
        Zm::CZMEntrySettings record("p", type, side, dimension, CZMLinkType::NoLink, 0, -1, -1,
                                    CZMRecordType::Entry);
        // The size is read before the pin is appended, so the first pin on each side gets number
        // 0.
        list.push_back(std::make_unique<CZMEntry>(this, record, Zm::uint32_t(list.size())));
        return *list.back();
    }
};

struct Diagram
{
    std::vector<std::unique_ptr<Block>> blocks;

    Block& add()
    {
        blocks.push_back(std::make_unique<Block>());
        blocks.back()->diagram = this;
        return *blocks.back();
    }
};

inline CZMEntry* Block::GetFBDEntry(CZMDirection side, long block, long pin)
{
    // An index outside the list gives null: with two blocks, both -1 and 2 do.
    if (block < 0 || std::size_t(block) >= diagram->blocks.size())
        return nullptr;
    auto& list = side == tdIN ? diagram->blocks[std::size_t(block)]->inputs
                              : diagram->blocks[std::size_t(block)]->outputs;
    return pin >= 0 && std::size_t(pin) < list.size() ? list[std::size_t(pin)].get() : nullptr;
}

} // namespace zm_fs_test
