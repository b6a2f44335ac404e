/*
 * Answers a server's callbacks from in-memory maps keyed by variable id and appends what most of
 * those callbacks were given to public vectors, so a test can compare them afterwards. A test
 * first seeds variables with set and, where it matters, write results with setOutcome, then lets
 * the server call in. Reads and writes work on the same value map, so an accepted write shows in
 * the next read. One mutex guards the maps and the vectors, and snapshot is the way to look at a
 * vector while calls may still arrive.
 */
#pragma once

// A recording stand-in for the runtime's side of the R5 server: variables by id, which of them
// are writable, and every call the plug-in made.

#include "zm_common/plugins/zm_r5_server_interface.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace r5test {

class HostStub : public zm_r5_server::CallbackData
{
public:
    // Serves both reads and writes; a read has no value to record, so its entry holds 0.0.
    struct Write
    {
        long id;
        double value;
        short format;
    };
    struct Notice
    {
        std::string remoteIp;
        short port;
        std::string clientName;
    };
    struct Attempt
    {
        std::string remoteIp;
        std::string clientName;
        long id;
        double value;
        bool stored;
    };
    struct PortNotice
    {
        unsigned short port;
        bool open;
        std::string reason;
    };
    struct RoomMade
    {
        std::string heldBy;
        unsigned held;
        std::string madeFor;
    };
    struct Message
    {
        QString text1;
        QString text2;
        bool flag;
        std::string clientName;
    };

    // Leaving out writable resets it: set(7, 1.0, false) followed by set(7, 2.0) makes variable 7
    // writable again.
    void set(long id, double value, bool writable = true)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_values[id] = value;
        m_writable[id] = writable;
    }

    void onNetServerDataReceived(std::vector<unsigned char>&, double, std::string) override {}
    bool SaveDataOnServer(long id, double& value, std::string remoteIp, short format) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The request is recorded before the lookup, so reads of unknown ids are kept too. Both
        // vectors grow under one lock, so reads[i] came from readAddresses[i].
        reads.push_back({id, 0.0, format});
        readAddresses.push_back(remoteIp);
        const auto found = m_values.find(id);
        if (found == m_values.end())
            return false;
        // Reached for known ids only; for an unknown id the caller's value stays as it was.
        value = found->second;
        return true;
    }
    bool FeedbackDataOnClient(long id, double value, short format) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Recorded even when the id is unknown and false is returned, so an entry here does not
        // prove that the value was stored.
        writes.push_back({id, value, format});
        if (m_values.find(id) == m_values.end())
            return false;
        // After set(5, 1.5), a write of 2.5 makes the next read of 5 give 2.5. The writable mark
        // is not consulted here.
        m_values[id] = value;
        return true;
    }
    void onServerConected(std::string remoteIp, short port, std::string clientName) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        connected.push_back({remoteIp, port, clientName});
    }
    void onServerDisconected(std::string remoteIp, short port, std::string clientName) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        disconnected.push_back({remoteIp, port, clientName});
    }
    void ShowMessage(QString text1, QString text2, bool flag, std::string clientName) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        messages.push_back({text1, text2, flag, clientName});
    }
    bool IsWritableOnServer(long id) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_writable.find(id);
        // An id that was never set counts as writable, so a write to it is turned down by
        // FeedbackDataOnClient instead.
        return found == m_writable.end() || found->second;
    }
    void onServerWrite(std::string remoteIp, std::string clientName, long id, double value,
                       bool stored) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        attempts.push_back({remoteIp, clientName, id, value, stored});
    }
    void onServerPort(unsigned short port, bool open, std::string reason) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ports.push_back({port, open, reason});
    }
    void onServerRefused(std::string remoteIp) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        refused.push_back(remoteIp);
    }
    void onServerRoomMade(std::string heldBy, unsigned held, std::string madeFor) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        roomMade.push_back({heldBy, held, madeFor});
    }
    // What the host tells of a write of id from an address (NotTold unless set).
    void setOutcome(long id, WriteOutcome outcome, const std::string& why = std::string())
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Keyed by id alone: the same outcome answers each address and stays until it is replaced.
        m_outcomes[id] = {outcome, why};
    }
    WriteOutcome writeOutcome(long id, std::string remoteIp, std::string& why) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        outcomeAddresses.push_back(remoteIp);
        const auto found = m_outcomes.find(id);
        if (found == m_outcomes.end())
            return WriteOutcome::NotTold;
        // Filled only for a configured id; with NotTold the caller's text is left alone.
        why = found->second.second;
        return found->second.first;
    }

    // Copies under the lock, for checks while the network thread runs.
    template <typename T> T snapshot(const T& field)
    {
        // Pass one of this object's own vectors: the argument is a reference, so the copy is made
        // while the lock is held. Two snapshots are two separate moments, and a call may land
        // between them.
        std::lock_guard<std::mutex> lock(m_mutex);
        return field;
    }

    std::vector<std::string> outcomeAddresses;
    std::vector<Write> reads;
    std::vector<std::string> readAddresses;
    std::vector<Write> writes;
    std::vector<Notice> connected;
    std::vector<Notice> disconnected;
    std::vector<Message> messages;
    std::vector<Attempt> attempts;
    std::vector<PortNotice> ports;
    std::vector<std::string> refused;
    std::vector<RoomMade> roomMade;

private:
    std::map<long, std::pair<WriteOutcome, std::string>> m_outcomes;
    // Not recursive, so a method that holds it must not call another one that locks.
    std::mutex m_mutex;
    std::map<long, double> m_values;
    std::map<long, bool> m_writable;
};

} // namespace r5test
