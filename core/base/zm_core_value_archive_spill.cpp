#include "core/base/zm_core_value_archive_spill.h"

#include <QByteArray>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kFileMagic[8] = {'Z', 'M', 'S', 'P', 'I', 'L', 'L', '1'};
constexpr char kBlockMagic[4] = {'Z', 'M', 'S', 'B'};
constexpr std::size_t kBlockHeaderBytes = 16;
// Id, time, value and the name's length before each name.
constexpr std::size_t kSampleFixedBytes = 8 + 8 + 8 + 2;
// A block longer than this cannot be ours: the reading stops there.
constexpr Zm::uint32_t kLongestPayload = 64u * 1024u * 1024u;

Zm::uint32_t crc32(const char* data, std::size_t size)
{
    static const auto table = [] {
        std::vector<Zm::uint32_t> t(256);
        for (Zm::uint32_t i = 0; i < 256; ++i) {
            Zm::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    Zm::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ static_cast<unsigned char>(data[i])) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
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
    put<Zm::uint32_t>(block, crc32(payload.constData(), std::size_t(payload.size())));
    block.append(payload);
    return block;
}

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

QByteArray headerBytes(Zm::uint64_t offset, Zm::uint32_t skip)
{
    QByteArray header;
    header.append(kFileMagic, sizeof(kFileMagic));
    put<Zm::uint64_t>(header, offset);
    put<Zm::uint32_t>(header, skip);
    put<Zm::uint32_t>(header, crc32(header.constData(), std::size_t(header.size())));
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
    m_sError = QStringLiteral("%1 \"%2\": %3")
                   .arg(what, m_sPath, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

bool ZMValueArchiveSpill::openExisting()
{
    m_iFd = ::open(m_sPath.toLocal8Bit().constData(), O_RDWR | O_CLOEXEC);
    if (m_iFd < 0)
        return errno == ENOENT ? true : fail(QStringLiteral("cannot open"));
    struct stat info;
    if (::fstat(m_iFd, &info) != 0)
        return fail(QStringLiteral("cannot read"));
    m_iFileSize = Zm::uint64_t(info.st_size);
    char header[kHeaderBytes];
    if (m_iFileSize < kHeaderBytes || !readAt(m_iFd, 0, header, kHeaderBytes)) {
        // Killed while the file was made: nothing in it counted yet.
        m_iTornBytes = m_iFileSize;
        return create();
    }
    if (std::memcmp(header, kFileMagic, sizeof(kFileMagic)) != 0) {
        // Never overwrite a file that is not ours.
        ::close(m_iFd);
        m_iFd = -1;
        m_bUsable = false;
        m_sError = QStringLiteral("\"%1\" is not a spill file").arg(m_sPath);
        return false;
    }
    const char* in = header + sizeof(kFileMagic);
    Zm::uint64_t offset = take<Zm::uint64_t>(in);
    m_iSkip = take<Zm::uint32_t>(in);
    const Zm::uint32_t stored = take<Zm::uint32_t>(in);
    if (stored != crc32(header, 20) || offset < kHeaderBytes || offset > m_iFileSize) {
        // The mark of what was stored is lost: sending everything again loses nothing.
        offset = kHeaderBytes;
        m_iSkip = 0;
    }
    return scanBlocks(offset);
}

bool ZMValueArchiveSpill::scanBlocks(Zm::uint64_t from)
{
    Zm::uint64_t offset = from;
    while (offset + kBlockHeaderBytes <= m_iFileSize) {
        char head[kBlockHeaderBytes];
        if (!readAt(m_iFd, offset, head, kBlockHeaderBytes))
            break;
        const char* in = head + sizeof(kBlockMagic);
        const Zm::uint32_t length = take<Zm::uint32_t>(in);
        const Zm::uint32_t samples = take<Zm::uint32_t>(in);
        const Zm::uint32_t crc = take<Zm::uint32_t>(in);
        if (std::memcmp(head, kBlockMagic, sizeof(kBlockMagic)) != 0 || length > kLongestPayload ||
            offset + kBlockHeaderBytes + length > m_iFileSize)
            break;
        QByteArray payload(int(length), Qt::Uninitialized);
        if (!readAt(m_iFd, offset + kBlockHeaderBytes, payload.data(), length) ||
            crc32(payload.constData(), length) != crc)
            break;
        m_Blocks.push_back({offset, Zm::uint32_t(kBlockHeaderBytes + length), samples});
        offset += kBlockHeaderBytes + length;
    }
    if (offset < m_iFileSize) {
        // A torn last block: the blocks before it stay, and appends go on after them.
        m_iTornBytes = m_iFileSize - offset;
        if (::ftruncate(m_iFd, off_t(offset)) != 0 || ::fdatasync(m_iFd) != 0)
            return fail(QStringLiteral("cannot cut the torn end of"));
        m_iFileSize = offset;
    }
    if (!m_Blocks.empty() && m_iSkip >= m_Blocks.front().samples)
        m_iSkip = 0;
    m_iPending = 0;
    for (std::size_t i = 0; i < m_Blocks.size(); ++i)
        m_iPending += waitingIn(i);
    return true;
}

Zm::uint64_t ZMValueArchiveSpill::waitingIn(std::size_t block) const
{
    return m_Blocks[block].samples - (block == 0 ? m_iSkip : 0);
}

bool ZMValueArchiveSpill::create()
{
    if (m_iFd < 0) {
        m_iFd = ::open(m_sPath.toLocal8Bit().constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_iFd < 0)
            return fail(QStringLiteral("cannot make"));
    }
    m_Blocks.clear();
    m_iSkip = 0;
    m_iPending = 0;
    if (::ftruncate(m_iFd, 0) != 0)
        return fail(QStringLiteral("cannot write"));
    m_iFileSize = kHeaderBytes;
    if (!writeHeader())
        return false;
    syncFolderOf(m_sPath);
    return true;
}

bool ZMValueArchiveSpill::writeHeader()
{
    const Zm::uint64_t offset = m_Blocks.empty() ? m_iFileSize : m_Blocks.front().offset;
    const QByteArray header = headerBytes(offset, m_iSkip);
    if (!writeAt(m_iFd, 0, header.constData(), kHeaderBytes) || ::fdatasync(m_iFd) != 0)
        return fail(QStringLiteral("cannot write"));
    return true;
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
    while (firstKept < blocks.size() && kHeaderBytes + needed > m_iBudget) {
        needed -= Zm::uint64_t(blocks[firstKept].size());
        dropped += counts[firstKept++];
    }
    if (firstKept == blocks.size())
        return true;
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
        return fail(QStringLiteral("cannot write"));
    }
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
    while (oldest < m_Blocks.size() && kHeaderBytes + live + needed > target) {
        live -= m_Blocks[oldest].bytes;
        dropped += waitingIn(oldest);
        ++oldest;
    }
    return rewriteWithout(oldest);
}

bool ZMValueArchiveSpill::rewriteWithout(std::size_t oldestBlocks)
{
    const QString temporary = m_sPath + QStringLiteral(".tmp");
    const int out =
        ::open(temporary.toLocal8Bit().constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0)
        return fail(QStringLiteral("cannot make"));
    const Zm::uint32_t skip = oldestBlocks == 0 ? m_iSkip : 0;
    std::deque<Block> kept;
    Zm::uint64_t offset = kHeaderBytes;
    bool ok = writeAt(out, 0, headerBytes(offset, skip).constData(), kHeaderBytes);
    QByteArray buffer;
    for (std::size_t i = oldestBlocks; ok && i < m_Blocks.size(); ++i) {
        const Block& block = m_Blocks[i];
        buffer.resize(int(block.bytes));
        ok = readAt(m_iFd, block.offset, buffer.data(), block.bytes) &&
             writeAt(out, offset, buffer.constData(), block.bytes);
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
        return fail(QStringLiteral("cannot rewrite"));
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
        return writeHeader();
    // Everything is stored: no file is left to send at the next start.
    ::close(m_iFd);
    m_iFd = -1;
    m_iFileSize = 0;
    if (::unlink(m_sPath.toLocal8Bit().constData()) != 0 && errno != ENOENT)
        return fail(QStringLiteral("cannot remove"));
    syncFolderOf(m_sPath);
    return true;
}
