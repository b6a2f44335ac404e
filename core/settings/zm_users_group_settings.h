#pragma once

// The rights of a users group: the default users group (ZMUsersDefaultGroupSettings) and the
// standard users groups (ZMUsersStandardGroupSettings), which also list the screens their users
// may open. Rights are one 32-bit word, one bit per right; bits 7 to 31 have no meaning and are
// kept as they are.
//
// Stored as "property" children of the group element's node: the rights word as Base64 of its
// 4 bytes, least significant first ("user_default" or "user_standard"); for a standard group then
// "access_screen_id", the screen ids in decimal joined by ",".
//
// Ownership: plain values held by their group elements; the tree arguments belong to the caller.
// Thread: the owner's thread (GUI thread in the development environment).
// Errors: none; Load always returns true and keeps the present value for what it cannot use.

#include "core/settings/zm_settings_field_table_fwd.h"

#include <QList>
#include <QVariant>

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>

namespace zm_users_rights {
// Bits of the rights word.
enum : std::uint32_t
{
    kAddUsers = 0x01,
    kDeleteUsers = 0x02,
    kEditingUsers = 0x04,
    kReceipt = 0x08,
    kStartRTM = 0x10,
    kStopRTM = 0x20,
    kDebug = 0x40
};
inline void SetBit(std::uint32_t& word, std::uint32_t mask, bool on)
{
    word = on ? (word | mask) : (word & ~mask);
}
} // namespace zm_users_rights

// The rights word both group classes hold, with one accessor pair per right.
class ZMUsersGroupRights
{
public:
    // A setter changes only its own bit.
    bool AddUsers() const { return (m_uRights & zm_users_rights::kAddUsers) != 0; }
    void setAddUsers(bool on)
    {
        zm_users_rights::SetBit(m_uRights, zm_users_rights::kAddUsers, on);
    }
    bool DeleteUsers() const { return (m_uRights & zm_users_rights::kDeleteUsers) != 0; }
    void setDeleteUsers(bool on)
    {
        zm_users_rights::SetBit(m_uRights, zm_users_rights::kDeleteUsers, on);
    }
    bool EditingUsers() const { return (m_uRights & zm_users_rights::kEditingUsers) != 0; }
    void setEditingUsers(bool on)
    {
        zm_users_rights::SetBit(m_uRights, zm_users_rights::kEditingUsers, on);
    }
    bool Receipt() const { return (m_uRights & zm_users_rights::kReceipt) != 0; }
    void setReceipt(bool on) { zm_users_rights::SetBit(m_uRights, zm_users_rights::kReceipt, on); }
    bool StartRTM() const { return (m_uRights & zm_users_rights::kStartRTM) != 0; }
    void setStartRTM(bool on)
    {
        zm_users_rights::SetBit(m_uRights, zm_users_rights::kStartRTM, on);
    }
    bool StopRTM() const { return (m_uRights & zm_users_rights::kStopRTM) != 0; }
    void setStopRTM(bool on) { zm_users_rights::SetBit(m_uRights, zm_users_rights::kStopRTM, on); }
    bool Debug() const { return (m_uRights & zm_users_rights::kDebug) != 0; }
    void setDebug(bool on) { zm_users_rights::SetBit(m_uRights, zm_users_rights::kDebug, on); }

protected:
    ZMUsersGroupRights() = default;
    std::uint32_t m_uRights = 0;
};

class ZMUsersDefaultGroupSettings : public ZMUsersGroupRights
{
public:
    // Every bit of the rights word set.
    ZMUsersDefaultGroupSettings();

    bool Load(const boost::property_tree::ptree& node);
    void Save(boost::property_tree::ptree& node) const;
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& tree) const
    {
        return tree;
    }
    void UpdateProperties(boost::property_tree::ptree&, QVariant) {}
    // The stored rows; no sheet rows.
    static const ZMSettingsFieldTable<ZMUsersDefaultGroupSettings>& Fields();

    std::uint32_t& GetUserDefaultGroupSettingsRecord() { return m_uRights; }
};

class ZMUsersStandardGroupSettings : public ZMUsersGroupRights
{
public:
    // No right, no screen.
    ZMUsersStandardGroupSettings();

    bool Load(const boost::property_tree::ptree& node);
    void Save(boost::property_tree::ptree& node) const;
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& tree) const
    {
        return tree;
    }
    void UpdateProperties(boost::property_tree::ptree&, QVariant) {}
    // The stored rows; no sheet rows.
    static const ZMSettingsFieldTable<ZMUsersStandardGroupSettings>& Fields();

    std::uint32_t& GetUsersStandartGroupSettingsRecord() { return m_uRights; }
    // Element ids of the screens the group's users may open, in the group editor's order.
    const QList<long>& screensID() const { return m_lScreens; }
    void setScreensID(const QList<long>& screens) { m_lScreens = screens; }

private:
    QList<long> m_lScreens;
};
