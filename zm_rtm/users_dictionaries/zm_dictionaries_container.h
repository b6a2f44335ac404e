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
// any thread, without a lock (the event log asks it while holding its list lock).
// Errors: the list must not be empty and must begin with the system dictionary; otherwise instance
// throws std::logic_error (the project core refuses such a file before). A missing system file is
// reported through ZMCoreProgramFiles::ReportError and leaves no system messages.

#include "core/base/zm_core_base_element.h"
#include "core/settings/zm_message_dictionary_settings.h"
#include "zm_common/process/zm_lazy_singleton.h"
#include "zm_common/values/zm_types.h"

#include <QMap>
#include <QPair>

class ZMCoreMessageSystemDictionaryElement;

namespace zm_rtm {
// Makes the project core hand the "dictionaries" section to ZMDictionariesContainer.
void InstallDictionariesReceiver();
} // namespace zm_rtm

// The answer of a message look-up. Not found: the asked value, empty texts, not disabled, sound
// "none" and playback 0.
struct DictionaryMessageItem_t
{
    bool found = false;
    Zm::int32_t value = 0;
    QString category;
    QString message;
    bool tempDisable = false;
    QString sound = QStringLiteral("none");
    Zm::int32_t playback = 0; // 0 once, anything else continuously
};

// What kind of dictionary a name stands for.
enum class ZMDictionaryType : int
{
    None = 0,  // no dictionary of that name, or an element of another kind
    Plain = 1, // a message per value
    Bits8 = 2, // two messages per bit, bit 0 cleared first
    Bits16 = 3,
    Bits32 = 4,
    Border = 5, // a message per border zone
};

class ZMDictionariesContainer : public ZMLazySingleton<ZMDictionariesContainer>
{
public:
    // The container; made from dictionaries when there is none, else the argument is ignored
    // (readers pass an empty list).
    static ZMDictionariesContainer* instance(const ChildElements_sp_t& dictionaries)
    {
        return ZMLazySingleton<ZMDictionariesContainer>::instance(dictionaries);
    }

    // The project's dictionary elements, the system dictionary first.
    const ChildElements_sp_t& Dictionaries() const { return m_lDictionaries; }
    // The system messages in file order.
    const ZMDictionaryMessageList& SystemMessages() const { return m_lSystemMessages; }
    // The first system message of code; false when the file has none.
    bool GetSystemMessage(int code, ZMDictionaryMessageItem& item) const;

    ZMCoreMessageSystemDictionaryElement* GetSystemDictionary() const;
    const ZMDictionaryMessageList& GetSystemDictionaryItemsList() const
    {
        return m_lSystemMessages;
    }
    DictionaryMessageItem_t GetSystemDictionaryItem(Zm::int32_t value) const;

    // The project's dictionaries by name; with two of one name the later in the project wins.
    // Messages are matched on their value, never on their number. The rows are those the
    // dictionary held when the container was made.
    DictionaryMessageItem_t GetDictionaryItem(const QString& name, int value) const;
    ZMDictionaryType GetDictionaryType(const QString& name) const;
    // Empty for an unknown name.
    ZMDictionaryMessageList GetDictionaryItemsList(const QString& name) const;

    ZMDictionariesContainer(const ZMDictionariesContainer&) = delete;
    ZMDictionariesContainer& operator=(const ZMDictionariesContainer&) = delete;

private:
    friend class ZMLazySingleton<ZMDictionariesContainer>;
    explicit ZMDictionariesContainer(const ChildElements_sp_t& dictionaries);
    ~ZMDictionariesContainer() = default;

    struct Dictionary
    {
        ZMDictionaryMessageList messages;
        ZMDictionaryType type = ZMDictionaryType::None;
    };

    ChildElements_sp_t m_lDictionaries;
    ZMDictionaryMessageList m_lSystemMessages;
    QMap<QString, Dictionary> m_mDictionaries;
};

extern template class ZMLazySingleton<ZMDictionariesContainer>;
