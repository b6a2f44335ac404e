/*
 * Compares the names stored in an element's node with the names the loaded element writes in its
 * own Save, and warns of the ones left over. Check deals first with an unknown kind, then with
 * kinds left unread on purpose, then with properties and last with the other child nodes. The
 * names learnt and the names already told stay in the object, so one object has to serve the whole
 * file for a warning to come once. The Save that supplies the names runs under a mark of the
 * thread, which code reached from it can query through ZMKeysOnlySave::Active.
 */
#include "core/base/zm_core_unknown_properties.h"

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_core_property_tree.h"
#include "core/base/zm_core_runtime_project_writer.h"
#include "core/base/zm_core_unknown_kind_element.h"
#include "core/settings/zm_settings_field_table.h"

#include <QCoreApplication>

#include <boost/property_tree/ptree.hpp>

namespace {

using zm_ptree::ptree;

// What the file reader itself reads of every element node.
const char* const kHeaderKeys[] = {"id", "elementname", "subtype", "position"};

// Kept per thread, so that a real save on another thread is not taken for a keys-only one.
thread_local bool t_keysOnly = false;

void tell(ZMCoreBaseElement& element, const std::string& name, const ptree& property,
          const QString& mend)
{
    const auto value = zm_ptree::Attribute(property, zm_ptree::kValue);
    // The leading blank belongs to the inserted text: without a value attribute the sentence reads
    // "its value is not loaded", with no gap.
    const QString stored =
        value ? QStringLiteral(" \"%1\"").arg(zm_settings::QuotedStoredText(*value)) : QString();
    // All texts go into one arg call, which fills the places in a single pass: a "%1" inside a
    // stored name or value is not taken for a place to fill.
    ZMCoreIDEServices::ShowMessage(
        ZMCoreMessageKind::Warning,
        QCoreApplication::translate(
            "QObject",
            "%1: \"%2\" is no property an element of its kind reads (a byte of the name changed, "
            "or a later version wrote it); its value%3 is not loaded, and a save leaves it out. "
            "%4 Other elements of the kind that hold it are not named again.")
            .arg(zm_settings::StoredPlace(element.GetName(), element.GetID()),
                 zm_ptree::FromText(name), stored, mend));
}

void tellKind(ZMCoreBaseElement& element, const std::string& kind, const QString& mend)
{
    // The development environment keeps such an element as it was read; the runtime opens it
    // as a plain folder.
    const QString what =
        ZMUnknownStoredKind(element)
            ? QCoreApplication::translate(
                  "QObject", "the element is kept as it was read, with its settings and the "
                             "elements below it, and a save writes it back unchanged, but its "
                             "settings cannot be edited here and the project cannot be exported "
                             "for the runtime while it holds the element")
            : QCoreApplication::translate(
                  "QObject", "the element is opened as a plain folder that keeps the elements "
                             "below it, and the settings of its kind are not loaded");
    ZMCoreIDEServices::ShowMessage(
        ZMCoreMessageKind::Warning,
        QCoreApplication::translate(
            "QObject",
            "%1: \"%2\" is no kind of element this program knows (a byte of the name changed, "
            "or a later version wrote it); %3. %4 Other elements of the kind are not named "
            "again.")
            .arg(zm_settings::StoredPlace(element.GetName(), element.GetID()),
                 zm_settings::QuotedStoredText(kind), what, mend));
}

// A node of an element that is neither a property nor an element below it, nor one its kind
// writes: "Element" for "element" after a byte changed, and what it holds, a whole element with
// those below it, would be gone from the project at its next save without a word.
void tellNode(ZMCoreBaseElement& element, const std::string& name, const QString& mend)
{
    ZMCoreIDEServices::ShowMessage(
        ZMCoreMessageKind::Warning,
        QCoreApplication::translate(
            "QObject",
            "%1: it holds the node \"%2\", which no element of its kind reads (a byte of the name "
            "changed, or a later version wrote it); what the node holds is not loaded, and a "
            "save leaves it out. Mend the node's name in the file before the project is saved. "
            "%3 Other elements of the kind that hold such a node are not named again.")
            .arg(zm_settings::StoredPlace(element.GetName(), element.GetID()),
                 zm_settings::QuotedStoredText(name), mend));
}

} // namespace

// The kind's sentence is copied from the member, as the parameter has been moved from by then;
// this relies on m_sMend being declared before m_sKindMend.
ZMUnknownProperties::ZMUnknownProperties(QString mend)
    : m_sMend(std::move(mend)), m_sKindMend(m_sMend)
{
}

// Call it before the first Check: a kind already told is not told again with the new sentence.
void ZMUnknownProperties::SetKindMend(QString mend)
{
    m_sKindMend = std::move(mend);
}

void ZMUnknownProperties::LeaveUnread(std::function<bool(ZMElementType)> unread)
{
    m_fUnread = std::move(unread);
}

void ZMUnknownProperties::Check(ZMCoreBaseElement& element, const ptree& node,
                                const std::string& storedKind)
{
    // The kind this program itself stores for an undefined element is no damage.
    if (IsUnknownElementTypeName(storedKind)) {
        // Keyed by the stored text and not by Kind, since elements of different unknown kinds can
        // share the type Undefined.
        if (m_ToldKinds.insert(storedKind).second)
            tellKind(element, storedKind, m_sKindMend);
        return;
    }
    if (m_fUnread && m_fUnread(element.GetType()))
        return;
    const Kind kind{static_cast<int>(element.GetType()), element.GetSubtype()};
    // References into a std::map stay valid as other kinds are added, so the lambda below can hold
    // this one.
    std::set<std::string>& known = m_Known[kind];
    // Empty only at the first element of the kind; the header keys put in here keep the set from
    // being filled twice.
    if (known.empty()) {
        known.insert(std::begin(kHeaderKeys), std::end(kHeaderKeys));
        if (ZMRuntimeRecordHoldsDigest(element.GetType()))
            known.insert(std::begin(kRuntimeUserDigestKeys), std::end(kRuntimeUserDigestKeys));
    }
    std::set<std::string>& knownNodes = m_KnownNodes[kind];
    if (knownNodes.empty())
        knownNodes = {zm_ptree::kXmlAttr, zm_ptree::kProperty, zm_ptree::kElement, "<xmlcomment>"};
    // Shared by both loops, so one Check runs Save at most once, however many unknown names the
    // node holds.
    bool asked = false;
    // What the element writes is what it reads: a name it writes is known for its kind.
    const auto ask = [&] {
        if (asked)
            return;
        asked = true;
        ptree written;
        {
            // The inner block ends the mark as soon as Save returns or throws.
            const ZMKeysOnlySave keysOnly;
            element.Save(written, std::string());
        }
        // The sets only grow: a name written by one element stays known for later ones of its
        // kind, even if their own Save omits it.
        for (const auto& child : written)
            knownNodes.insert(child.first);
        zm_ptree::ForEachProperty(
            written, [&known](const std::string& key, const ptree&) { known.insert(key); });
    };
    // With "bordre_thickness" stored, the first lookup fails, Save adds "border_thickness", the
    // second lookup fails too, and the name is told. A next element of the kind with the same name
    // runs Save again but is stopped by m_Told.
    zm_ptree::ForEachProperty(node, [&](const std::string& name, const ptree& property) {
        if (known.count(name) != 0)
            return;
        ask();
        if (known.count(name) != 0)
            return;
        if (m_Told.insert({kind, name}).second)
            tell(element, name, property, m_sMend);
    });
    for (const auto& child : node) {
        if (knownNodes.count(child.first) != 0)
            continue;
        ask();
        // The order matters: the name is entered as told only once Save has failed to account for
        // it.
        if (knownNodes.count(child.first) == 0 && m_ToldNodes.insert({kind, child.first}).second)
            tellNode(element, child.first, m_sMend);
    }
}

ZMKeysOnlySave::ZMKeysOnlySave() : m_bOuter(t_keysOnly)
{
    t_keysOnly = true;
}

// Restores the earlier state instead of clearing it: when an inner mark ends inside an outer one,
// the flag stays true until the outer one ends.
ZMKeysOnlySave::~ZMKeysOnlySave()
{
    t_keysOnly = m_bOuter;
}

bool ZMKeysOnlySave::Active()
{
    return t_keysOnly;
}
