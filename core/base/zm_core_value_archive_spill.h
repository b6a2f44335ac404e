#pragma once

// The value archive's spill file: where the samples go while the database is out of reach (within
// a second, or at once when the in-memory queue fills), and where they wait, across restarts of
// the runtime, until the writer has stored them (store and forward). One file beside the project,
// bounded by a disk budget.
//
// Format (little-endian, this program's x86-64 build only):
//   header, 32 bytes: "ZMSPILL1", the offset of the oldest block not yet stored (u64), the samples
//     of that block stored already (u32), CRC-32 of the 20 bytes before it (u32), 8 zero bytes;
//   then blocks, oldest first: "ZMSB", payload length (u32), sample count (u32), CRC-32 of the
//     payload (u32), payload: per sample id (i64), time in ms since the epoch UTC (i64), value
//     (IEEE double), name length in bytes (u16), the name in UTF-8.
// Blocks are only appended, and each append is synced before it counts, so a kill or a power cut
// can tear at most the last block: reading cuts the file after the last block that checks. A
// block counts when its payload matches its checksum and walks into whole samples; the sample
// count in its header lies outside the checksum, so the payload's own count is the one that holds
// (a header that disagrees is mended). A block that does not check in the middle of the file (a
// damaged disk) is skipped up to the next block that checks, and the blocks after it are kept;
// its samples, as far as its header can be believed, are counted as lost, and the file is
// rewritten without it so that it is told once. Stored samples are marked by rewriting the
// header in place (synced); a header that does not check sends the whole file again, so a sample
// may then reach the table twice but is never lost. When the budget would be passed, the file is
// rewritten without its oldest blocks into a temporary file that is synced and renamed over it,
// as the event log is written; the oldest samples are then dropped and counted.
//
// Ownership: owns its file descriptor; the samples handed in are copied.
// Thread: one thread (the archive's writer thread) at a time.
// Files: the file and the rewrite's temporary file are opened without following a symbolic
// link, and only a regular file of the process's user with no other name is read or written;
// a new one is made with O_EXCL. A file that does not begin as a spill file is never cut or
// overwritten, and a stale temporary file is removed only when it begins as one.
//
// Errors: a file that cannot be opened or read, or is refused (a link, a folder, a fifo, another
// user's file, a hard link, not a spill file), leaves the object unusable (Usable() false,
// Error() the reason). Something that takes the name while there is no file refuses the appends
// as a failed write does, until it is gone. A write that fails (a full disk, a folder that
// cannot be written) leaves the file and the waiting samples as they were and the object usable:
// the samples of a failed append are not taken (the caller keeps them), Error() gives the reason,
// and the next append tries again.

#include "core/base/zm_core_value_archive_queue.h"

#include <QString>

#include <cstddef>
#include <deque>
#include <vector>

class ZMValueArchiveSpill
{
public:
    // Opens the file at path when it exists (a file from an earlier run is read and checked);
    // a file that does not exist is made by the first append. budgetBytes: the most the file may
    // hold.
    ZMValueArchiveSpill(const QString& path, Zm::uint64_t budgetBytes);
    ~ZMValueArchiveSpill();
    ZMValueArchiveSpill(const ZMValueArchiveSpill&) = delete;
    ZMValueArchiveSpill& operator=(const ZMValueArchiveSpill&) = delete;

    // Appends samples, oldest first, as blocks of at most kBlockSamples. To stay within the
    // budget the oldest waiting samples (and, with a budget smaller than the samples, the oldest
    // of these) are dropped; dropped counts them. False when the file cannot be written: then
    // none of samples was taken, and dropped counts only waiting samples that a rewrite for room
    // removed before the write failed.
    bool Append(const std::vector<ZMArchiveSample>& samples, Zm::uint64_t& dropped);
    // Appends up to max of the oldest waiting samples to out; gives how many.
    std::size_t Read(std::size_t max, std::vector<ZMArchiveSample>& out);
    // Appends up to max of the newest waiting samples to out, oldest first; gives how many.
    std::size_t ReadNewest(std::size_t max, std::vector<ZMArchiveSample>& out);
    // Marks the count oldest waiting samples as stored (never more than wait). False when the
    // mark could not be written: those samples are then sent again after a restart.
    bool Consume(std::size_t count);

    bool Usable() const { return m_bUsable; }
    QString Error() const { return m_sError; }
    QString Path() const { return m_sPath; }
    Zm::uint64_t Budget() const { return m_iBudget; }
    // Samples waiting in the file.
    Zm::uint64_t Pending() const { return m_iPending; }
    // The file's size in bytes (0 without a file).
    Zm::uint64_t Bytes() const { return m_iFileSize; }
    // The bytes cut off a file from an earlier run because its last block was torn.
    Zm::uint64_t TornBytes() const { return m_iTornBytes; }
    // The bytes of a file from an earlier run skipped because they did not check, the samples
    // their block headers give (less those stored already), and whether a part of them gave no
    // count that can be believed (then more may be lost).
    Zm::uint64_t DamagedBytes() const { return m_iDamagedBytes; }
    Zm::uint64_t DamagedSamples() const { return m_iDamagedSamples; }
    bool DamageUncounted() const { return m_bDamageUncounted; }

    static constexpr std::size_t kBlockSamples = 4096;
    static constexpr std::size_t kHeaderBytes = 32;

private:
    struct Block
    {
        Zm::uint64_t offset;
        Zm::uint32_t bytes; // header and payload
        Zm::uint32_t samples;
    };

    bool openExisting();
    bool scanBlocks(Zm::uint64_t from);
    bool checkBlock(Zm::uint64_t offset, Block& block, Zm::uint32_t& claimed) const;
    Zm::uint64_t nextGoodBlock(Zm::uint64_t from) const;
    Zm::uint64_t claimedIn(Zm::uint64_t begin, Zm::uint64_t end, Zm::uint32_t skip,
                           bool& known) const;
    bool create();
    // Makes the file at the path, or takes the start of one whose making failed; false (Error()
    // the reason) for anything else at the name.
    bool makeFile();
    // The rewrite's new file, made anew; -1 (Error() the reason) when it cannot be.
    int makeTemporary(const QString& temporary);
    // Opens path (flags as for open) when it is a regular file of this user with no other name;
    // else false, with refusal the reason when something else is at the name (empty when the
    // open failed for a reason in errno).
    static bool openOwn(const QString& path, int flags, int& fd, QString& refusal);
    // Lets go of a file at the path that is not the station's spill file; false.
    bool refuse(const QString& why);
    bool writeHeader();
    bool makeRoom(Zm::uint64_t needed, Zm::uint64_t& dropped);
    bool rewriteWithout(std::size_t oldestBlocks);
    bool fail(const QString& what);
    bool writeFailed(const QString& what);
    Zm::uint64_t waitingIn(std::size_t block) const;

    QString m_sPath;
    Zm::uint64_t m_iBudget;
    int m_iFd = -1;
    bool m_bUsable = true;
    QString m_sError;
    std::deque<Block> m_Blocks; // the blocks with samples still waiting, oldest first
    Zm::uint32_t m_iSkip = 0;   // samples of the first block stored already
    Zm::uint64_t m_iPending = 0;
    Zm::uint64_t m_iFileSize = 0;
    Zm::uint64_t m_iTornBytes = 0;
    Zm::uint64_t m_iDamagedBytes = 0;
    Zm::uint64_t m_iDamagedSamples = 0;
    bool m_bDamageUncounted = false;
};
