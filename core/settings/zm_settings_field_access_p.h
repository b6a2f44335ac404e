#pragma once

// Internal to the field table (core/settings/zm_settings_field_table.h): the value codecs of the
// plain rows and what each kind of row does with a settings object. Rows hold their access by a
// shared pointer to const; an access refers to a member of S (or to a part of S), never to an
// object, and is immutable once made, so any thread may use it. Not for use outside the table.

#include "core/base/zm_core_property_tree.h"
#include "core/settings/zm_settings_link_field.h"
#include "core/settings/zm_attributes.h"
#include "zm_common/zm_assert.h"
#include "zm_common/zm_link_fields.h"

#include <QColor>
#include <QString>

#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace zm_settings {

using ptree = boost::property_tree::ptree;

// --- Non-template helpers, defined in zm_settings_field_table.cpp.

// text translated in the context "QObject".
QString Translated(const char* text);
// An unsigned decimal number without a sign, blanks around allowed, no larger than highest.
bool ReadUnsigned(const std::string& text, unsigned long long highest, unsigned long long& out);
// The clear password of a stored text. A protected text that cannot be taken back gives the empty
// password, keeps the stored text in unreadable and shows the warning; otherwise unreadable is
// emptied.
void ReadProtectedPassword(const std::string& stored, QString& clear, QString& unreadable);
// The stored text of a password: the unreadable stored text while the password is still empty,
// otherwise the protected form (a warning is shown when it cannot be made).
std::string ProtectedPasswordText(const QString& clear, const QString& unreadable);

// --- Value codecs of the plain rows: the text form and the reader (false: text refused, value
// untouched).

template <class T> struct IntCodec
{
    static_assert((std::is_integral_v<T> && std::is_signed_v<T>) || std::is_enum_v<T>,
                  "Int rows hold signed integers or enumerations");
    static std::string write(const T& value) { return zm_ptree::NumberText(long(value)); }
    static bool read(const std::string& text, T& out)
    {
        if constexpr (sizeof(T) > sizeof(int)) {
            long value = 0;
            if (!zm_ptree::ReadInt64(text, value))
                return false;
            out = static_cast<T>(value);
        } else {
            int value = 0;
            if (!zm_ptree::ReadInt32(text, value))
                return false;
            if constexpr (std::is_integral_v<T> && sizeof(T) < sizeof(int)) {
                if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
                    return false;
            }
            out = static_cast<T>(value);
        }
        return true;
    }
};

template <class T> struct UIntCodec
{
    static_assert(std::is_integral_v<T> && std::is_unsigned_v<T> && !std::is_same_v<T, bool>,
                  "UInt rows hold unsigned integers");
    static std::string write(const T& value) { return std::to_string(value); }
    static bool read(const std::string& text, T& out)
    {
        unsigned long long value = 0;
        if (!ReadUnsigned(text, std::numeric_limits<T>::max(), value))
            return false;
        out = static_cast<T>(value);
        return true;
    }
};

struct BoolCodec
{
    static std::string write(const bool& value) { return zm_ptree::FlagText(value); }
    static bool read(const std::string& text, bool& out) { return zm_ptree::ReadFlag(text, out); }
};

struct DoubleCodec
{
    static std::string write(const double& value) { return zm_ptree::DoubleText(value); }
    static bool read(const std::string& text, double& out)
    {
        return zm_ptree::ReadDouble(text, out);
    }
};

struct ColourCodec
{
    static std::string write(const QColor& value) { return ColorToString(value); }
    static bool read(const std::string& text, QColor& out)
    {
        out = QColor();
        out.setNamedColor(zm_ptree::FromText(text));
        return true;
    }
};

struct TextCodec
{
    static std::string write(const QString& value) { return zm_ptree::Text(value); }
    static bool read(const std::string& text, QString& out)
    {
        out = zm_ptree::FromText(text);
        return true;
    }
};

// --- What a row does with a settings object. Plain rows implement the value operations, link
// rows and link ends the node operations.

template <class S> class Access
{
public:
    virtual ~Access() = default;

    virtual void setDefault(S& s) const = 0;
    virtual bool same(const S& a, const S& b) const = 0;

    // The stored text, and reading it back (false: refused, value kept).
    virtual std::string write(const S&) const { return std::string(); }
    virtual bool read(S&, const std::string&) const { return false; }
    // The sheet's text: the stored one, but for passwords.
    virtual std::string show(const S& s) const { return write(s); }
    virtual bool take(S& s, const std::string& text) const { return read(s, text); }

    virtual void loadNode(S&, const ptree&, const std::string&, const std::string&) const {}
    virtual void saveNode(const S&, ptree&, const std::string&, const std::string&) const {}
    // The row it appended, or null.
    virtual ptree* describeNode(const S&, ptree&, const std::string&, const std::string&,
                                const std::string&) const
    {
        return nullptr;
    }
    virtual void updateNode(S&, ptree&, const std::string&) const {}
    virtual ZMLinkBase* link(S&) const { return nullptr; }
    // Adds the row's field to the attribute registry of S; link rows only.
    virtual void registerAttribute() const {}
};

template <class S, class T> class MemberAccess final : public Access<S>
{
public:
    using Reader = bool (*)(const std::string&, T&);
    using Writer = std::string (*)(const T&);

    MemberAccess(T S::*member, T defaultValue, Reader reader, Writer writer)
        : m_Member(member), m_Default(std::move(defaultValue)), m_Read(reader), m_Write(writer)
    {
        ZM_ASSERT(member != nullptr && writer != nullptr);
    }

    void setDefault(S& s) const override { s.*m_Member = m_Default; }
    bool same(const S& a, const S& b) const override { return a.*m_Member == b.*m_Member; }
    std::string write(const S& s) const override { return m_Write(s.*m_Member); }
    bool read(S& s, const std::string& text) const override
    {
        return m_Read != nullptr && m_Read(text, s.*m_Member);
    }

private:
    T S::*m_Member;
    T m_Default;
    Reader m_Read;
    Writer m_Write;
};

template <class S> class PasswordAccess final : public Access<S>
{
public:
    PasswordAccess(QString S::*clear, QString S::*unreadable)
        : m_Clear(clear), m_Unreadable(unreadable)
    {
        ZM_ASSERT(clear != nullptr && unreadable != nullptr);
    }

    void setDefault(S& s) const override
    {
        (s.*m_Clear).clear();
        (s.*m_Unreadable).clear();
    }
    bool same(const S& a, const S& b) const override
    {
        return a.*m_Clear == b.*m_Clear && a.*m_Unreadable == b.*m_Unreadable;
    }
    std::string write(const S& s) const override
    {
        return ProtectedPasswordText(s.*m_Clear, s.*m_Unreadable);
    }
    bool read(S& s, const std::string& text) const override
    {
        ReadProtectedPassword(text, s.*m_Clear, s.*m_Unreadable);
        return true;
    }
    std::string show(const S& s) const override { return zm_ptree::Text(s.*m_Clear); }
    bool take(S& s, const std::string& text) const override
    {
        const QString clear = zm_ptree::FromText(text);
        if (clear != s.*m_Clear) {
            s.*m_Clear = clear;
            (s.*m_Unreadable).clear();
        }
        return true;
    }

private:
    QString S::*m_Clear;
    QString S::*m_Unreadable;
};

template <class S, class L> class LinkAccess final : public Access<S>
{
public:
    LinkAccess(L S::*member, typename L::value_type defaultValue, QString fieldName)
        : m_Member(member), m_Default(std::move(defaultValue)), m_sFieldName(std::move(fieldName))
    {
        ZM_ASSERT(member != nullptr);
    }

    // A fresh field: no links, a new link GUID, the default value and the field name.
    void setDefault(S& s) const override { s.*m_Member = L(m_Default, m_sFieldName); }
    bool same(const S& a, const S& b) const override
    {
        const L& x = a.*m_Member;
        const L& y = b.*m_Member;
        return x.m_Value == y.m_Value && x.GetLinkRecords() == y.GetLinkRecords();
    }
    void loadNode(S& s, const ptree& node, const std::string& key,
                  const std::string& mode) const override
    {
        (s.*m_Member).Load(node, key, mode);
    }
    void saveNode(const S& s, ptree& node, const std::string& key,
                  const std::string& mode) const override
    {
        (s.*m_Member).Save(node, key, mode);
    }
    ptree* describeNode(const S& s, ptree& parent, const std::string& key, const std::string& title,
                        const std::string& editor) const override
    {
        if constexpr (std::is_same_v<L, ZMLinkColor>) {
            static_cast<void>(editor); // a colour field always has the colour editor
            return &(s.*m_Member).GetProperties(parent, key, title);
        } else {
            return &(s.*m_Member).GetProperties(parent, key, title, editor);
        }
    }
    void updateNode(S& s, ptree& tree, const std::string& key) const override
    {
        (s.*m_Member).UpdateProperties(tree, key);
    }
    ZMLinkBase* link(S& s) const override { return &(s.*m_Member); }
    void registerAttribute() const override
    {
        const attributes::AttributeField<S> entry(m_Member, attributes::MakeAttr<L>(m_sFieldName));
        static_cast<void>(entry);
    }

private:
    L S::*m_Member;
    typename L::value_type m_Default;
    QString m_sFieldName;
};

// The P inside an S: a base class, or a member held by value.
template <class S, class P> struct BaseProjection
{
    P& operator()(S& s) const { return s; }
    const P& operator()(const S& s) const { return s; }
};
template <class S, class P> struct MemberProjection
{
    P S::*member;
    P& operator()(S& s) const { return s.*member; }
    const P& operator()(const S& s) const { return s.*member; }
};

inline ZMLinkBase& linksOf(ZMSettingsLinkField& field)
{
    return field.GetLinks();
}
inline const ZMLinkBase& linksOf(const ZMSettingsLinkField& field)
{
    return field.GetLinks();
}
inline ZMLinkBase& linksOf(ZMLinkBase& links)
{
    return links;
}
inline const ZMLinkBase& linksOf(const ZMLinkBase& links)
{
    return links;
}

// The link field of a link end (a ZMSettingsLinkField base or a ZMLinkBase member), stored as
// "link" children of the owner's node without far-end GUIDs whatever the mode. When the node has
// "link" children the links are replaced by exactly them; a node without any leaves them.
template <class S, class Projection> class LinkEndAccess final : public Access<S>
{
public:
    explicit LinkEndAccess(Projection projection) : m_Project(projection) {}

    // No links; the link GUID stays.
    void setDefault(S& s) const override { links(s).Clear(); }
    bool same(const S& a, const S& b) const override
    {
        return links(a).GetLinkRecords() == links(b).GetLinkRecords();
    }
    void loadNode(S& s, const ptree& node, const std::string&, const std::string&) const override
    {
        if (node.find("link") != node.not_found())
            links(s).FromPropertyTree(node);
    }
    void saveNode(const S& s, ptree& node, const std::string&, const std::string&) const override
    {
        links(s).ToPropertyTree(node, std::string());
    }
    ZMLinkBase* link(S& s) const override { return &links(s); }

private:
    ZMLinkBase& links(S& s) const { return linksOf(m_Project(s)); }
    const ZMLinkBase& links(const S& s) const { return linksOf(m_Project(s)); }

    Projection m_Project;
};

// A row of P's table, applied to the P inside an S. Its link field stays registered under P.
template <class S, class P, class Projection> class PartAccess final : public Access<S>
{
public:
    PartAccess(std::shared_ptr<const Access<P>> inner, Projection projection)
        : m_pInner(std::move(inner)), m_Project(projection)
    {
    }

    void setDefault(S& s) const override { m_pInner->setDefault(m_Project(s)); }
    bool same(const S& a, const S& b) const override
    {
        return m_pInner->same(m_Project(a), m_Project(b));
    }
    std::string write(const S& s) const override { return m_pInner->write(m_Project(s)); }
    bool read(S& s, const std::string& text) const override
    {
        return m_pInner->read(m_Project(s), text);
    }
    std::string show(const S& s) const override { return m_pInner->show(m_Project(s)); }
    bool take(S& s, const std::string& text) const override
    {
        return m_pInner->take(m_Project(s), text);
    }
    void loadNode(S& s, const ptree& node, const std::string& key,
                  const std::string& mode) const override
    {
        m_pInner->loadNode(m_Project(s), node, key, mode);
    }
    void saveNode(const S& s, ptree& node, const std::string& key,
                  const std::string& mode) const override
    {
        m_pInner->saveNode(m_Project(s), node, key, mode);
    }
    ptree* describeNode(const S& s, ptree& parent, const std::string& key, const std::string& title,
                        const std::string& editor) const override
    {
        return m_pInner->describeNode(m_Project(s), parent, key, title, editor);
    }
    void updateNode(S& s, ptree& tree, const std::string& key) const override
    {
        m_pInner->updateNode(m_Project(s), tree, key);
    }
    ZMLinkBase* link(S& s) const override { return m_pInner->link(m_Project(s)); }

private:
    std::shared_ptr<const Access<P>> m_pInner;
    Projection m_Project;
};

template <class T> struct Identity
{
    using type = T;
};
// A parameter type that takes part in no deduction: Int("key", &S::m_long, 0) is a long row.
template <class T> using Given = typename Identity<T>::type;

// The sheet editor a link class shows with unless the row says otherwise.
template <class L> constexpr const char* LinkEditor()
{
    if constexpr (std::is_same_v<L, ZMLinkColor>)
        return "color";
    else if constexpr (std::is_same_v<L, ZMLinkInt>)
        return "int";
    else if constexpr (std::is_same_v<L, ZMLinkBool>)
        return "bool";
    else if constexpr (std::is_same_v<L, ZMLinkDouble>)
        return "real";
    else
        return "text";
}

} // namespace zm_settings
