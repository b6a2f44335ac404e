#pragma once

// The message dictionaries of the open runtime project, which the event log asks for the texts of
// its messages: the system messages (the installed "system.zmdic" of the templates folder, read
// when the container is made) and the project's dictionary elements of the "dictionaries"
// section, kept in file order. The project core hands the section over when it opens a project;
// a project without dictionaries gets the system dictionary alone, so system messages always
// have their texts.
//
// Ownership: a process-wide singleton; instance(list) creates it and shares the elements of the
// list; releaseInstance() deletes it (the main window, when it closes the project).
// Thread: created and released on the GUI thread while no cycle runs; afterwards read only, from
// any thread, without a lock.
// Errors: the list must not be empty and must begin with the system dictionary; otherwise instance
// throws std::logic_error (the project core refuses such a file before). A missing system file is
// reported through ZMCoreProgramFiles::ReportError and leaves no system messages.

#include "core/base/zm_core_base_element.h"
#include "core/settings/zm_message_dictionary_settings.h"

namespace zm_rtm {
// Makes the project core hand the "dictionaries" section to ZMDictionariesContainer.
void InstallDictionariesReceiver();
} // namespace zm_rtm

class ZMDictionariesContainer
{
public:
    // The container; made from dictionaries when there is none, else the argument is ignored.
    static ZMDictionariesContainer* instance(const ChildElements_sp_t& dictionaries);
    static void releaseInstance();
    static bool isInstance();

    // The project's dictionary elements, the system dictionary first.
    const ChildElements_sp_t& Dictionaries() const { return m_lDictionaries; }
    // The system messages in file order.
    const ZMDictionaryMessageList& SystemMessages() const { return m_lSystemMessages; }
    // The first system message of code; false when the file has none.
    bool GetSystemMessage(int code, ZMDictionaryMessageItem& item) const;

    ZMDictionariesContainer(const ZMDictionariesContainer&) = delete;
    ZMDictionariesContainer& operator=(const ZMDictionariesContainer&) = delete;

private:
    explicit ZMDictionariesContainer(const ChildElements_sp_t& dictionaries);
    ~ZMDictionariesContainer() = default;

    static ZMDictionariesContainer* s_pInstance;
    ChildElements_sp_t m_lDictionaries;
    ZMDictionaryMessageList m_lSystemMessages;
};
