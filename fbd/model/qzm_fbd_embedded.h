#pragma once

// The catalogue of the built-in FBD blocks as the block palette offers them: fifteen groups,
// each with its display name, and per group the class ids of its blocks in palette order, their
// display names and whether the palette offers them. Plain tables that exist before main; the
// names are the source texts, translated by the reader in the context "QObject".

#include "zm_common/values/zm_types.h"

#include <QString>

#include <array>
#include <map>
#include <vector>

struct ZMFBDEmbeddedBlock
{
    Zm::uint32_t classId;
    const char* name; // source text
    bool enabled;     // offered by the palette
};

struct ZMFBDEmbeddedGroup
{
    unsigned number;
    std::vector<ZMFBDEmbeddedBlock> blocks;
};

namespace zm_fbd_embedded {

inline constexpr int kGroups = 15;

// Group display names (source texts), by group number.
extern const std::array<const char*, kGroups> TabHeader;
// Whether the group may have a palette tab (false only for group 12).
extern const std::array<bool, kGroups> TabEnable;
// The group number of each tab position.
extern const std::array<int, kGroups> TabNumber;
// The groups with blocks, by number (12 has none).
extern const std::map<unsigned, ZMFBDEmbeddedGroup> Groups;
// The groups that get a palette tab: 0 to 9 and 11.
extern const std::map<unsigned, const ZMFBDEmbeddedGroup*> fbds_map;

// The group name or block name translated in the context "QObject".
QString Translated(const char* source);

} // namespace zm_fbd_embedded
