#pragma once

// The FBD diagram's clipboard record: a 72-byte header, then per element its cell offsets, its
// position offsets and its stored record in binary form (registers, blocks each followed by its
// pins' records, headers, bookmarks, comments, breakpoints). Numbers in the machine's byte order,
// no padding. A pasted record is trusted no further than its bytes: every count is bounded by the
// bytes present, and a record that is cut short or of another kind refuses the paste.

#include "core/settings/qzm_fs_settings.h"
#include "zm_common/values/zm_types.h"

#include <QList>
#include <QPoint>
#include <QPointF>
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
    // The blocks' setups follow the payload (readers of kVersion stop at the payload).
    static constexpr Zm::uint32_t kVersionWithSetups = 0x010100A1;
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
    Zm::uint32_t version = kVersionWithSetups;
    double baseX = 0, baseY = 0, secondX = 0, secondY = 0;
    std::array<Zm::int32_t, KindCount> counts{};
    Zm::uint64_t payload = 0;

    void Write(std::vector<unsigned char>& out) const;
    // Reads the header off the front of bytes; false (nothing taken) when fewer than kSize.
    bool Read(std::vector<unsigned char>& bytes);
};

// The whole record as plain values: each copied element's cell and position offsets from the
// copy's base, and its stored record; a block with its pins' records, inputs before outputs.
// Reading and writing touch no diagram, so a record can be checked before anything is made of
// it. Plain values; any thread.
struct ZMDiagramClipboardRecord
{
    template <class Record> struct Placed
    {
        QPoint cell;
        QPointF offset;
        Record record;
    };
    struct Block : Placed<Zm::CZMFBDSettings>
    {
        QList<Zm::CZMEntrySettings> inputs, outputs;
    };

    QPointF base, second;
    QList<Placed<Zm::CZMRegisterSettings>> registers;
    QList<Block> blocks;
    QList<Placed<Zm::CZMHeaderSettings>> headers;
    QList<Placed<Zm::CZMBookmarkSettings>> bookmarks;
    QList<Placed<Zm::CZMCommentSettings>> comments;
    QList<Placed<Zm::CZMBreakpointSettings>> breakpoints;

    // The header, then the records kind by kind in the header's order. A block's pin counts
    // are those of its pin lists.
    std::vector<unsigned char> Write() const;
    // False (the record then partly filled) for bytes of another kind, bytes cut short, or
    // counts that promise more records than the bytes can hold.
    bool Read(std::vector<unsigned char> bytes);
};
