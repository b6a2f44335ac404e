#pragma once

// Damaged copies of a real file for the readers' mutation tests: each case takes a seed file and
// applies one to three mutations drawn from a seeded generator, so that a failing case is made
// again from the seed the test prints. ZM_FUZZ_CASES sets how many cases a test runs (longer
// runs by hand or under the sanitizers) and ZM_FUZZ_SEED the generator's seed.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>

#include <algorithm>
#include <iterator>
#include <string>

namespace zm_test {

// The number of cases: ZM_FUZZ_CASES when set to a positive number, otherwise fallback.
inline int fuzzCases(int fallback)
{
    bool ok = false;
    const int cases = qEnvironmentVariableIntValue("ZM_FUZZ_CASES", &ok);
    return ok && cases > 0 ? cases : fallback;
}

// The generator's seed: ZM_FUZZ_SEED when set, otherwise a fixed one, so the suite repeats.
inline quint32 fuzzSeed()
{
    bool ok = false;
    const uint seed = qEnvironmentVariable("ZM_FUZZ_SEED").toUInt(&ok);
    return ok ? seed : 20261230u;
}

// How a failing case is made again: the seed to set, the case's number and its mutations.
inline std::string fuzzTrace(quint32 seed, int index, const std::string& what)
{
    return "ZM_FUZZ_SEED=" + std::to_string(seed) + " case " + std::to_string(index) + ": " + what;
}

// The slowest case of a run so far, kept as the test's properties "slowest_case_ms" and
// "slowest_case": a figure, not a pass. A case that hangs runs into the test's time-out, and
// its seed and number make it again.
class ZMSlowestCase
{
public:
    void Note(qint64 ms, const std::string& trace)
    {
        if (ms <= m_ms)
            return;
        m_ms = ms;
        ::testing::Test::RecordProperty("slowest_case_ms", static_cast<int>(ms));
        ::testing::Test::RecordProperty("slowest_case", trace);
    }

private:
    qint64 m_ms = -1;
};

class ZMFileMutator
{
public:
    explicit ZMFileMutator(quint32 seed) : m_Random(seed) {}

    // A damaged copy of seed; what gets the names of the mutations applied, for the failure text.
    QByteArray Mutate(const QByteArray& seed, std::string& what)
    {
        QByteArray text = seed;
        const int count = m_Random.bounded(1, 4);
        for (int i = 0; i < count; ++i)
            text = mutateOnce(text, what);
        return text;
    }

private:
    int at(const QByteArray& text) { return text.isEmpty() ? 0 : m_Random.bounded(text.size()); }

    QByteArray mutateOnce(QByteArray text, std::string& what)
    {
        switch (m_Random.bounded(12)) {
        case 0: {
            // Cut short at every length class: nothing, a byte or two, half, all but one, any.
            const int lengths[] = {0, 1, 2, text.size() / 2, text.size() - 1, at(text)};
            const int length = std::max(0, lengths[m_Random.bounded(6)]);
            what += "cut to " + std::to_string(length) + "; ";
            return text.left(length);
        }
        case 1: {
            const int i = at(text);
            if (!text.isEmpty())
                text[i] = char(text[i] ^ char(1 << m_Random.bounded(8)));
            what += "bit flipped at " + std::to_string(i) + "; ";
            return text;
        }
        case 2: {
            const int i = at(text);
            what += "byte inserted at " + std::to_string(i) + "; ";
            return text.insert(i, char(m_Random.bounded(256)));
        }
        case 3: {
            const int i = at(text);
            what += "byte removed at " + std::to_string(i) + "; ";
            return text.remove(i, 1);
        }
        case 4:
            return m_Random.bounded(2) ? replaceValue(text, extremeNumber(), what)
                                       : replaceNumber(text, extremeNumber(), what);
        case 5:
            return replaceValue(text, QByteArray(1 << 20, 'x'), what);
        case 6: {
            // Nesting far deeper than any file holds, inside the root or where it falls.
            const int i = std::max(0, text.indexOf('>', at(text)) + 1);
            what += "nested 10000 deep at " + std::to_string(i) + "; ";
            QByteArray nest =
                QByteArray("<a>").repeated(10000) + QByteArray("</a>").repeated(10000);
            return text.insert(i, nest);
        }
        case 7: {
            const char* broken[] = {"\xC3", "\xE2\x82", "\xFF", "\xC0\x80", "\xED\xA0\x80"};
            const int i = at(text);
            what += "UTF-8 broken at " + std::to_string(i) + "; ";
            return text.insert(i, broken[m_Random.bounded(5)]);
        }
        case 8:
            what += "BOM; ";
            return text.prepend("\xEF\xBB\xBF");
        case 9:
            what += "CRLF; ";
            return text.replace("\n", "\r\n");
        case 10: {
            const int i = at(text);
            what += "NUL at " + std::to_string(i) + "; ";
            return text.insert(i, '\0');
        }
        default: {
            // Another element's copy where one stands: ids held twice, sections doubled.
            const int from = text.indexOf("<element", at(text));
            const int to = from < 0 ? -1 : text.indexOf("</element>", from);
            if (to < 0)
                return text;
            what += "element copied at " + std::to_string(from) + "; ";
            return text.insert(from, text.mid(from, to + 10 - from));
        }
        }
    }

    QByteArray extremeNumber()
    {
        const QByteArray numbers[] = {"-1",
                                      "0",
                                      "2147483648",
                                      "-2147483649",
                                      "9223372036854775808",
                                      "-9223372036854775808",
                                      "9223372036854775807",
                                      "18446744073709551616",
                                      "1e308",
                                      "-1e309",
                                      "NaN",
                                      "inf",
                                      "-inf",
                                      "0x10",
                                      " 7",
                                      "",
                                      QByteArray(100000, '9')};
        return numbers[m_Random.bounded(int(std::size(numbers)))];
    }

    // One run of digits (with its sign), picked at random, replaced by value.
    QByteArray replaceNumber(QByteArray text, const QByteArray& value, std::string& what)
    {
        const auto isDigit = [&text](int i) { return text[i] >= '0' && text[i] <= '9'; };
        int from = at(text);
        while (from < text.size() && !isDigit(from))
            ++from;
        if (from == text.size())
            return text;
        while (from > 0 && (isDigit(from - 1) || text[from - 1] == '-'))
            --from;
        int to = from + 1;
        while (to < text.size() && isDigit(to))
            ++to;
        what +=
            "number at " + std::to_string(from) + " set to " +
            (value.size() > 32 ? std::to_string(value.size()) + " digits" : value.toStdString()) +
            "; ";
        return text.replace(from, to - from, value);
    }

    // The text of one value="..." attribute, picked at random, replaced by value.
    QByteArray replaceValue(QByteArray text, const QByteArray& value, std::string& what)
    {
        static const QByteArray key = "value=\"";
        int from = text.indexOf(key, at(text));
        if (from < 0)
            from = text.indexOf(key);
        if (from < 0)
            return text;
        from += key.size();
        const int to = text.indexOf('"', from);
        if (to < 0)
            return text;
        what +=
            "value at " + std::to_string(from) + " set to " +
            (value.size() > 32 ? std::to_string(value.size()) + " bytes" : value.toStdString()) +
            "; ";
        return text.replace(from, to - from, value);
    }

    QRandomGenerator m_Random;
};

} // namespace zm_test
