#pragma once

// The walk of the project tree's delete command over the subtree the user wants to delete: which
// elements may refuse, and whether any of them does. Kept beside the model so that the tree and
// the tests ask the same question the same way.
//
// Ownership: the elements and the core are borrowed for the call only; core must not be null
// when an element that may refuse is met.
// Thread: GUI thread.
// Errors: none thrown; a refusal is the false result with the refusing element's reason.

#include "core/base/izm_checking_delete_element.h"
#include "core/base/zm_core_base_element.h"

#include <QString>

#include <utility>

namespace ZMCheckingDelete {

// True when root or one of its descendants may refuse its deletion.
inline bool IsCheckingDeleteChildren(const ZMCoreBaseElement* root)
{
    if (dynamic_cast<const IZMCheckingDeleteElement*>(root))
        return true;
    for (const auto& child : root->GetChildren()) {
        if (IsCheckingDeleteChildren(child.data()))
            return true;
    }
    return false;
}

// Whether root and its subtree may be deleted: an element that may refuse decides for itself (its
// children are not asked); any other element asks its children depth first, in list order, and
// the first refusal ends the walk with its reason in reason. When nothing refuses, reason is left
// as it was.
inline bool EnableDeleteChildren(ZMCoreBaseElement* root, ZMCore* core, QString& reason)
{
    if (auto* checking = dynamic_cast<IZMCheckingDeleteElement*>(root))
        return checking->EnableDeleteElement(core, reason);
    for (const auto& child : std::as_const(*root).GetChildren()) {
        if (!EnableDeleteChildren(child.data(), core, reason))
            return false;
    }
    return true;
}

} // namespace ZMCheckingDelete
