#pragma once

// The plain folder node of the project tree: the lists of screens, programs and channels and every
// kind that has no element class of its own (an "undefined" element of an unknown type name among
// them). It adds nothing to ZMCoreBaseElement; see there for ownership, thread and errors.

#include "core/base/zm_core_base_element.h"

class ZMCoreGroupElement : public ZMCoreBaseElement
{
public:
    ZMCoreGroupElement(ZMCoreBaseElement* parent, ZMElementType type, int subtype,
                       const QString& position)
        : ZMCoreBaseElement(parent, type, subtype, position)
    {
    }
    ZMCoreGroupElement(ZMCoreBaseElement* parent, ZMElementType type, long id, QString name,
                       int subtype, const QString& position)
        : ZMCoreBaseElement(parent, type, id, std::move(name), subtype, position)
    {
    }
};
