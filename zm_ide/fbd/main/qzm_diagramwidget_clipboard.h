#pragma once

// The FBD diagram's clipboard record: a 72-byte header, then per element its cell offsets, its
// position offsets and its stored record in binary form (registers, blocks each followed by its
// pins' records, headers, bookmarks, comments, breakpoints). Numbers in the machine's byte order,
// no padding. A pasted record is trusted no further than its bytes: every count is bounded by the
// bytes present, and a record that is cut short or of another kind refuses the paste.

#include "zm_common/zm_types.h"

#include <QString>

#include <array>
#include <cstddef>
#include <vector>

namespace Zm {
// The MIME format of the record on the system clipboard.
inline const QString ZM_CLIPBOARD_DATA_7 = QStringLiteral("zm_clipboard_data");
} // namespace Zm

struct ZMDiagramClipboardHeader
{
    static constexpr std::size_t kSize = 72;
    static constexpr Zm::uint32_t kType = 1;
    static constexpr Zm::uint32_t kVersion = 0x010100A0;
    // The counts' order in the header and of the records after it.
    enum Kind
    {
        Registers,
        Blocks,
        Headers,
        Bookmarks,
        Comments,
        Breakpoints,
        KindCount
    };

    Zm::uint32_t type = kType;
    Zm::uint32_t version = kVersion;
    double baseX = 0, baseY = 0, secondX = 0, secondY = 0;
    std::array<Zm::int32_t, KindCount> counts{};
    Zm::uint64_t payload = 0;

    void Write(std::vector<unsigned char>& out) const;
    // Reads the header off the front of bytes; false (nothing taken) when fewer than kSize.
    bool Read(std::vector<unsigned char>& bytes);
};
