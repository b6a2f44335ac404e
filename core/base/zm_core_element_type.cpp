// The element-type table: type names, display names, numbering, and the type-name lookups. The
// data-source families' kinds come from their rows (zm_driver_family.h).

#include "core/base/zm_core_element_type.h"

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_element_naming_p.h"
#include "core/base/zm_core_element_type_bimap.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_driver_family.h"
#include "zm_common/process/zm_assert.h"

#include <QCoreApplication>
#include <QMap>

#include <array>

namespace zm_core_detail {

namespace {

// Names for the two bool columns of a row, so that the table below reads without counting fields.
// These two belong to the numbered column. All four constants are plain bools, so the compiler
// accepts a row with the columns swapped, and only the order numbered, then scope, gives the
// intended meaning.
constexpr bool kNumbered = true;
constexpr bool kPlain = false;
// Values of the scope column, which stands last in a row. A kind marked kInside does not bound the
// numbering, so a new element placed below it is numbered in the nearest ancestor marked kScope.
constexpr bool kScope = true;
constexpr bool kInside = false;

// One row per kind of no data-source family, in number order. Display names are translated in
// the context "QObject".
const ElementTypeRow kRows[] = {
    {ZMElementType::Objects, "objects", QT_TRANSLATE_NOOP("QObject", "Objects"), kPlain, kInside},
    {ZMElementType::ARM, "arm", QT_TRANSLATE_NOOP("QObject", "ARM"), kNumbered, kInside},
    {ZMElementType::Graphic_Objects, "graphic_objects",
     QT_TRANSLATE_NOOP("QObject", "Graphic Objects"), kPlain, kScope},
    {ZMElementType::Screen, "screen", QT_TRANSLATE_NOOP("QObject", "Screen"), kNumbered, kInside},
    {ZMElementType::Screen_Graphics_Item, "screen_graphics_item",
     QT_TRANSLATE_NOOP("QObject", "Screen Graphics Item"), kPlain, kInside},
    {ZMElementType::Screen_Variable, "screen_variable",
     QT_TRANSLATE_NOOP("QObject", "Screen Variable"), kPlain, kInside},
    {ZMElementType::Screen_Layer, "screen_layer", QT_TRANSLATE_NOOP("QObject", "Screen Layer"),
     kPlain, kInside},
    {ZMElementType::Programs, "programs", QT_TRANSLATE_NOOP("QObject", "Programs"), kPlain, kScope},
    {ZMElementType::Program, "program", QT_TRANSLATE_NOOP("QObject", "Program"), kPlain, kInside},
    {ZMElementType::Program_ST, "program_st", QT_TRANSLATE_NOOP("QObject", "Program ST"), kNumbered,
     kInside},
    {ZMElementType::Program_ST_Variable, "program_st_variable",
     QT_TRANSLATE_NOOP("QObject", "Program ST Variable"), kPlain, kInside},
    {ZMElementType::Program_FBD, "program_fbd", QT_TRANSLATE_NOOP("QObject", "Program FBD"),
     kNumbered, kInside},
    {ZMElementType::Program_FBD_Variable, "program_fbd_variable",
     QT_TRANSLATE_NOOP("QObject", "Program FBD Variable"), kPlain, kInside},
    {ZMElementType::Register, "register", QT_TRANSLATE_NOOP("QObject", "Register"), kPlain,
     kInside},
    {ZMElementType::FBD, "fbd", QT_TRANSLATE_NOOP("QObject", "Functional Block"), kPlain, kInside},
    {ZMElementType::Header, "header", QT_TRANSLATE_NOOP("QObject", "Functional Block"), kPlain,
     kInside},
    {ZMElementType::Comment, "comment", QT_TRANSLATE_NOOP("QObject", "Comment"), kPlain, kInside},
    {ZMElementType::Bookmark, "bookmark", QT_TRANSLATE_NOOP("QObject", "Bookmark"), kPlain,
     kInside},
    {ZMElementType::Breakpoint, "breakpoint", QT_TRANSLATE_NOOP("QObject", "Breakpoint"), kPlain,
     kInside},
    {ZMElementType::Channels, "channels", QT_TRANSLATE_NOOP("QObject", "Variables"), kPlain,
     kScope},
    {ZMElementType::Channel, "channel", QT_TRANSLATE_NOOP("QObject", "Variable"), kNumbered,
     kInside},
    {ZMElementType::Message_Dictionaries, "message_dictionaries",
     QT_TRANSLATE_NOOP("QObject", "Message Dictionaries"), kPlain, kScope},
    {ZMElementType::Message_System_Dictionary, "message_system_dictionary",
     QT_TRANSLATE_NOOP("QObject", "Message System Dictionary"), kPlain, kInside},
    {ZMElementType::Message_Dictionary, "message_dictionary",
     QT_TRANSLATE_NOOP("QObject", "Message Dictionary"), kNumbered, kInside},
    {ZMElementType::Message_Dictionary_Bit8, "message_dictionary_bit8",
     QT_TRANSLATE_NOOP("QObject", "Message Dictionary (8 bit)"), kNumbered, kInside},
    {ZMElementType::Message_Dictionary_Bit16, "message_dictionary_bit16",
     QT_TRANSLATE_NOOP("QObject", "Message Dictionary (16 bit)"), kNumbered, kInside},
    {ZMElementType::Message_Dictionary_Bit32, "message_dictionary_bit32",
     QT_TRANSLATE_NOOP("QObject", "Message Dictionary (32 bit)"), kNumbered, kInside},
    // The "С" of "Сrossings" is the Cyrillic capital Es (U+0421): the stored spelling.
    {ZMElementType::Message_Dictionary_Border_Crossings, "message_dictionary_border_crossings",
     QT_TRANSLATE_NOOP("QObject", "Message Dictionary (Border Сrossings)"), kNumbered, kInside},
    {ZMElementType::Resources, "resources", QT_TRANSLATE_NOOP("QObject", "Resources"), kPlain,
     kScope},
    {ZMElementType::Library_Resources_Texts, "library_resources_texts",
     QT_TRANSLATE_NOOP("QObject", "Text Library"), kNumbered, kInside},
    {ZMElementType::Resources_Library_Text, "resources_library_text",
     QT_TRANSLATE_NOOP("QObject", "Text"), kPlain, kInside},
    {ZMElementType::Library_Resources_Images, "library_resources_images",
     QT_TRANSLATE_NOOP("QObject", "Images Library"), kNumbered, kInside},
    {ZMElementType::Resources_Library_Image, "resources_library_image",
     QT_TRANSLATE_NOOP("QObject", "Image"), kPlain, kInside},
    {ZMElementType::Library_Resources_SVGs, "library_resources_svgs",
     QT_TRANSLATE_NOOP("QObject", "SVGs Library"), kNumbered, kInside},
    {ZMElementType::Resources_Library_SVG, "resources_library_svg",
     QT_TRANSLATE_NOOP("QObject", "SVG"), kPlain, kInside},
    {ZMElementType::Library_Resources_Video, "library_resources_video",
     QT_TRANSLATE_NOOP("QObject", "Video Library"), kNumbered, kInside},
    {ZMElementType::Resources_Library_Video, "resources_library_video",
     QT_TRANSLATE_NOOP("QObject", "Video"), kPlain, kInside},
    {ZMElementType::Group, "group", QT_TRANSLATE_NOOP("QObject", "Group"), kPlain, kInside},
    {ZMElementType::Group_Screens, "group_screens", QT_TRANSLATE_NOOP("QObject", "Group"),
     kNumbered, kScope},
    {ZMElementType::Group_Programs, "group_programs", QT_TRANSLATE_NOOP("QObject", "Group"),
     kNumbered, kScope},
    {ZMElementType::Group_Channels, "group_channels", QT_TRANSLATE_NOOP("QObject", "Group"),
     kNumbered, kScope},
    {ZMElementType::Group_Resources, "group_resources", QT_TRANSLATE_NOOP("QObject", "Group"),
     kPlain, kInside},
    {ZMElementType::Group_Resources_Texts, "group_resources_texts",
     QT_TRANSLATE_NOOP("QObject", "Texts"), kPlain, kScope},
    {ZMElementType::Group_Resources_Images, "group_resources_images",
     QT_TRANSLATE_NOOP("QObject", "Images"), kPlain, kScope},
    {ZMElementType::Group_Resources_SVGs, "group_resources_svgs",
     QT_TRANSLATE_NOOP("QObject", "SVG"), kPlain, kScope},
    {ZMElementType::Group_Resources_Video, "group_resources_video",
     QT_TRANSLATE_NOOP("QObject", "Video"), kPlain, kScope},
    {ZMElementType::Group_Filters, "group_filters", QT_TRANSLATE_NOOP("QObject", "Group"),
     kNumbered, kInside},
    {ZMElementType::Sources_Destinations, "sources_destinations",
     QT_TRANSLATE_NOOP("QObject", "Sources/Destinations"), kPlain, kScope},
    {ZMElementType::Custom_Drivers, "custom_drivers",
     QT_TRANSLATE_NOOP("QObject", "Custom Drivers"), kNumbered, kScope},
    {ZMElementType::Net_RS_Protocols, "net_rs_protocols",
     QT_TRANSLATE_NOOP("QObject", "Net/RS Protocols"), kNumbered, kScope},
    {ZMElementType::Generator_Source, "generator_source",
     QT_TRANSLATE_NOOP("QObject", "Generators"), kNumbered, kScope},
    {ZMElementType::Controllers, "controllers", QT_TRANSLATE_NOOP("QObject", "Controllers"),
     kNumbered, kInside},
    {ZMElementType::Dezedo_A_1, "dezedo_a_1", QT_TRANSLATE_NOOP("QObject", "Dezedo-A"), kNumbered,
     kInside},
    {ZMElementType::Users, "users", QT_TRANSLATE_NOOP("QObject", "Users"), kPlain, kScope},
    {ZMElementType::Group_Users, "group_users", QT_TRANSLATE_NOOP("QObject", "Users"), kNumbered,
     kInside},
    {ZMElementType::Standard_User, "standard_user", QT_TRANSLATE_NOOP("QObject", "User"), kNumbered,
     kInside},
    {ZMElementType::Default_Users, "default_users", QT_TRANSLATE_NOOP("QObject", "Default Users"),
     kPlain, kInside},
    {ZMElementType::Default_User, "default_user", QT_TRANSLATE_NOOP("QObject", "Default User"),
     kNumbered, kInside},
    {ZMElementType::Filters, "filters", QT_TRANSLATE_NOOP("QObject", "Filters"), kNumbered, kScope},
    {ZMElementType::Filter, "filter", QT_TRANSLATE_NOOP("QObject", "Filter"), kNumbered, kInside},
    {ZMElementType::Diagnostics_And_Service, "diagnostics_and_service",
     QT_TRANSLATE_NOOP("QObject", "Diagnostics and Service"), kPlain, kScope},
    {ZMElementType::Group_Diagnostics_And_Service, "group_diagnostics_and_service",
     QT_TRANSLATE_NOOP("QObject", "Group"), kNumbered, kInside},
    {ZMElementType::Sys_Var_System, "sys_var_system", QT_TRANSLATE_NOOP("QObject", "System"),
     kNumbered, kInside},
    {ZMElementType::Sys_Var_DateTime, "sys_var_datetime",
     QT_TRANSLATE_NOOP("QObject", "Date and Time"), kNumbered, kInside},
    {ZMElementType::Sys_Var_Message, "sys_var_message", QT_TRANSLATE_NOOP("QObject", "Message"),
     kNumbered, kInside},
    {ZMElementType::Databases, "databases", QT_TRANSLATE_NOOP("QObject", "Databases"), kNumbered,
     kScope},
    {ZMElementType::Undefined, "undefined", QT_TRANSLATE_NOOP("QObject", "Undefined"), kPlain,
     kInside},
};

using Table = std::array<ElementTypeRow, kLastElementType - kFirstElementType + 1>;

// Both sources in one table indexed by number; each number has exactly one row.
const Table& table()
{
    // Built inside the initialiser of a local static, so concurrent first callers wait for one
    // complete table. It is const and lives until the process ends, which is why
    // FindElementTypeRow can hand out pointers into it.
    static const Table rows = [] {
        // The empty braces set every typeName to null. Both the duplicate check and the
        // completeness check below read a null typeName as a slot not yet filled, so a row must
        // never carry a null type name itself.
        Table all{};
        const auto place = [&all](const ElementTypeRow& row) {
            const int number = static_cast<int>(row.type);
            // The range is checked before the number is turned into an index, as a number outside
            // it would address memory beyond the array. The text joined with && is a non-null
            // literal, so it leaves the condition unchanged and only shows up as part of the
            // asserted expression.
            ZM_ASSERT(number >= kFirstElementType && number <= kLastElementType &&
                      "core/base/zm_core_element_type: a row outside the numbers of the kinds");
            // Kinds are numbered from 1 and slots from 0: Screen, number 4, goes to slot 3, and
            // Undefined, number 85, to slot 84, the last one.
            ElementTypeRow& slot = all[static_cast<std::size_t>(number - kFirstElementType)];
            // Has to come before the assignment, which would otherwise replace the earlier row and
            // leave no trace of the duplicate.
            ZM_ASSERT(!slot.typeName && "core/base/zm_core_element_type: two rows for one kind");
            slot = row;
        };
        // The slot follows from the number alone, so the order of kRows is for readers and does
        // not affect the result.
        for (const ElementTypeRow& row : kRows)
            place(row);
        // Fills the numbers kRows leaves out, such as 50 to 52. The braces follow the field order
        // of ElementTypeRow, so a change there must be repeated here. A row holds only pointers to
        // its texts, so the family's texts must live as long as this table. Nothing called from
        // here may ask for an element type row, because re-entering the initialiser of a local
        // static is undefined behaviour.
        for (const ZMDriverFamilyKind* kind : GetDriverFamilyKinds())
            place({kind->type, kind->typeName, kind->displayName, kind->numbered, kind->scope});
        // Catches a kind added to the enum, with kLastElementType raised, but given no row in
        // either source. The lookups below rely on this, as they use typeName and displayName
        // without a null check.
        for (const ElementTypeRow& row : all)
            ZM_ASSERT(row.typeName && "core/base/zm_core_element_type: a kind without a row");
        return all;
    }();
    return rows;
}

} // namespace

// Accepts any number cast to the enum, for instance one read from a file: 0 and 86 give null, 1
// and 85 the first and last row. The caller does not own the row and may keep the pointer.
const ElementTypeRow* FindElementTypeRow(ZMElementType type)
{
    const int number = static_cast<int>(type);
    if (number < kFirstElementType || number > kLastElementType)
        return nullptr;
    // The subtraction is done in int and cast afterwards. The range check above guarantees a
    // result from 0 to 84, so the cast to an unsigned type cannot wrap around.
    return &table()[static_cast<std::size_t>(number - kFirstElementType)];
}

} // namespace zm_core_detail

using zm_core_detail::FindElementTypeRow;

// One container serves both directions: the left view goes from kind to type name, the right view
// from type name to kind. The row table rejects only duplicate numbers, so a new kind also needs a
// type name no other kind uses, or a stored name would no longer identify one kind.
const ZMElementTypeBimap& GetElementTypeBimap()
{
    static const ZMElementTypeBimap table = [] {
        ZMElementTypeBimap built;
        for (int number = kFirstElementType; number <= kLastElementType; ++number) {
            // Not checked for null, because the loop stays within the numbers for which
            // FindElementTypeRow returns a row.
            const auto* row = FindElementTypeRow(static_cast<ZMElementType>(number));
            built.insert(ZMElementTypeBimap::value_type(row->type, row->typeName));
        }
        return built;
    }();
    return table;
}

// Returns a copy, so the result does not depend on the table. An empty result means that the
// number has no kind, since Undefined has the name "undefined" of its own.
std::string GetElementTypeName(ZMElementType type)
{
    const auto& left = GetElementTypeBimap().left;
    const auto it = left.find(type);
    return it == left.end() ? std::string() : it->second;
}

// Undefined is an ambiguous answer: it comes back for the stored name "undefined", for an empty
// name and for a name the table lacks. A caller that must tell the last case apart asks
// IsUnknownElementTypeName with the same text.
ZMElementType GetElementTypeByName(const std::string& name)
{
    const auto& right = GetElementTypeBimap().right;
    const auto it = right.find(name);
    return it == right.end() ? ZMElementType::Undefined : it->second;
}

// Searches the same right view as GetElementTypeByName, so the two cannot disagree about which
// names exist. For example, "screen" and "undefined" give false, an empty name gives false before
// any search, and "screen_2" gives true.
bool IsUnknownElementTypeName(const std::string& name)
{
    return !name.empty() && GetElementTypeBimap().right.count(name) == 0;
}

// Display names do not identify a kind: Group_Screens and Group_Programs are both "Group" in the
// source text. Use the type name wherever the kind has to be recovered.
QString GetElementDisplayName(ZMElementType type)
{
    // Translated once: the interface language at the first call names every new element.
    static const QMap<ZMElementType, QString> names = [] {
        // Translators must be installed before the first call from anywhere in the program,
        // because this map is filled for all kinds at once and not refilled.
        QMap<ZMElementType, QString> built;
        for (int number = kFirstElementType; number <= kLastElementType; ++number) {
            const auto* row = FindElementTypeRow(static_cast<ZMElementType>(number));
            // The context has to match the one in the QT_TRANSLATE_NOOP marks, which only expose
            // the texts to the translation tools and leave the row with the source text. Where no
            // translation is found, Qt returns that source text, so the name is still usable.
            built.insert(row->type, QCoreApplication::translate("QObject", row->displayName));
        }
        return built;
    }();
    // A kind missing from the map yields a default-constructed, empty QString, and the lookup adds
    // no entry to the map.
    return names.value(type);
}

long GetNewElementID()
{
    return ZMIDCountContainer::instance()->GetID();
}

// Adds to count and never resets it, so the caller sets the starting value and may sum several
// subtrees in one variable. Starting from 0, a folder with two Channel children and no deeper ones
// gives 2 for Channel. The element is dereferenced at once and must not be null.
void GetCountOfChild(const ZMCoreBaseElement* element, ZMElementType type, long& count)
{
    if (element->GetType() == type)
        ++count;
    // Descends whether or not the element itself matched, so a Group inside a Group counts as two.
    // The call depth equals the depth of the tree, and a null entry in a children list is not
    // allowed for.
    for (const auto& child : element->GetChildren())
        GetCountOfChild(child.data(), type, count);
}
