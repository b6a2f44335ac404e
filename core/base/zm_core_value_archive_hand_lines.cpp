/*
 * Turns samples into text lines and back, and works out which samples are still to be stored.
 * sampleLine() adds the field that nameField() made; read() splits its input into lines, passes
 * the "s" lines to take() and lets "r" and "d" lines erase what take() kept. left() gives the rest
 * in the order of their numbers, and dropSpilled() cuts off those the spill file already ends
 * with. capacity has to be set before read(), as with 0 no sample stays.
 */
#include "core/base/zm_core_value_archive_hand_lines.h"

#include "core/base/zm_core_value_archive.h"
#include "core/base/zm_core_value_archive_spill.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include <unistd.h>

namespace zm_archive_lines {

namespace {

template <typename Number> void putNumber(char*& at, char* end, Number number, int base = 10)
{
    // Room for a blank and the longest number (20 digits), which the caller's buffer has.
    if (end - at < 24)
        return;
    at[0] = ' ';
    at = std::to_chars(at + 1, end, number, base).ptr;
}

} // namespace

// A null name gives no field and an empty one gives " =", so the two stay apart on reading.
// Percent-encoding leaves no blank or line end in the name, the characters at which read() splits.
QByteArray nameField(const QString& name)
{
    if (name.isNull())
        return QByteArray();
    return " =" + ZMCoreValueArchive::CutElementName(name).toUtf8().toPercentEncoding();
}

// Number 7, id 12, time 1500, bits 1f and the field " =A" give "s 7 12 1500 1f =A". The value
// travels as its bits, so it comes back exactly.
QByteArray sampleLine(const ZMArchiveSample& sample, const QByteArray& name)
{
    Zm::uint64_t bits = 0;
    std::memcpy(&bits, &sample.value, sizeof bits);
    // The letter and three numbers of at most 21 characters, blank included, fill 64; the 32 left
    // still pass the check for 24 in putNumber().
    char numbers[96] = {'s'};
    char* at = numbers + 1;
    char* const end = numbers + sizeof numbers;
    putNumber(at, end, sample.handed);
    putNumber(at, end, Zm::int64_t(sample.id));
    putNumber(at, end, sample.timeMs);
    putNumber(at, end, bits, 16);
    QByteArray line;
    line.reserve(int(at - numbers) + name.size() + 1);
    line.append(numbers, int(at - numbers)).append(name).append('\n');
    return line;
}

void HandedLines::take(const QList<QByteArray>& fields)
{
    bool ok = fields.size() >= 5;
    ZMArchiveSample sample;
    // One bad number clears ok, which skips the later conversions and leads to the return below,
    // so no half-read sample is kept.
    sample.handed = ok ? fields.at(1).toULongLong(&ok) : 0;
    sample.id = ok ? long(fields.at(2).toLongLong(&ok)) : 0;
    sample.timeMs = ok ? fields.at(3).toLongLong(&ok) : 0;
    const Zm::uint64_t bits = ok ? fields.at(4).toULongLong(&ok, 16) : 0;
    if (!ok)
        return;
    std::memcpy(&sample.value, &bits, sizeof bits);
    if (fields.size() > 5 && fields.at(5).startsWith('='))
        sample.name = QString::fromUtf8(QByteArray::fromPercentEncoding(fields.at(5).mid(1)));
    samples[sample.handed] = std::move(sample);
    // The station tells which of them its queue dropped ("d"); this bound only keeps a
    // watch that missed lines (its pipe was full) from growing without end.
    while (samples.size() > capacity)
        samples.erase(samples.begin());
}

// Two dots, the line "r 5" and an unfinished "s 6 1" leave "s 6 1" in input, to be completed by
// the next call's bytes.
void HandedLines::read(QByteArray& input)
{
    int at = 0;
    for (;;) {
        while (at < input.size() && input.at(at) == '.')
            ++at;
        const int end = input.indexOf('\n', at);
        if (end < 0)
            break;
        const QList<QByteArray> fields = input.mid(at, end - at).split(' ');
        at = end + 1;
        if (fields.front() == "s") {
            take(fields);
        } else if (fields.front() == "r" && fields.size() == 2) {
            // With 3, 4 and 6 held, "r 4" leaves only 6.
            samples.erase(samples.begin(), samples.upper_bound(fields.at(1).toULongLong()));
        } else if (fields.front() == "d" && fields.size() == 2) {
            samples.erase(fields.at(1).toULongLong());
        } else if (fields.front() == "t" && fields.size() == 3) {
            transaction = QString::fromLatin1(fields.at(1));
            session = fields.at(2).toInt();
        }
    }
    input.remove(0, at);
}

std::vector<ZMArchiveSample> HandedLines::left() const
{
    std::vector<ZMArchiveSample> oldestFirst;
    for (const auto& handed : samples)
        oldestFirst.push_back(handed.second);
    return oldestFirst;
}

// Finds the longest start of left that is also the end of the spilled samples, both oldest first:
// with A B C D left and X Y A B spilled, lengths 4 and 3 fail, 2 fits, and C D remain.
void dropSpilled(ZMValueArchiveSpill& spill, std::vector<ZMArchiveSample>& left)
{
    const auto same = [](const ZMArchiveSample& a, const ZMArchiveSample& b) {
        return a.id == b.id && a.timeMs == b.timeMs &&
               std::memcmp(&a.value, &b.value, sizeof a.value) == 0;
    };
    std::vector<ZMArchiveSample> newest;
    if (left.empty() || !spill.Usable() || spill.ReadNewest(left.size(), newest) == 0)
        return;
    for (std::size_t spilled = std::min(newest.size(), left.size()); spilled > 0; --spilled) {
        if (std::equal(left.begin(), left.begin() + std::ptrdiff_t(spilled),
                       newest.end() - std::ptrdiff_t(spilled), same)) {
            left.erase(left.begin(), left.begin() + std::ptrdiff_t(spilled));
            return;
        }
    }
}

bool writeAll(int fd, const QByteArray& data)
{
    for (int done = 0; done < data.size();) {
        const ssize_t n = ::write(fd, data.constData() + done, std::size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes counts as a failure too, since repeating it might never end.
        if (n <= 0)
            return false;
        done += int(n);
    }
    return true;
}

} // namespace zm_archive_lines
