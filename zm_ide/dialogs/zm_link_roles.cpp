#include "zm_ide/dialogs/zm_link_roles.h"

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_element_type.h"
#include "core/base/zm_core_missing_links.h"
#include "core/base/zm_driver_family.h"

#include <QCoreApplication>

namespace zm_link_roles {

namespace {

using T = ZMElementType;

// Which ends take no value at all is the runtime's own rule (zm_core_links::TakesNoValue), which
// its load tells of too.
enum class Kind
{
    Tag,      // a driver tag: by its direction (0 input, 1 output, 2 both)
    Variable, // takes from its incoming links, gives its value to the far ends
    Other,    // no value path of its own (screens, programs, values the runtime makes)
};

Kind kindOf(T type)
{
    // The data-source families' values take their part from their rows.
    if (IsDriverFamilyValue(type))
        return IsRuntimeMadeDriverValue(type) ? Kind::Other : Kind::Tag;
    switch (type) {
    case T::Channel:
    case T::Sys_Var_Message:
    case T::Program_ST_Variable:
    case T::Program_FBD_Variable:
    case T::Screen_Variable:
        return Kind::Variable;
    default:
        return Kind::Other;
    }
}

constexpr int kTagOutput = 1;

} // namespace

Roles Of(ZMCoreBaseElement* element)
{
    if (!element)
        return {};
    if (zm_core_links::TakesNoValue(*element))
        return {true, false};
    if (kindOf(element->GetType()) == Kind::Tag && int(element->GetDirection()) == kTagOutput)
        return {false, true};
    return {};
}

Source SourceOf(Roles dragged, Roles target)
{
    if (!dragged.takes && !target.takes)
        return Source::None;
    if (!target.takes || (target.gives && !dragged.gives))
        return Source::Target;
    return Source::Dragged;
}

QList<LinkRecord> Incoming(ZMCoreBaseElement* element)
{
    QList<LinkRecord> incoming;
    auto* links = dynamic_cast<IZMCoreElementLinksInterface*>(element);
    if (!links)
        return incoming;
    for (const LinkRecord& record : links->GetLinks().GetLinkRecords()) {
        if (record.direction == tdIN && !record.is_event)
            incoming.append(record);
    }
    return incoming;
}

bool HoldsValue(ZMCoreBaseElement* element)
{
    if (!element)
        return false;
    const Kind kind = kindOf(element->GetType());
    return kind == Kind::Variable || (kind == Kind::Tag && Of(element).takes);
}

QString OnlyGivesRefusal(ZMCoreBaseElement* receiver, const QString& value, const QString& mend)
{
    if (!receiver || Of(receiver).takes)
        return QString();
    return QCoreApplication::translate("ZMLinkRoles",
                                       "\"%1\" only gives values (the runtime makes them), so %2 "
                                       "would never reach it: %3")
        .arg(receiver->GetName(), value, mend);
}

} // namespace zm_link_roles
