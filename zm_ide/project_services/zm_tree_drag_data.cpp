/*
 * Turns a project element into drag data in two steps: its type picks a format string, then its
 * identity and links fill a record whose bytes are stored under that format. A type without a
 * format, or an element without the links interface, ends in null before any drag data is
 * allocated.
 */
#include "zm_ide/project_services/zm_tree_drag_data.h"

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_driver_family.h"
#include "core/base/zm_mime_data.h"
#include "zm_common/process/zm_assert.h"

#include <QMimeData>

namespace zm_ide {

const char* TreeDragFormat(ZMElementType type)
{
    using T = ZMElementType;
    // Driver types are recognised by a predicate instead of case labels, so a type it accepts
    // never reaches the switch.
    if (IsDriverFamilyValue(type))
        return zm_mime::kDriverTag;
    switch (type) {
    case T::Screen:
        return zm_mime::kScreen;
    case T::Screen_Variable:
        return zm_mime::kScreenVariable;
    case T::Program_ST_Variable:
        return zm_mime::kProgramStVariable;
    case T::Program_FBD_Variable:
        return zm_mime::kProgramFbdVariable;
    case T::Channel:
    case T::Sys_Var_System:
    case T::Sys_Var_DateTime:
    case T::Sys_Var_Message:
        return zm_mime::kProgramVariable;
    default:
        return nullptr;
    }
}

QMimeData* TreeDragData(QWidget* source, ZMCoreBaseElement* element)
{
    ZM_ASSERT(element && "zm_ide/project_services: nothing to drag");
    // Tests for null again, so that where the assertion does not stop the program a null element
    // still leads to the null return.
    const char* format = element ? TreeDragFormat(element->GetType()) : nullptr;
    auto* links = dynamic_cast<IZMCoreElementLinksInterface*>(element);
    if (!format || !links)
        return nullptr;
    const CZMDirection direction =
        element->GetType() == ZMElementType::Screen ? links->GetDirection() : tdBOTH;
    ZMMimeData record(nullptr, nullptr, element->GetParentID(), element->GetID(),
                      element->GetName(), ZMLinkType::undefined, direction, links->GetDimension(),
                      QString(), ZMEventAction(0), nullptr);
    record.Element = element;
    record.SourceWidget = source;
    // The FBD diagram binds an input variable to input pins and an output one to output pins.
    if (element->GetType() == ZMElementType::Program_FBD_Variable)
        record.VariableDirection = std::int32_t(links->GetDirection());
    // Allocated after the last early return, so no path leaks it.
    auto* data = new QMimeData;
    data->setData(QLatin1String(format), record.ToBytes());
    return data;
}

} // namespace zm_ide
