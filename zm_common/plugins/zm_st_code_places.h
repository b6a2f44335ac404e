#pragma once

// The table of source places of an ST program's compiled code: where in the ST source each
// stretch of the code comes from, so that a fault of a run can be told at the line and column
// the engineer mends. The compiler writes it into a file of its own beside the code file (the
// code file's name and kPlacesSuffix), so that the code file holds the code alone; the
// development environment keeps it with the code and the export carries it to the runtime,
// which hands it to the interpreter. The interpreter reads it only when it tells a fault, so a
// run never pays for it.
//
// Form: the word "LINES", the number of words of entries behind it, then those words, each "P"
// and entries joined by ",". An entry "d.l.c" says that the code from d words after the previous
// entry's (the first: from the code's own first word) comes from line l, column c of the source
// (1-based; 0 0 for code of no place in it).
//
// Code of an earlier compiler may carry the table at its head. Every word of it is a name or a
// number to the loader, which reads over whatever stands before the program's header, so such
// code loads and runs as any other and its places are read from its head (ReadTable). Code
// without places anywhere simply has none: it runs, and its faults are told without a line.
//
// Words are counted, not characters: a host may hand the code on in another 8-bit form.

#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

namespace zm_st_places {

inline constexpr char kTableWord[] = "LINES";
// Appended to the code file's name for the file of its places.
inline constexpr char kPlacesSuffix[] = ".lines";
// Shorter than the longest word the interpreter reads (254 characters).
inline constexpr std::size_t kWordLength = 200;

struct Entry
{
    std::size_t word = 0; // the code word it starts at, counted from the code's first
    unsigned line = 0;    // 0: no place
    unsigned column = 0;
};

// The table for entries in code order, each word followed by a blank; empty when no entry has a
// place.
inline std::string TableText(const std::vector<Entry>& entries)
{
    bool placed = false;
    for (const Entry& e : entries)
        placed = placed || e.line != 0;
    if (!placed)
        return {};
    std::vector<std::string> words;
    std::size_t previous = 0;
    for (const Entry& e : entries) {
        const std::string entry = std::to_string(e.word - previous) + '.' + std::to_string(e.line) +
                                  '.' + std::to_string(e.column);
        previous = e.word;
        if (words.empty() || words.back().size() + 1 + entry.size() > kWordLength)
            words.push_back("P" + entry);
        else
            words.back() += ',' + entry;
    }
    std::string text = std::string(kTableWord) + ' ' + std::to_string(words.size()) + ' ';
    for (const std::string& word : words)
        text += word + ' ';
    return text;
}

// What a code text's table says. codeStart is where the code behind it begins (0 without one).
struct Table
{
    std::vector<Entry> entries;
    std::size_t codeStart = 0;
};

namespace detail {

inline std::size_t SkipBlanks(const std::string& text, std::size_t at)
{
    while (at < text.size() && text[at] == ' ')
        ++at;
    return at;
}

inline std::size_t WordEnd(const std::string& text, std::size_t at)
{
    while (at < text.size() && text[at] != ' ')
        ++at;
    return at;
}

// Reads "d.l.c", all of text[at, end), into the entry after previous; false when malformed.
inline bool ReadEntry(const std::string& text, std::size_t at, std::size_t end,
                      std::size_t previous, Entry& entry)
{
    unsigned long numbers[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        if (at >= end || text[at] < '0' || text[at] > '9')
            return false;
        char* stop = nullptr;
        numbers[i] = std::strtoul(text.c_str() + at, &stop, 10);
        at = static_cast<std::size_t>(stop - text.c_str());
        if (i < 2 && (at >= end || text[at] != '.'))
            return false;
        if (i < 2)
            ++at;
    }
    if (at != end)
        return false;
    entry.word = previous + numbers[0];
    entry.line = static_cast<unsigned>(numbers[1]);
    entry.column = static_cast<unsigned>(numbers[2]);
    return true;
}

} // namespace detail

// The table at the head of text (code of an earlier compiler, or a table on its own); none (no
// entries, codeStart 0) when the text has none or a malformed one, whose words then are code as
// any others.
inline Table ReadTable(const std::string& text)
{
    using namespace detail;
    Table table;
    std::size_t at = SkipBlanks(text, 0);
    std::size_t end = WordEnd(text, at);
    if (text.compare(at, end - at, kTableWord) != 0)
        return {};
    at = SkipBlanks(text, end);
    end = WordEnd(text, at);
    if (end == at || text[at] < '0' || text[at] > '9')
        return {};
    char* stop = nullptr;
    const unsigned long count = std::strtoul(text.c_str() + at, &stop, 10);
    if (stop != text.c_str() + end)
        return {};
    std::size_t previous = 0;
    for (unsigned long w = 0; w < count; ++w) {
        at = SkipBlanks(text, end);
        end = WordEnd(text, at);
        if (end == at || text[at] != 'P')
            return {};
        for (std::size_t e = at + 1; e < end;) {
            std::size_t entryEnd = e;
            while (entryEnd < end && text[entryEnd] != ',')
                ++entryEnd;
            Entry entry;
            if (!ReadEntry(text, e, entryEnd, previous, entry))
                return {};
            previous = entry.word;
            table.entries.push_back(entry);
            e = entryEnd + 1;
        }
    }
    table.codeStart = SkipBlanks(text, end);
    return table;
}

// The table of a places file for code that carries none itself: its entries count from the
// code's first word. None when the text is no sound table.
inline Table ReadPlaces(const std::string& places)
{
    Table table = ReadTable(places);
    table.codeStart = 0;
    return table;
}

// The place of the code word that starts at index position of text; false when the table
// gives none.
inline bool PlaceOf(const Table& table, const std::string& text, std::size_t position,
                    unsigned& line, unsigned& column)
{
    if (table.entries.empty() || position < table.codeStart || position >= text.size())
        return false;
    std::size_t word = 0;
    for (std::size_t i = table.codeStart; i < position; ++i)
        if (text[i] != ' ' && (i == table.codeStart || text[i - 1] == ' '))
            ++word;
    const Entry* found = nullptr;
    for (const Entry& e : table.entries) {
        if (e.word > word)
            break;
        found = &e;
    }
    if (!found || found->line == 0)
        return false;
    line = found->line;
    column = found->column;
    return true;
}

} // namespace zm_st_places
