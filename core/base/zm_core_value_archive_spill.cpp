#include "core/base/zm_core_value_archive_spill.h"

#include <QByteArray>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

constexpr char kFileMagic[8] = {'Z', 'M', 'S', 'P', 'I', 'L', 'L', '1'};
constexpr char kBlockMagic[4] = {'Z', 'M', 'S', 'B'};
constexpr std::size_t kBlockHeaderBytes = 16;
// Id, time, value and the name's length before each name.
constexpr std::size_t kSampleFixedBytes = 8 + 8 + 8 + 2;
// A block longer than this cannot be ours.
constexpr Zm::uint32_t kLongestPayload = 64u * 1024u * 1024u;
// Where the sample count lies in a block's header.
constexpr std::size_t kCountOffset = 8;
// How much of the file is searched at a time for the next block after a damaged one.
constexpr std::size_t kSearchWindow = 1u << 20;

// CRC-32 of the reflected polynomial 0xEDB88320, as files of earlier builds hold it.
Zm::uint32_t checksum(const char* data, std::size_t size)
{
    return Zm::uint32_t(crc32_z(0, reinterpret_cast<const Bytef*>(data), size));
}

template <class T> void put(QByteArray& out, T value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

template <class T> T take(const char*& in)
{
    T value;
    std::memcpy(&value, in, sizeof(value));
    in += sizeof(value);
    return value;
}

// One block of samples [first, first + count), header included.
QByteArray encodeBlock(const ZMArchiveSample* first, std::size_t count)
{
    QByteArray payload;
    payload.reserve(int(count * (kSampleFixedBytes + 32)));
    for (std::size_t i = 0; i < count; ++i) {
        const ZMArchiveSample& sample = first[i];
        QByteArray name = sample.name.toUtf8();
        if (name.size() > 0xFFFF)
            name.truncate(0xFFFF);
        put<Zm::int64_t>(payload, sample.id);
        put<Zm::int64_t>(payload, sample.timeMs);
        put<double>(payload, sample.value);
        put<Zm::uint16_t>(payload, Zm::uint16_t(name.size()));
        payload.append(name);
    }
    QByteArray block;
    block.reserve(int(kBlockHeaderBytes) + payload.size());
    block.append(kBlockMagic, sizeof(kBlockMagic));
    put<Zm::uint32_t>(block, Zm::uint32_t(payload.size()));
    put<Zm::uint32_t>(block, Zm::uint32_t(count));
    put<Zm::uint32_t>(block, checksum(payload.constData(), std::size_t(payload.size())));
    block.append(payload);
    return block;
}

// The samples of a payload, walked through: whole samples up to its last byte, or -1 when it
// does not parse so.
long long samplesIn(const QByteArray& payload)
{
    const char* in = payload.constData();
    const char* end = in + payload.size();
    long long count = 0;
    while (in < end) {
        if (std::size_t(end - in) < kSampleFixedBytes)
            return -1;
        in += kSampleFixedBytes - sizeof(Zm::uint16_t);
        const Zm::uint16_t length = take<Zm::uint16_t>(in);
        if (std::size_t(end - in) < length)
            return -1;
        in += length;
        ++count;
    }
    return count;
}

// Whether count samples, as a block holds them, can take bytes of payload.
bool canFill(Zm::uint64_t count, Zm::uint64_t bytes)
{
    return count > 0 && count <= ZMValueArchiveSpill::kBlockSamples &&
           count * kSampleFixedBytes <= bytes && count * (kSampleFixedBytes + 0xFFFFu) >= bytes;
}

struct BlockHead
{
    Zm::uint32_t length = 0;
    Zm::uint32_t count = 0;
    Zm::uint32_t crc = 0;
};

bool decodePayload(const QByteArray& payload, Zm::uint32_t count, std::size_t skip, std::size_t max,
                   std::vector<ZMArchiveSample>& out)
{
    const char* in = payload.constData();
    const char* end = in + payload.size();
    for (Zm::uint32_t i = 0; i < count && max > 0; ++i) {
        if (std::size_t(end - in) < kSampleFixedBytes)
            return false;
        ZMArchiveSample sample;
        sample.id = long(take<Zm::int64_t>(in));
        sample.timeMs = take<Zm::int64_t>(in);
        sample.value = take<double>(in);
        const Zm::uint16_t length = take<Zm::uint16_t>(in);
        if (std::size_t(end - in) < length)
            return false;
        if (i >= skip) {
            sample.name = QString::fromUtf8(in, length);
            out.push_back(std::move(sample));
            --max;
        }
        in += length;
    }
    return true;
}

bool readAt(int fd, Zm::uint64_t offset, char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t got = ::pread(fd, data, size, off_t(offset));
        if (got <= 0) {
            if (got < 0 && errno == EINTR)
                continue;
            return false;
        }
        data += got;
        size -= std::size_t(got);
        offset += Zm::uint64_t(got);
    }
    return true;
}

// The header of a block at offset: false when it is not there. magic: whether it begins with the
// block's magic.
bool readHead(int fd, Zm::uint64_t offset, Zm::uint64_t fileSize, BlockHead& head, bool& magic)
{
    char bytes[kBlockHeaderBytes];
    if (offset + kBlockHeaderBytes > fileSize || !readAt(fd, offset, bytes, kBlockHeaderBytes))
        return false;
    magic = std::memcmp(bytes, kBlockMagic, sizeof(kBlockMagic)) == 0;
    const char* in = bytes + sizeof(kBlockMagic);
    head.length = take<Zm::uint32_t>(in);
    head.count = take<Zm::uint32_t>(in);
    head.crc = take<Zm::uint32_t>(in);
    return true;
}

bool writeAt(int fd, Zm::uint64_t offset, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t put = ::pwrite(fd, data, size, off_t(offset));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += put;
        size -= std::size_t(put);
        offset += Zm::uint64_t(put);
    }
    return true;
}

// A new or renamed file counts only once its folder's entry is on disk too.
void syncFolderOf(const QString& path)
{
    const int folder =
        ::open(QFileInfo(path).absolutePath().toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

// Opens path without following a symbolic link; O_NONBLOCK keeps a fifo or a device at the
// name from holding the open up, and does nothing to a regular file.
int openNoLink(const QString& path, int flags)
{
    return ::open(path.toLocal8Bit().constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                  0600);
}

// Why the file open at fd is not one the station may write as its own: a regular file of the
// process's user with no other name. Empty when it is.
QString notOwnFile(int fd)
{
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return QStringLiteral("cannot be read (%1)")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("is not a regular file");
    if (info.st_uid != ::geteuid())
        return QStringLiteral("belongs to another user");
    if (info.st_nlink != 1)
        return QStringLiteral("has another name as well (a hard link)");
    return {};
}

// Why a failed open of a name is a refusal rather than a fault of the disk; empty otherwise.
QString refusedOpen(int error)
{
    if (error == ELOOP)
        return QStringLiteral("is a symbolic link");
    if (error == EISDIR)
        return QStringLiteral("is a folder");
    if (error == ENXIO || error == ENODEV)
        return QStringLiteral("is not a regular file");
    return {};
}

// Whether a file of size bytes begins as a spill file does: the whole magic, or as much of it as
// a file torn while it was made holds.
bool beginsAsSpill(int fd, Zm::uint64_t size)
{
    const std::size_t length = std::size_t(std::min<Zm::uint64_t>(size, sizeof(kFileMagic)));
    char bytes[sizeof(kFileMagic)];
    return readAt(fd, 0, bytes, length) && std::memcmp(bytes, kFileMagic, length) == 0;
}

QByteArray headerBytes(Zm::uint64_t offset, Zm::uint32_t skip)
{
    QByteArray header;
    header.append(kFileMagic, sizeof(kFileMagic));
    put<Zm::uint64_t>(header, offset);
    put<Zm::uint32_t>(header, skip);
    put<Zm::uint32_t>(header, checksum(header.constData(), std::size_t(header.size())));
    header.append(QByteArray(int(ZMValueArchiveSpill::kHeaderBytes) - header.size(), '\0'));
    return header;
}

} // namespace

ZMValueArchiveSpill::ZMValueArchiveSpill(const QString& path, Zm::uint64_t budgetBytes)
    : m_sPath(path), m_iBudget(budgetBytes)
{
    if (m_sPath.isEmpty() || m_iBudget <= kHeaderBytes + kBlockHeaderBytes)
        m_bUsable = false;
    else
        openExisting();
}

ZMValueArchiveSpill::~ZMValueArchiveSpill()
{
    if (m_iFd >= 0)
        ::close(m_iFd);
}

bool ZMValueArchiveSpill::fail(const QString& what)
{
    m_bUsable = false;
    return writeFailed(what);
}

bool ZMValueArchiveSpill::writeFailed(const QString& what)
{
    m_sError = QStringLiteral("%1 \"%2\": %3")
                   .arg(what, m_sPath, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

bool ZMValueArchiveSpill::refuse(const QString& why)
{
    if (m_iFd >= 0)
        ::close(m_iFd);
    m_iFd = -1;
    m_iFileSize = 0;
    m_sError = QStringLiteral("\"%1\" %2, so it is neither read nor written as the spill file: "
                              "remove it, and the spill file is made anew")
                   .arg(m_sPath, why);
    return false;
}

bool ZMValueArchiveSpill::openOwn(const QString& path, int flags, int& fd, QString& refusal)
{
    fd = openNoLink(path, flags);
    if (fd < 0) {
        refusal = refusedOpen(errno);
        return false;
    }
    refusal = notOwnFile(fd);
    if (refusal.isEmpty())
        return true;
    ::close(fd);
    fd = -1;
    return false;
}

bool ZMValueArchiveSpill::openExisting()
{
    QString refusal;
    if (!openOwn(m_sPath, O_RDWR, m_iFd, refusal)) {
        if (refusal.isEmpty() && errno == ENOENT)
            return true;
        if (refusal.isEmpty())
            return fail(QStringLiteral("cannot open"));
        m_bUsable = false;
        return refuse(refusal);
    }
    struct stat info;
    if (::fstat(m_iFd, &info) != 0)
        return fail(QStringLiteral("cannot read"));
    m_iFileSize = Zm::uint64_t(info.st_size);
    // Never cut or overwrite a file that is not ours.
    if (!beginsAsSpill(m_iFd, m_iFileSize)) {
        m_bUsable = false;
        return refuse(QStringLiteral("is not a spill file"));
    }
    char header[kHeaderBytes];
    if (m_iFileSize < kHeaderBytes || !readAt(m_iFd, 0, header, kHeaderBytes)) {
        // Killed while the file was made: nothing in it counted yet.
        m_iTornBytes = m_iFileSize;
        return create();
    }
    const char* in = header + sizeof(kFileMagic);
    Zm::uint64_t offset = take<Zm::uint64_t>(in);
    m_iSkip = take<Zm::uint32_t>(in);
    const Zm::uint32_t stored = take<Zm::uint32_t>(in);
    if (stored != checksum(header, 20) || offset < kHeaderBytes || offset > m_iFileSize) {
        // The mark of what was stored is lost: sending everything again loses nothing.
        offset = kHeaderBytes;
        m_iSkip = 0;
    }
    return scanBlocks(offset);
}

bool ZMValueArchiveSpill::scanBlocks(Zm::uint64_t from)
{
    Zm::uint64_t offset = from;
    Zm::uint64_t goodEnd = from; // after the last block that checks
    bool mend = false;
    while (offset < m_iFileSize) {
        Block block;
        Zm::uint32_t claimed = 0;
        if (checkBlock(offset, block, claimed)) {
            mend = mend || claimed != block.samples;
            m_Blocks.push_back(block);
            offset += block.bytes;
            goodEnd = offset;
            continue;
        }
        const Zm::uint64_t next = nextGoodBlock(offset + 1);
        bool known = true;
        const Zm::uint64_t lost = claimedIn(offset, next, offset == from ? m_iSkip : 0, known);
        if (next >= m_iFileSize && !(known && lost > 0)) {
            // A torn last block: the append it belonged to never returned.
            m_iTornBytes = m_iFileSize - offset;
            break;
        }
        // Bytes that do not check before a block that does, or a whole block at the end: the
        // disk damaged them after their append had returned.
        m_iDamagedBytes += next - offset;
        m_iDamagedSamples += lost;
        m_bDamageUncounted = m_bDamageUncounted || !known;
        mend = true;
        offset = next;
    }
    if (goodEnd < m_iFileSize) {
        // Appends go on after the last block that checks.
        if (::ftruncate(m_iFd, off_t(goodEnd)) != 0 || ::fdatasync(m_iFd) != 0)
            return fail(QStringLiteral("cannot cut the torn or damaged end of"));
        m_iFileSize = goodEnd;
    }
    // The samples stored already belong to the block the header names, and to no other.
    if (!m_Blocks.empty() &&
        (m_Blocks.front().offset != from || m_iSkip >= m_Blocks.front().samples))
        m_iSkip = 0;
    m_iPending = 0;
    for (std::size_t i = 0; i < m_Blocks.size(); ++i)
        m_iPending += waitingIn(i);
    // Without the damage, and with the right counts, the next start has nothing to tell; a
    // rewrite that fails (a full disk) only leaves the same to be told again.
    if (mend)
        rewriteWithout(0);
    return true;
}

bool ZMValueArchiveSpill::checkBlock(Zm::uint64_t offset, Block& block, Zm::uint32_t& claimed) const
{
    BlockHead head;
    bool magic = false;
    if (!readHead(m_iFd, offset, m_iFileSize, head, magic) || !magic ||
        head.length > kLongestPayload || offset + kBlockHeaderBytes + head.length > m_iFileSize)
        return false;
    QByteArray payload(int(head.length), Qt::Uninitialized);
    if (!readAt(m_iFd, offset + kBlockHeaderBytes, payload.data(), head.length) ||
        checksum(payload.constData(), head.length) != head.crc)
        return false;
    const long long samples = samplesIn(payload);
    if (samples < 0 || samples > 0xFFFFFFFFll)
        return false;
    claimed = head.count;
    block = {offset, Zm::uint32_t(kBlockHeaderBytes + head.length), Zm::uint32_t(samples)};
    return true;
}

Zm::uint64_t ZMValueArchiveSpill::nextGoodBlock(Zm::uint64_t from) const
{
    const QByteArray magic = QByteArray::fromRawData(kBlockMagic, sizeof(kBlockMagic));
    QByteArray window;
    for (Zm::uint64_t start = from; start + sizeof(kBlockMagic) <= m_iFileSize;
         start += kSearchWindow) {
        // The windows overlap by the magic's length less one, so that each place is tried once.
        const std::size_t size = std::size_t(
            std::min<Zm::uint64_t>(kSearchWindow + sizeof(kBlockMagic) - 1, m_iFileSize - start));
        window.resize(int(size));
        if (!readAt(m_iFd, start, window.data(), size))
            break;
        for (int at = window.indexOf(magic); at >= 0 && std::size_t(at) < kSearchWindow;
             at = window.indexOf(magic, at + 1)) {
            Block block;
            Zm::uint32_t claimed = 0;
            if (checkBlock(start + Zm::uint64_t(at), block, claimed))
                return start + Zm::uint64_t(at);
        }
    }
    return m_iFileSize;
}

Zm::uint64_t ZMValueArchiveSpill::claimedIn(Zm::uint64_t begin, Zm::uint64_t end, Zm::uint32_t skip,
                                            bool& known) const
{
    Zm::uint64_t lost = 0;
    for (Zm::uint64_t offset = begin; offset < end;) {
        BlockHead head;
        bool magic = false;
        if (offset + kBlockHeaderBytes > end ||
            !readHead(m_iFd, offset, m_iFileSize, head, magic)) {
            known = false;
            break;
        }
        const Zm::uint32_t stored = std::min(head.count, offset == begin ? skip : 0u);
        // A header without its magic is believed only when its length ends the damage exactly.
        const Zm::uint64_t blockEnd = offset + kBlockHeaderBytes + head.length;
        if ((magic ? blockEnd <= end : blockEnd == end) && canFill(head.count, head.length)) {
            lost += head.count - stored;
            offset += kBlockHeaderBytes + head.length;
            continue;
        }
        // A damaged length before a block that checks: the count still holds when its samples
        // can fill the rest of the damage. At the file's end a length past it is a torn append.
        const Zm::uint64_t rest = end - offset - kBlockHeaderBytes;
        if (magic && end < m_iFileSize && canFill(head.count, rest))
            lost += head.count - stored;
        else
            known = false;
        break;
    }
    return lost;
}

Zm::uint64_t ZMValueArchiveSpill::waitingIn(std::size_t block) const
{
    return m_Blocks[block].samples - (block == 0 ? m_iSkip : 0);
}

bool ZMValueArchiveSpill::create()
{
    if (m_iFd < 0 && !makeFile())
        return false;
    m_Blocks.clear();
    m_iSkip = 0;
    m_iPending = 0;
    m_iFileSize = kHeaderBytes;
    if (::ftruncate(m_iFd, 0) != 0 || !writeHeader()) {
        // Blocks behind a header that is not on disk would make a file that is never read
        // again: the next append makes the file anew.
        const int error = errno;
        ::close(m_iFd);
        m_iFd = -1;
        m_iFileSize = 0;
        errno = error;
        return writeFailed(QStringLiteral("cannot write"));
    }
    syncFolderOf(m_sPath);
    return true;
}

bool ZMValueArchiveSpill::makeFile()
{
    m_iFd = openNoLink(m_sPath, O_RDWR | O_CREAT | O_EXCL);
    if (m_iFd >= 0)
        return true;
    if (errno != EEXIST)
        return writeFailed(QStringLiteral("cannot make"));
    // Something took the name since: only the start of a spill file whose making failed is
    // made again.
    QString refusal;
    if (!openOwn(m_sPath, O_RDWR, m_iFd, refusal))
        return refusal.isEmpty() ? writeFailed(QStringLiteral("cannot open")) : refuse(refusal);
    struct stat info;
    if (::fstat(m_iFd, &info) != 0 || Zm::uint64_t(info.st_size) > kHeaderBytes ||
        !beginsAsSpill(m_iFd, Zm::uint64_t(info.st_size)))
        return refuse(QStringLiteral("is not a spill file"));
    return true;
}

int ZMValueArchiveSpill::makeTemporary(const QString& temporary)
{
    int out = openNoLink(temporary, O_RDWR | O_CREAT | O_EXCL);
    if (out >= 0 || errno != EEXIST) {
        if (out < 0)
            writeFailed(QStringLiteral("cannot make"));
        return out;
    }
    // A rewrite killed before its rename leaves its file: removed when it is one, refused
    // otherwise. The new one is made with O_EXCL again, so a name planted meanwhile still fails.
    int stale = -1;
    QString refusal;
    if (openOwn(temporary, O_RDONLY, stale, refusal)) {
        struct stat info;
        if (::fstat(stale, &info) != 0 || !beginsAsSpill(stale, Zm::uint64_t(info.st_size)))
            refusal = QStringLiteral("is not a spill file");
        ::close(stale);
    } else if (refusal.isEmpty()) {
        refusal = QString::fromLocal8Bit(std::strerror(errno));
    }
    if (refusal.isEmpty() && ::unlink(temporary.toLocal8Bit().constData()) == 0)
        out = openNoLink(temporary, O_RDWR | O_CREAT | O_EXCL);
    if (out < 0) {
        if (refusal.isEmpty())
            refusal = QString::fromLocal8Bit(std::strerror(errno));
        m_sError = QStringLiteral("\"%1\" %2, so the spill file is not rewritten: remove it")
                       .arg(temporary, refusal);
    }
    return out;
}

bool ZMValueArchiveSpill::writeHeader()
{
    const Zm::uint64_t offset = m_Blocks.empty() ? m_iFileSize : m_Blocks.front().offset;
    const QByteArray header = headerBytes(offset, m_iSkip);
    return writeAt(m_iFd, 0, header.constData(), kHeaderBytes) && ::fdatasync(m_iFd) == 0;
}

bool ZMValueArchiveSpill::Append(const std::vector<ZMArchiveSample>& samples, Zm::uint64_t& dropped)
{
    dropped = 0;
    if (!m_bUsable)
        return false;
    if (samples.empty())
        return true;
    std::vector<QByteArray> blocks;
    std::vector<std::size_t> counts;
    for (std::size_t first = 0; first < samples.size(); first += kBlockSamples) {
        const std::size_t count = std::min(kBlockSamples, samples.size() - first);
        blocks.push_back(encodeBlock(samples.data() + first, count));
        counts.push_back(count);
    }
    // What does not fit the budget even alone gives way, oldest first.
    Zm::uint64_t needed = 0;
    for (const QByteArray& block : blocks)
        needed += Zm::uint64_t(block.size());
    std::size_t firstKept = 0;
    Zm::uint64_t givenWay = 0;
    while (firstKept < blocks.size() && kHeaderBytes + needed > m_iBudget) {
        needed -= Zm::uint64_t(blocks[firstKept].size());
        givenWay += counts[firstKept++];
    }
    if (firstKept == blocks.size()) {
        dropped = givenWay;
        return true;
    }
    if (m_iFd < 0 && !create())
        return false;
    if (!makeRoom(needed, dropped))
        return false;
    QByteArray all;
    all.reserve(int(needed));
    for (std::size_t i = firstKept; i < blocks.size(); ++i)
        all.append(blocks[i]);
    if (!writeAt(m_iFd, m_iFileSize, all.constData(), std::size_t(all.size())) ||
        ::fdatasync(m_iFd) != 0) {
        const int error = errno;
        // The samples stay with the caller; a part written stays beyond the end that counts.
        const bool cut = ::ftruncate(m_iFd, off_t(m_iFileSize)) == 0;
        Q_UNUSED(cut);
        errno = error;
        return writeFailed(QStringLiteral("cannot write"));
    }
    dropped += givenWay;
    m_sError.clear();
    for (std::size_t i = firstKept; i < blocks.size(); ++i) {
        m_Blocks.push_back({m_iFileSize, Zm::uint32_t(blocks[i].size()), Zm::uint32_t(counts[i])});
        m_iFileSize += Zm::uint64_t(blocks[i].size());
        m_iPending += counts[i];
    }
    return true;
}

bool ZMValueArchiveSpill::makeRoom(Zm::uint64_t needed, Zm::uint64_t& dropped)
{
    if (m_iFileSize + needed <= m_iBudget)
        return true;
    Zm::uint64_t live = 0;
    for (const Block& block : m_Blocks)
        live += block.bytes;
    // What was stored already goes first; it costs no sample.
    if (kHeaderBytes + live + needed <= m_iBudget)
        return rewriteWithout(0);
    // Then the oldest samples, until a quarter of the budget is free again, so that the file is
    // rewritten seldom while the outage lasts.
    Zm::uint64_t target = m_iBudget - m_iBudget / 4;
    if (kHeaderBytes + needed > target)
        target = m_iBudget;
    std::size_t oldest = 0;
    Zm::uint64_t lost = 0;
    while (oldest < m_Blocks.size() && kHeaderBytes + live + needed > target) {
        live -= m_Blocks[oldest].bytes;
        lost += waitingIn(oldest);
        ++oldest;
    }
    // A rewrite that fails keeps every block.
    if (!rewriteWithout(oldest))
        return false;
    dropped += lost;
    return true;
}

bool ZMValueArchiveSpill::rewriteWithout(std::size_t oldestBlocks)
{
    const QString temporary = m_sPath + QStringLiteral(".tmp");
    const int out = makeTemporary(temporary);
    if (out < 0)
        return false;
    const Zm::uint32_t skip = oldestBlocks == 0 ? m_iSkip : 0;
    std::deque<Block> kept;
    Zm::uint64_t offset = kHeaderBytes;
    bool ok = writeAt(out, 0, headerBytes(offset, skip).constData(), kHeaderBytes);
    QByteArray buffer;
    for (std::size_t i = oldestBlocks; ok && i < m_Blocks.size(); ++i) {
        const Block& block = m_Blocks[i];
        buffer.resize(int(block.bytes));
        ok = readAt(m_iFd, block.offset, buffer.data(), block.bytes);
        // The copy carries the count its payload gives, whatever its header said.
        std::memcpy(buffer.data() + kCountOffset, &block.samples, sizeof(block.samples));
        ok = ok && writeAt(out, offset, buffer.constData(), block.bytes);
        kept.push_back({offset, block.bytes, block.samples});
        offset += block.bytes;
    }
    ok = ok && ::fdatasync(out) == 0;
    ok =
        ok && ::rename(temporary.toLocal8Bit().constData(), m_sPath.toLocal8Bit().constData()) == 0;
    if (!ok) {
        const int error = errno;
        ::close(out);
        ::unlink(temporary.toLocal8Bit().constData());
        errno = error;
        return writeFailed(QStringLiteral("cannot rewrite"));
    }
    syncFolderOf(m_sPath);
    ::close(m_iFd);
    m_iFd = out;
    m_Blocks.swap(kept);
    m_iSkip = skip;
    m_iFileSize = offset;
    m_iPending = 0;
    for (std::size_t i = 0; i < m_Blocks.size(); ++i)
        m_iPending += waitingIn(i);
    return true;
}

std::size_t ZMValueArchiveSpill::Read(std::size_t max, std::vector<ZMArchiveSample>& out)
{
    std::size_t read = 0;
    QByteArray payload;
    for (std::size_t i = 0; m_bUsable && i < m_Blocks.size() && read < max; ++i) {
        const Block& block = m_Blocks[i];
        const std::size_t length = block.bytes - kBlockHeaderBytes;
        payload.resize(int(length));
        const std::size_t before = out.size();
        const std::size_t skip = i == 0 ? m_iSkip : 0;
        if (!readAt(m_iFd, block.offset + kBlockHeaderBytes, payload.data(), length) ||
            !decodePayload(payload, block.samples, skip, max - read, out)) {
            out.resize(before);
            fail(QStringLiteral("cannot read"));
            break;
        }
        read += out.size() - before;
    }
    return read;
}

std::size_t ZMValueArchiveSpill::ReadNewest(std::size_t max, std::vector<ZMArchiveSample>& out)
{
    // From the block where the newest max samples begin.
    std::size_t first = m_Blocks.size();
    for (Zm::uint64_t counted = 0; first > 0 && counted < max;)
        counted += waitingIn(--first);
    std::vector<ZMArchiveSample> newest;
    QByteArray payload;
    for (std::size_t i = first; m_bUsable && i < m_Blocks.size(); ++i) {
        const Block& block = m_Blocks[i];
        const std::size_t length = block.bytes - kBlockHeaderBytes;
        payload.resize(int(length));
        if (!readAt(m_iFd, block.offset + kBlockHeaderBytes, payload.data(), length) ||
            !decodePayload(payload, block.samples, i == 0 ? m_iSkip : 0, block.samples, newest)) {
            fail(QStringLiteral("cannot read"));
            return 0;
        }
    }
    const std::size_t from = newest.size() > max ? newest.size() - max : 0;
    out.insert(out.end(), newest.begin() + std::ptrdiff_t(from), newest.end());
    return newest.size() - from;
}

bool ZMValueArchiveSpill::Consume(std::size_t count)
{
    if (count == 0 || !m_bUsable)
        return m_bUsable;
    while (count > 0 && !m_Blocks.empty()) {
        const Zm::uint64_t waiting = waitingIn(0);
        if (count < waiting) {
            m_iSkip += Zm::uint32_t(count);
            m_iPending -= count;
            count = 0;
            break;
        }
        count -= std::size_t(waiting);
        m_iPending -= waiting;
        m_Blocks.pop_front();
        m_iSkip = 0;
    }
    if (!m_Blocks.empty())
        return writeHeader() || writeFailed(QStringLiteral("cannot write"));
    // Everything is stored: no file is left to send at the next start.
    ::close(m_iFd);
    m_iFd = -1;
    m_iFileSize = 0;
    if (::unlink(m_sPath.toLocal8Bit().constData()) != 0 && errno != ENOENT)
        return writeFailed(QStringLiteral("cannot remove"));
    syncFolderOf(m_sPath);
    return true;
}
