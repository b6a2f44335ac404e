#pragma once

// Internal to the project file reader: what its two ways of reading share. A file in the plain
// form the writer gives is read as a stream (zm_core_project_file_streamed.cpp): a survey of the
// whole file that keeps the settings and each element's header, then one pass over each section
// that builds its elements. Any other file is held in memory and parsed whole
// (zm_core_project_file_reader.cpp), which judges every unusual and damaged file as it always has.
//
// Thread: the opening thread. Errors: FailReading throws ZMDamagedProjectFile with the text (what
// the file holds is no sound project), FailOpening std::logic_error (the file cannot be read).

#include "core/base/zm_core_project_file_reader.h"
#include "core/base/zm_core_project_file_stream_p.h"
#include "core/base/zm_core_property_tree.h"

#include <QFile>
#include <QSharedPointer>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class ZMUnknownProperties;

namespace zm_core_detail {

inline constexpr char kRoot[] = "ZM_SCADA";
inline constexpr char kIdKey[] = "id";
inline constexpr char kSubtypeKey[] = "subtype";

// A text of the reader, translated.
QString ReaderText(const char* text);
[[noreturn]] void FailReading(const QString& text);
[[noreturn]] void FailOpening(const QString& text);

// --- Element headers: what the file itself stores of an element.

struct ElementHeader
{
    std::string typeName;
    bool hasId = false; // false without an id, with -1 or with a text that is no number
    long id = -1;
    QString name;
    int subtype = -1;
    QString position;
};

// A number as ReadInt64 and ReadInt32 read it (a trimmed decimal text, sign allowed), with a short
// way for the plain decimal numbers the writer stores: no text is converted for those.
template <class Number> bool ReadStoredNumber(std::string_view text, Number& out)
{
    constexpr std::size_t kSafeDigits = sizeof(Number) == 8 ? 18 : 9;
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view digits = text.substr(negative ? 1 : 0);
    if (digits.empty() || digits.size() > kSafeDigits ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        if constexpr (sizeof(Number) == 8)
            return zm_ptree::ReadInt64(std::string(text), out);
        else
            return zm_ptree::ReadInt32(std::string(text), out);
    }
    Number value = 0;
    for (const char c : digits)
        value = value * 10 + (c - '0');
    out = negative ? -value : value;
    return true;
}

// The header of an element from its own node; a nested one is named as nested.
ElementHeader ReadElementHeader(const zm_ptree::ptree& own, bool nested);

// Fresh ids of the element nodes stored without one, by node.
using FreshIds = std::unordered_map<const void*, long>;

// Creates the element of a header with its id (refused when the id is taken) and loads it from its
// own node.
QSharedPointer<ZMCoreBaseElement> MakeElement(const ElementHeader& header, long id,
                                              ZMCoreBaseElement* parent, const zm_ptree::ptree& own,
                                              const QString& path,
                                              const ZMProjectFileReader::ElementMaker& make,
                                              ZMUnknownProperties* unknown);

// --- Reading as a stream

// What the survey keeps of an element node for the check: its depth below the section's top
// level and the header fields the check reads.
struct ElementRecord
{
    std::uint32_t depth = 0;
    std::uint16_t type = 0; // index into the survey's type names
    bool hasId = false;
    long id = -1;
    int subtype = -1;
    // The text after its first child element, which its own node's data ends in: 1 + its index
    // in the survey's trailing texts, 0 for none.
    std::uint32_t trailingText = 0;
};

// A child of the root (or the root itself) whose "element" children are elements.
struct ElementHolder
{
    std::string name;
    std::uint64_t offset = 0; // of its start tag in the decoded text
    std::vector<ElementRecord> elements;
};

struct Survey
{
    zm_ptree::ptree settings; // the root as read_xml converts it, without the element nodes
    bool rootHasAttributes = false;
    bool rootHasChildren = false;
    ElementHolder root;                  // the root's own "element" children
    std::vector<ElementHolder> children; // the root's other children, in order
    std::vector<std::string> typeNames;
    std::vector<std::string> trailingTexts;
    std::vector<DecodeCheckpoint> checkpoints;
};

// The survey of the open file, or null when the scanner leaves the file to the in-memory reader.
// path names the file in failure texts; chunkRead (may be empty) is called after each chunk.
std::unique_ptr<Survey> SurveyProject(QFile& file, const QString& path,
                                      const std::function<void()>& chunkRead = {});

struct SectionBuild
{
    const FreshIds& fresh;
    const QString& path;
    const ZMProjectFileReader::ElementMaker& make;
    const std::function<void()>& step;
    ChildElements_sp_t& topLevel;
    ZMUnknownProperties* unknown;
};

// The second pass over one surveyed holder (atRoot: the root's own element children): each
// element is made and loaded as soon as its own node is complete, then its children follow.
void BuildStreamedSection(const Survey& survey, QFile& file, const ElementHolder& holder,
                          bool atRoot, const SectionBuild& build);

} // namespace zm_core_detail
