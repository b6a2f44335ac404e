/*
 * Carries FBD diagram objects between their in-memory records and the property tree nodes of a
 * project. Loading and saving run the base element first, then the stored record on the same node;
 * a block goes on to its pins, picked by the counts in that record. The pin lists and those counts
 * belong together: saving writes no more pins than either allows, so code that changes one has to
 * bring the other along. The explicit instantiations supply the template's code to other
 * translation units.
 */
#include "core/elements/zm_core_program_fbd_diagram_elements.h"

#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_core_property_tree.h"
#include "core/base/zm_tree_node_elements_factory.h"

#include <QCoreApplication>

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

using boost::property_tree::ptree;

namespace {

// The child nodes of a block's element node that hold its pins: the prefix, then the pin number.
constexpr char kEntryInPrefix[] = "entry_in_";
constexpr char kEntryOutPrefix[] = "entry_out_";

// These namespace-scope objects matter for their construction alone, which runs during static
// initialisation; nothing else here refers to them. A new kind of element needs its own
// registration beside them.
const ZMTreeNodeElementRegistration<ZMCoreProgramFBD_Element_Register> registerRegistration{
    ZMElementType::Register};
const ZMTreeNodeElementRegistration<ZMCoreProgramFBD_Element_FBD> blockRegistration{
    ZMElementType::FBD};
const ZMTreeNodeElementRegistration<ZMCoreProgramFBD_Element_Header> headerRegistration{
    ZMElementType::Header};
const ZMTreeNodeElementRegistration<ZMCoreProgramFBD_Element_Comment> commentRegistration{
    ZMElementType::Comment};
const ZMTreeNodeElementRegistration<ZMCoreProgramFBD_Element_Bookmark> bookmarkRegistration{
    ZMElementType::Bookmark};
const ZMTreeNodeElementRegistration<ZMCoreProgramFBD_Element_Breakpoint> breakpointRegistration{
    ZMElementType::Breakpoint};

// The value passes through QFlag because that is how a QFlags type takes a raw integer; no bit is
// added or dropped.
SaveFlags saveFlagsOf(ZMCoreBaseElement& element)
{
    return SaveFlags(QFlag(element.GetSaveFlags()));
}

// The pin number in a child node's name: the prefix followed by a decimal number without sign or
// leading zeros, below 2^32. False for any other name.
bool pinNumber(const std::string& name, const char* prefix, Zm::uint32_t& number)
{
    const std::size_t length = std::strlen(prefix);
    // A name equal to the bare prefix is refused too, so the digits below are never empty and
    // front() has a character to read.
    if (name.size() <= length || name.compare(0, length, prefix) != 0)
        return false;
    const std::string digits = name.substr(length);
    // Ten digits are enough for 4294967295 and keep std::stoull far from overflow, so it cannot
    // throw here. Refusing leading zeros gives each pin one spelling: "entry_in_1" is pin 1, while
    // "entry_in_01" is no pin at all.
    if (digits.size() > 10 || (digits.size() > 1 && digits.front() == '0') ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const unsigned long long value = std::stoull(digits);
    // Ten digits can still exceed 32 bits: 4294967296 would become pin 0 in the cast below.
    if (value > 0xFFFFFFFFull)
        return false;
    number = Zm::uint32_t(value);
    return true;
}

// A pin node that holds no stored field is as good as missing.
bool holdsProperties(const ptree& pin)
{
    return pin.find(zm_ptree::kProperty) != pin.not_found();
}

// The pins of one side in pin order: the index in entries is the pin number. The flag tells the
// caller that the stored count and the usable nodes did not match.
struct LoadedPins
{
    QList<Zm::CZMEntrySettings> entries;
    bool damaged = false;
};

// The pins of one side of a block whose record counts count of them. The stored count is not
// trusted to size anything: only the pin nodes present are looked at, the side keeps at most as
// many pins as there are such nodes, and pins below that number without a usable node take
// default records. Of several nodes of one name the first counts, as for a lookup by name.
LoadedPins loadPins(const ptree& node, const char* prefix, Zm::uint32_t count)
{
    // The map points into node instead of copying subtrees, so node must stay unchanged until the
    // loop below is done. Its size is bounded by the children present, however large count is.
    std::map<Zm::uint32_t, const ptree*> byNumber;
    for (const auto& child : node) {
        Zm::uint32_t number = 0;
        if (pinNumber(child.first, prefix, number) && number < count)
            byNumber.emplace(number, &child.second);
    }
    LoadedPins pins;
    // This is the number of distinct pins found, not the highest pin number. With count 4 and
    // nodes 0, 1 and 3, kept is 3: pins 0 and 1 are loaded, pin 2 takes defaults, and node 3 falls
    // outside the loop.
    const std::size_t kept = byNumber.size();
    // Numbers at or above count were filtered out, so kept cannot exceed it. A count of 0 gives an
    // empty, undamaged side even if pin nodes exist.
    pins.damaged = kept < count;
    for (std::size_t i = 0; i < kept; ++i) {
        Zm::CZMEntrySettings entry;
        const auto found = byNumber.find(Zm::uint32_t(i));
        // An empty node still counted towards kept, so its pin keeps its place with a default
        // record and later pins do not shift.
        if (found != byNumber.end() && holdsProperties(*found->second))
            entry.Load(*found->second);
        else
            pins.damaged = true;
        pins.entries.append(entry);
    }
    return pins;
}

void savePins(ptree& node, const char* prefix, const QList<Zm::CZMEntrySettings>& entries,
              Zm::uint32_t count)
{
    // The comparison is made in 64 bits because count is unsigned and the list size is signed. The
    // result never exceeds the list size, so it fits an int.
    const int saved = int(std::min<qint64>(count, entries.size()));
    for (int i = 0; i < saved; ++i) {
        // push_back appends without looking for a child of the same name, and loading takes the
        // first one, so node must come in without pin nodes.
        ptree& pin = node.push_back(ptree::value_type(prefix + std::to_string(i), ptree()))->second;
        entries.at(i).Save(pin);
    }
}

} // namespace

// --- The one-record kinds

template <class Record, class Live>
ZMCoreProgramFBD_Element_General<Record, Live>::ZMCoreProgramFBD_Element_General(
    ZMCoreBaseElement* parent, ZMElementType type, int subtype, const QString& position)
    : ZMCoreBaseElement(parent, type, subtype, position)
{
}

template <class Record, class Live>
ZMCoreProgramFBD_Element_General<Record, Live>::ZMCoreProgramFBD_Element_General(
    ZMCoreBaseElement* parent, ZMElementType type, long id, QString name, int subtype,
    const QString& position)
    : ZMCoreBaseElement(parent, type, id, std::move(name), subtype, position)
{
}

template <class Record, class Live>
ZMCoreProgramFBD_Element_General<Record, Live>::~ZMCoreProgramFBD_Element_General() = default;

template <class Record, class Live>
void ZMCoreProgramFBD_Element_General<Record, Live>::UpdateProperties(ptree& tree, QVariant value)
{
    ZMCoreBaseElement::UpdateProperties(tree, value);
}

template <class Record, class Live>
bool ZMCoreProgramFBD_Element_General<Record, Live>::Load(const ptree& node,
                                                          const std::string& path)
{
    // The base element's result is not looked at; the caller gets true either way.
    ZMCoreBaseElement::Load(node, path);
    m_Settings.Load(node);
    return true;
}

template <class Record, class Live>
void ZMCoreProgramFBD_Element_General<Record, Live>::Save(ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Save(node, path);
    m_Settings.Save(node, saveFlagsOf(*this));
}

template <class Record, class Live>
ptree ZMCoreProgramFBD_Element_General<Record, Live>::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    ptree tree = ZMCoreBaseElement::GetProperties(flags);
    m_Settings.GetProperties(tree);
    return tree;
}

// The member bodies are visible only in this source file and the header declares these instances
// extern, so a new record kind needs a line in both places.
template class ZMCoreProgramFBD_Element_General<Zm::CZMRegisterSettings, IZMRegister>;
template class ZMCoreProgramFBD_Element_General<Zm::CZMHeaderSettings, IZMHeader>;
template class ZMCoreProgramFBD_Element_General<Zm::CZMCommentSettings, IZMComment>;
template class ZMCoreProgramFBD_Element_General<Zm::CZMBookmarkSettings, IZMBookmark>;
template class ZMCoreProgramFBD_Element_General<Zm::CZMBreakpointSettings, IZMBreakpoint>;

ZMCoreProgramFBD_Element_Register::~ZMCoreProgramFBD_Element_Register() = default;
ZMCoreProgramFBD_Element_Header::~ZMCoreProgramFBD_Element_Header() = default;
ZMCoreProgramFBD_Element_Comment::~ZMCoreProgramFBD_Element_Comment() = default;
ZMCoreProgramFBD_Element_Bookmark::~ZMCoreProgramFBD_Element_Bookmark() = default;
ZMCoreProgramFBD_Element_Breakpoint::~ZMCoreProgramFBD_Element_Breakpoint() = default;

// --- The block

ZMCoreProgramFBD_Element_FBD::ZMCoreProgramFBD_Element_FBD(ZMCoreBaseElement* parent,
                                                           ZMElementType type, int subtype,
                                                           const QString& position)
    : ZMCoreBaseElement(parent, type, subtype, position)
{
}

ZMCoreProgramFBD_Element_FBD::ZMCoreProgramFBD_Element_FBD(ZMCoreBaseElement* parent,
                                                           ZMElementType type, long id,
                                                           QString name, int subtype,
                                                           const QString& position)
    : ZMCoreBaseElement(parent, type, id, std::move(name), subtype, position)
{
}

ZMCoreProgramFBD_Element_FBD::~ZMCoreProgramFBD_Element_FBD() = default;

void ZMCoreProgramFBD_Element_FBD::UpdateProperties(ptree& tree, QVariant value)
{
    ZMCoreBaseElement::UpdateProperties(tree, value);
}

QString ZMCoreProgramFBD_Element_FBD::DamagedPinsText(const QString& block, long id,
                                                      Zm::uint32_t storedInputs,
                                                      Zm::uint32_t storedOutputs, int inputs,
                                                      int outputs)
{
    // The multi-argument arg() replaces all markers in one pass, so a block named "Mix %2" appears
    // as written instead of having the id put into its name.
    return QCoreApplication::translate(
               "ZMCoreProgramFBD_Element_FBD",
               "The pins of the function block \"%1\" (id %2) are damaged in the project file: "
               "of %3 inputs and %4 outputs it keeps %5 and %6; missing or empty pins take their "
               "default settings.")
        .arg(block, QString::number(id), QString::number(storedInputs),
             QString::number(storedOutputs), QString::number(inputs), QString::number(outputs));
}

bool ZMCoreProgramFBD_Element_FBD::Load(const ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Load(node, path);
    m_EntriesIn.clear();
    m_EntriesOut.clear();
    m_Settings.Load(node);

    // The record has to be loaded by now, since its counts decide which pin nodes are accepted.
    LoadedPins inputs = loadPins(node, kEntryInPrefix, m_Settings.in_count);
    LoadedPins outputs = loadPins(node, kEntryOutPrefix, m_Settings.out_count);
    m_EntriesIn = std::move(inputs.entries);
    m_EntriesOut = std::move(outputs.entries);
    if (inputs.damaged || outputs.damaged) {
        // The text is built before the counts are lowered, as it reports both. With 4 stored
        // inputs and 3 input nodes it says 4 and 3, and only then does in_count become 3.
        const QString text =
            DamagedPinsText(GetName(), GetID(), m_Settings.in_count, m_Settings.out_count,
                            m_EntriesIn.size(), m_EntriesOut.size());
        // The diagram editor builds a block's pins from the lists by the record's counts.
        m_Settings.in_count = Zm::uint32_t(m_EntriesIn.size());
        m_Settings.out_count = Zm::uint32_t(m_EntriesOut.size());
        // The message comes last, when the record and both lists already agree.
        ZMCoreIDEServices::ShowMessage(ZMCoreMessageKind::Warning, text);
    }
    return true;
}

void ZMCoreProgramFBD_Element_FBD::Save(ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Save(node, path);
    m_Settings.Save(node, saveFlagsOf(*this));
    // If the record's count is 5 but the list holds 3 pins, only "entry_in_0" to "entry_in_2" are
    // written, and a load that reads back the 5 treats the block as damaged. A count below the
    // list size leaves the higher pins out of the file.
    savePins(node, kEntryInPrefix, m_EntriesIn, m_Settings.in_count);
    savePins(node, kEntryOutPrefix, m_EntriesOut, m_Settings.out_count);
}

ptree ZMCoreProgramFBD_Element_FBD::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    ptree tree = ZMCoreBaseElement::GetProperties(flags);
    m_Settings.GetProperties(tree);
    return tree;
}

// Until the new pins are appended, the record's counts can be ahead of the empty lists, and a save
// in between would write no pins.
void ZMCoreProgramFBD_Element_FBD::SetFBDSettings(const Zm::CZMFBDSettings& in)
{
    m_Settings = in;
    m_EntriesIn.clear();
    m_EntriesOut.clear();
}

namespace {

// QList does not report a bad index to its caller, so each pin accessor asks here first. An empty
// list refuses every number.
template <class List> bool inList(const List& list, int number)
{
    return number >= 0 && number < list.size();
}

} // namespace

// The limit is the list's size, not in_count, so the check also holds while pins are still being
// appended.
bool ZMCoreProgramFBD_Element_FBD::GetEntryInSettings(int number, Zm::CZMEntrySettings& out) const
{
    if (!inList(m_EntriesIn, number))
        return false;
    out = m_EntriesIn.at(number);
    return true;
}

bool ZMCoreProgramFBD_Element_FBD::GetEntryOutSettings(int number, Zm::CZMEntrySettings& out) const
{
    if (!inList(m_EntriesOut, number))
        return false;
    out = m_EntriesOut.at(number);
    return true;
}

// This replaces and never appends: with 3 pins, numbers 0 to 2 are accepted and 3 is refused. New
// pins come in through SetEntryInSettings.
bool ZMCoreProgramFBD_Element_FBD::UpdateEntryInSettings(int number, const Zm::CZMEntrySettings& in)
{
    if (!inList(m_EntriesIn, number))
        return false;
    m_EntriesIn[number] = in;
    return true;
}

// Outputs are numbered from 0 on their own, so the same number means a different pin here than for
// the inputs.
bool ZMCoreProgramFBD_Element_FBD::UpdateEntryOutSettings(int number,
                                                          const Zm::CZMEntrySettings& in)
{
    if (!inList(m_EntriesOut, number))
        return false;
    m_EntriesOut[number] = in;
    return true;
}
