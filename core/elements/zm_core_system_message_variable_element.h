#pragma once

// The system message variable (element kind 80, "sys_var_message"): a link end that names one
// message dictionary of the project, its message log, by the dictionary's element id (-1 none).
// While it names a dictionary, that dictionary refuses to be deleted (the project core asks the
// system variables through IZMFilterAndMessageLogElement). It never counts as a user of a
// filter: the filter fields of its settings are only kept and saved back. A new variable names
// no dictionary, like one read from a file without the key.
//
// Ownership, thread and errors: as ZMCoreLinkEndElement. An id that names no dictionary is kept
// and saved back unchanged; nothing is reported.

#include "core/base/zm_core_editable_element.h"
#include "core/elements/zm_core_link_end_element.h"
#include "core/settings/zm_system_variable_settings.h"

// The key under which the development environment registers the variable's editor page.
inline constexpr char kSystemMessageVariableEditor[] = "ZMSystemMessageVariableEditorWidget";

// Instantiated once, in this kind's own file.
extern template class ZMCoreLinkEndElement<ZMCoreEditableElement<kSystemMessageVariableEditor>,
                                           ZMSystemMessageVariableSettings>;

class ZMCoreSystemMessageVariableElement
    : public ZMCoreLinkEndElement<ZMCoreEditableElement<kSystemMessageVariableEditor>,
                                  ZMSystemMessageVariableSettings>,
      public ZMCoreLinkEndFilterUse<ZMCoreSystemMessageVariableElement>
{
public:
    ZMCoreSystemMessageVariableElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                       QString name, int subtype = -1,
                                       const QString& position = QString());
    ~ZMCoreSystemMessageVariableElement() override;

    // A 64-bit signed value, read and written.
    CZMDirection GetDirection() override;
    CZMDataDimension GetDimension() override;

    // False for every id, whatever filter index is stored: only the dictionary is protected.
    bool isSuchFilter(long id) override;
};
