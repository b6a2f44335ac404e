#pragma once

// The diagnostics-and-service node of a workstation (element kind 76,
// "diagnostics_and_service"): a folder that holds no settings of its own and opens a page of its
// own in the main tab view. Its element node is the base element's; the element factory makes
// one for every element of that kind.
//
// Ownership: the parent element owns the node through a shared pointer; the editor page belongs
// to the main tab view (see ZMCoreEditableElement).
// Thread: GUI thread in the development environment.
// Errors: none; loading and saving are the base element's.

#include "core/base/zm_core_editable_element.h"

// The key under which the development environment registers the node's page.
inline constexpr char kDiagnosticsAndServiceEditor[] = "ZMDiagnosticsAndServiceEditorWidget";

class ZMCoreDiagnosticsAndServiceElement
    : public ZMCoreEditableElement<kDiagnosticsAndServiceEditor>
{
public:
    ZMCoreDiagnosticsAndServiceElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                       QString name, int subtype, const QString& position);
    ~ZMCoreDiagnosticsAndServiceElement() override;
};
