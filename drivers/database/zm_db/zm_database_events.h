#pragma once

#include "zm_common/plugins/zm_driver_database_interface.h"

#include <map>
#include <mutex>
#include <string>

namespace zmdatabase {

// The faults of one database object, each told to the host once when it starts and once when it
// ends, however often a poll or a write meets it again. A fault has a key (what failed: the
// reading connection, a query) and a kind (why); a new kind under the same key is a new fault.
// Every text goes to the plug-in's Qt log as well. Any thread.
class ZMDatabaseEvents
{
public:
    static constexpr const char* kMalfunction = "malfunction";
    static constexpr const char* kUnreliable = "unreliable";
    static constexpr const char* kNormal = "normal";

    void setCallback(CallbackData* callback);

    // Tells text under category when key has no fault of this kind yet.
    void fault(const std::string& key, int kind, const char* category, const std::string& text);
    // Tells text as "normal" when key had a fault.
    void cleared(const std::string& key, const std::string& text);
    // Tells text once in the object's life under key (a fault that cannot end, such as a
    // configuration fault).
    void once(const std::string& key, const char* category, const std::string& text);

private:
    void tell(CallbackData* callback, const char* category, const std::string& text);

    std::mutex m_mutex;
    CallbackData* m_pCallback = nullptr;
    std::map<std::string, int> m_activeFaults; // key -> kind
};

} // namespace zmdatabase
