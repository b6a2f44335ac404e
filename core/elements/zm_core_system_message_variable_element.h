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
#include "core/base/zm_core_flavour.h"
#include "core/elements/zm_core_link_end_element.h"
#include "core/elements/zm_core_value_element_base.h"
#include "core/settings/zm_system_variable_settings.h"

#if defined(ZM_RTM)
#include "core/base/zm_core_value_links.h"

#include <QDateTime>

#include <functional>
#endif

// The key under which the development environment registers the variable's editor page.
inline constexpr char kSystemMessageVariableEditor[] = "ZMSystemMessageVariableEditorWidget";

// Instantiated once, in this kind's own file.
extern template class ZMCoreLinkEndElement<
    ZMValueElementBase<ZMCoreEditableElement<kSystemMessageVariableEditor>>,
    ZMSystemMessageVariableSettings>;

class ZMCoreSystemMessageVariableElement
    : public ZMCoreLinkEndElement<
          ZMValueElementBase<ZMCoreEditableElement<kSystemMessageVariableEditor>>,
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

#if defined(ZM_RTM)
    // Where a change of the variable is written: the event log installs it when it is made
    // (dictionaryId names the message dictionary, previous and current are the values as
    // numbers, sender the variable's name, unreliable true while the current value is, so that
    // the record is kept but marked). Without one nothing is written. Called on the worker
    // thread with the project and element mutexes held.
    using MessageLog = std::function<void(const QDateTime& utc, long dictionaryId, double previous,
                                          double current, const QString& sender, bool unreliable)>;
    static void SetMessageLog(MessageLog log);

protected:
    // Stage 10, read half: pulls the incoming links as a variable does; an event link instead
    // takes a pending change (the changed flag) as the message's cause. A change is logged when
    // the variable names a dictionary (id 1 or more), marked while the value is unreliable; a
    // source number that stores as the value already held is no change, and a change a link
    // brings leaves no mark for an event link.
    void OnThreadRead(ZMMainThread* thread) override;
    // Stage 0: the value-holding element's (it clears the changed flag), the value made the
    // declared 64-bit number (the number of the run before kept); unreliable until the first
    // pull when the variable has incoming links.
    void OnThreadInit(ZMMainThread* thread, int count, int index) override;

private:
    zm_values::FarValueRefusals m_Refusals;
#endif
};
