#pragma once

// What the project tree's view reads of a node of the model it shows: the element the node stands
// for, the key by which the view recognises the node after a reset, and the element's kind. The
// model's nodes implement it and put it, as this interface, behind each index's internal pointer,
// so the view reads them without knowing the model.
//
// Ownership: the model owns its nodes; the view only reads them during a call.
// Thread: GUI thread only.
// Errors: none.

#include "core/base/zm_core_element_type.h"

class ZMTreeViewNode
{
public:
    virtual ~ZMTreeViewNode() = default;
    virtual void* getTarget() const = 0;
    virtual ZMElementType getElementType() const = 0;
};
