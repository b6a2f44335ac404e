#pragma once

// Internal to the field table (core/settings/zm_settings_field_table.h): the value codecs of the
// plain rows and what each kind of row does with a settings object. Rows hold their access by a
// shared pointer to const; an access refers to a member of its settings class (or to a part of
// it), never to an object, and is immutable once made, so any thread may use it. Not for use
// outside the table.

#include "core/base/zm_core_property_tree.h"
#include "core/settings/zm_settings_link_field.h"
#include "core/settings/zm_sheet_editor_ranges.h"
#include "core/settings/zm_attributes.h"
#include "zm_common/process/zm_assert.h"
#include "core/link_fields/zm_link_fields.h"

#include <QColor>
#include <QString>

#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace zm_settings {

using ptree = boost::property_tree::ptree;

// --- Non-template helpers, defined in zm_settings_field_table.cpp.

// text translated in the context "QObject".
QString Translated(const char* text);
// An unsigned decimal number without a sign, blanks around allowed, no larger than highest.
bool ReadUnsigned(const std::string& text, unsigned long long highest, unsigned long long& out);
// Brings value within [lowest, highest], to the nearer end; false when it was within.
template <class T> bool ClampNumber(T& value, double lowest, double highest)
{
    double number = 0;
    if constexpr (std::is_enum_v<T>)
        number = static_cast<double>(static_cast<std::underlying_type_t<T>>(value));
    else
        number = static_cast<double>(value);
    if (number >= lowest && number <= highest)
        return false;
    const double end = number > highest ? highest : lowest;
    if constexpr (std::is_enum_v<T>)
        value = static_cast<T>(static_cast<std::underlying_type_t<T>>(end));
    else
        value = static_cast<T>(end);
    return true;
}
// The characters (Unicode code points) of a UTF-8 text, and the bytes its first longest
// characters take (the whole text when it has no more).
std::size_t TextCharacters(std::string_view text);
std::size_t TextBytesOf(std::string_view text, std::size_t longest);
// Cuts text to its first longest characters: the characters it had when it had more, else 0.
std::size_t CutText(QString& text, std::size_t longest);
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

// --- What a row does with a settings object. The object is passed untyped (the settings object
// itself, or the part of it a part row works on): the table's operations are then compiled once,
// not once per settings class; only the few lines that know S (finding a member, projecting to a
// part, registering an attribute) are made per class. Plain rows implement the value operations,
// link rows and link ends the node operations.

class Access
{
public:
    virtual ~Access() = default;

    virtual void setDefault(void* s) const = 0;
    virtual bool same(const void* a, const void* b) const = 0;

    // The stored text, and reading it back (false: refused, value kept).
    virtual std::string write(const void*) const { return std::string(); }
    virtual bool read(void*, const std::string&) const { return false; }
    // Numeric rows: brings the value within [lowest, highest] (false when it was within), and
    // whether the default lies within.
    virtual bool clamp(void*, double, double) const { return false; }
    virtual bool defaultWithin(double, double) const { return true; }
    // Text rows: the default's stored text; link rows of text: cuts the text to longest
    // characters, giving the characters it had when it had more, otherwise 0.
    virtual std::string defaultText() const { return std::string(); }
    virtual std::size_t cut(void*, std::size_t) const { return 0; }
    // The sheet's text: the stored one, but for passwords.
    virtual std::string show(const void* s) const { return write(s); }
    virtual bool take(void* s, const std::string& text) const { return read(s, text); }

    virtual void loadNode(void*, const ptree&, const std::string&, const std::string&) const {}
    virtual void saveNode(const void*, ptree&, const std::string&, const std::string&) const {}
    // The row it appended, or null.
    virtual ptree* describeNode(const void*, ptree&, const std::string&, const std::string&,
                                const std::string&) const
    {
        return nullptr;
    }
    virtual void updateNode(void*, ptree&, const std::string&) const {}
    virtual ZMLinkBase* link(void*) const { return nullptr; }
    // Adds the row's field to the attribute registry of its class, with the row's range when
    // ranged; link rows only.
    virtual void registerAttribute(bool, double, double) const {}
    // Link rows: whether the field holds a number (and so may have a range).
    virtual bool holdsNumber() const { return false; }
    // Link rows: whether the field's loading takes a stored value text (false: it keeps the value).
    virtual bool readsStored(const std::string&) const { return true; }
};

// Storage for a member pointer or a projection of a settings class, with the class erased: the
// pointer's bytes, taken back by the function made for that class.
struct ErasedBytes
{
    template <class M> explicit ErasedBytes(M value)
    {
        static_assert(std::is_trivially_copyable_v<M> && sizeof(M) <= sizeof(m_aBytes),
                      "member pointers of single, non-virtual inheritance only");
        std::memcpy(m_aBytes, &value, sizeof(M));
    }
    template <class M> M As() const
    {
        M value;
        std::memcpy(&value, m_aBytes, sizeof(M));
        return value;
    }

    alignas(std::max_align_t) unsigned char m_aBytes[2 * sizeof(void*)];
};

// The data member T S::* of some class S: finds the member in an untyped S.
template <class T> class ErasedMember
{
public:
    template <class S> explicit ErasedMember(T S::*member) : m_Member(member), m_Locate(&locate<S>)
    {
        ZM_ASSERT(member != nullptr);
    }

    T& operator()(void* s) const { return *m_Locate(s, m_Member); }
    const T& operator()(const void* s) const { return *m_Locate(const_cast<void*>(s), m_Member); }
    // The member pointer again, for the one caller that knows S.
    template <class S> T S::*Of() const { return m_Member.As<T S::*>(); }

private:
    template <class S> static T* locate(void* s, const ErasedBytes& member)
    {
        return &(static_cast<S*>(s)->*member.As<T S::*>());
    }

    ErasedBytes m_Member;
    T* (*m_Locate)(void*, const ErasedBytes&);
};

// From an untyped S to a part of it: a base class, a member held by value, or the links of a
// link end.
class Projection
{
public:
    // The base class P of S.
    template <class S, class P> static Projection Base()
    {
        static_assert(std::is_base_of_v<P, S>, "a base projection takes a base class");
        return Projection(ErasedBytes(0), [](void* s, const ErasedBytes&) -> void* {
            return static_cast<P*>(static_cast<S*>(s));
        });
    }
    // The member of S held by value.
    template <class S, class P> static Projection Member(P S::*member)
    {
        ZM_ASSERT(member != nullptr);
        return Projection(ErasedBytes(member), [](void* s, const ErasedBytes& bytes) -> void* {
            return &(static_cast<S*>(s)->*bytes.As<P S::*>());
        });
    }
    // The links of S's ZMSettingsLinkField base (a ZMLinkBase).
    template <class S> static Projection LinksOfBase()
    {
        return Projection(ErasedBytes(0), [](void* s, const ErasedBytes&) -> void* {
            ZMLinkBase& links = static_cast<ZMSettingsLinkField&>(*static_cast<S*>(s)).GetLinks();
            return &links;
        });
    }

    void* operator()(void* s) const { return m_Project(s, m_Bytes); }
    const void* operator()(const void* s) const { return m_Project(const_cast<void*>(s), m_Bytes); }

private:
    using Project = void* (*)(void*, const ErasedBytes&);
    Projection(ErasedBytes bytes, Project project) : m_Bytes(bytes), m_Project(project) {}

    ErasedBytes m_Bytes;
    Project m_Project;
};

template <class T> class MemberAccess final : public Access
{
public:
    using Reader = bool (*)(const std::string&, T&);
    using Writer = std::string (*)(const T&);

    MemberAccess(ErasedMember<T> member, T defaultValue, Reader reader, Writer writer)
        : m_Member(member), m_Default(std::move(defaultValue)), m_Read(reader), m_Write(writer)
    {
        ZM_ASSERT(writer != nullptr);
    }

    void setDefault(void* s) const override { m_Member(s) = m_Default; }
    bool same(const void* a, const void* b) const override { return m_Member(a) == m_Member(b); }
    std::string write(const void* s) const override { return m_Write(m_Member(s)); }
    bool read(void* s, const std::string& text) const override
    {
        return m_Read != nullptr && m_Read(text, m_Member(s));
    }
    bool clamp(void* s, double lowest, double highest) const override
    {
        if constexpr (kNumeric)
            return ClampNumber(m_Member(s), lowest, highest);
        else
            return false;
    }
    bool defaultWithin(double lowest, double highest) const override
    {
        T value = m_Default;
        if constexpr (kNumeric)
            return !ClampNumber(value, lowest, highest);
        else
            return true;
    }
    std::string defaultText() const override
    {
        // Only a text's writer is sure to need nothing but the value (a picture's would encode it).
        if constexpr (std::is_same_v<T, QString>)
            return m_Write(m_Default);
        else
            return std::string();
    }

private:
    static constexpr bool kNumeric =
        (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>;

    ErasedMember<T> m_Member;
    T m_Default;
    Reader m_Read;
    Writer m_Write;
};

// The access kinds below do not depend on the value type; zm_settings_field_table.cpp defines them.
class PasswordAccess final : public Access
{
public:
    PasswordAccess(ErasedMember<QString> clear, ErasedMember<QString> unreadable)
        : m_Clear(clear), m_Unreadable(unreadable)
    {
    }

    void setDefault(void* s) const override;
    bool same(const void* a, const void* b) const override;
    std::string write(const void* s) const override;
    bool read(void* s, const std::string& text) const override;
    std::string show(const void* s) const override;
    bool take(void* s, const std::string& text) const override;

private:
    ErasedMember<QString> m_Clear;
    ErasedMember<QString> m_Unreadable;
};

template <class L> class LinkAccess final : public Access
{
public:
    using Register = void (*)(const ErasedMember<L>&, const attributes::Attr&);
    static constexpr bool kNumber = std::is_same_v<L, ZMLinkInt> || std::is_same_v<L, ZMLinkDouble>;

    LinkAccess(ErasedMember<L> member, typename L::value_type defaultValue, QString fieldName,
               Register registerField)
        : m_Member(member), m_Default(std::move(defaultValue)), m_sFieldName(std::move(fieldName)),
          m_Register(registerField)
    {
    }

    // A fresh field: no links, a new link GUID, the default value and the field name.
    void setDefault(void* s) const override { m_Member(s) = L(m_Default, m_sFieldName); }
    bool same(const void* a, const void* b) const override
    {
        const L& x = m_Member(a);
        const L& y = m_Member(b);
        return x.m_Value == y.m_Value && x.GetLinkRecords() == y.GetLinkRecords();
    }
    void loadNode(void* s, const ptree& node, const std::string& key,
                  const std::string& mode) const override
    {
        m_Member(s).Load(node, key, mode);
    }
    void saveNode(const void* s, ptree& node, const std::string& key,
                  const std::string& mode) const override
    {
        m_Member(s).Save(node, key, mode);
    }
    ptree* describeNode(const void* s, ptree& parent, const std::string& key,
                        const std::string& title, const std::string& editor) const override
    {
        if constexpr (std::is_same_v<L, ZMLinkColor>) {
            static_cast<void>(editor); // a colour field always has the colour editor
            return &m_Member(s).GetProperties(parent, key, title);
        } else {
            return &m_Member(s).GetProperties(parent, key, title, editor);
        }
    }
    void updateNode(void* s, ptree& tree, const std::string& key) const override
    {
        m_Member(s).UpdateProperties(tree, key);
    }
    ZMLinkBase* link(void* s) const override { return &m_Member(s); }
    void registerAttribute(bool ranged, double lowest, double highest) const override
    {
        attributes::Attr attr = attributes::MakeAttr<L>(m_sFieldName);
        attr.ranged = ranged;
        attr.lowest = lowest;
        attr.highest = highest;
        m_Register(m_Member, attr);
    }
    bool holdsNumber() const override { return kNumber; }
    bool clamp(void* s, double lowest, double highest) const override
    {
        if constexpr (kNumber)
            return ClampNumber(m_Member(s).m_Value, lowest, highest);
        else
            return false;
    }
    bool defaultWithin(double lowest, double highest) const override
    {
        if constexpr (kNumber) {
            auto value = m_Default;
            return !ClampNumber(value, lowest, highest);
        } else {
            return true;
        }
    }
    // The value as the field stores it, for the warnings of a value kept or brought within range.
    std::string write(const void* s) const override { return m_Member(s).ValueText(); }
    bool readsStored(const std::string& text) const override { return L::ReadsValue(text); }
    std::string defaultText() const override
    {
        if constexpr (std::is_same_v<L, ZMLinkString>)
            return m_Default.toStdString();
        else
            return std::string();
    }
    std::size_t cut(void* s, std::size_t longest) const override
    {
        if constexpr (std::is_same_v<L, ZMLinkString>)
            return CutText(m_Member(s).m_Value, longest);
        else
            return 0;
    }

    // The registration of the field in the attribute registry of S.
    template <class S>
    static void RegisterIn(const ErasedMember<L>& member, const attributes::Attr& attr)
    {
        const attributes::AttributeField<S> entry(member.template Of<S>(), attr);
        static_cast<void>(entry);
    }

private:
    ErasedMember<L> m_Member;
    typename L::value_type m_Default;
    QString m_sFieldName;
    Register m_Register;
};

// The link field of a link end (a ZMSettingsLinkField base or a ZMLinkBase member, reached
// through the projection), stored as "link" children of the owner's node without far-end GUIDs
// whatever the mode. When the node has "link" children the links are replaced by exactly them; a
// node without any leaves them.
class LinkEndAccess final : public Access
{
public:
    explicit LinkEndAccess(Projection links) : m_Links(links) {}

    // No links; the link GUID stays.
    void setDefault(void* s) const override;
    bool same(const void* a, const void* b) const override;
    void loadNode(void* s, const ptree& node, const std::string&,
                  const std::string&) const override;
    void saveNode(const void* s, ptree& node, const std::string&,
                  const std::string&) const override;
    ZMLinkBase* link(void* s) const override;

private:
    ZMLinkBase& links(void* s) const { return *static_cast<ZMLinkBase*>(m_Links(s)); }
    const ZMLinkBase& links(const void* s) const
    {
        return *static_cast<const ZMLinkBase*>(m_Links(s));
    }

    Projection m_Links;
};

// A row of P's table, applied to the P inside an S. Its link field stays registered under P.
class PartAccess final : public Access
{
public:
    PartAccess(std::shared_ptr<const Access> inner, Projection projection)
        : m_pInner(std::move(inner)), m_Project(projection)
    {
    }

    void setDefault(void* s) const override;
    bool same(const void* a, const void* b) const override;
    std::string write(const void* s) const override;
    bool read(void* s, const std::string& text) const override;
    std::string show(const void* s) const override;
    bool take(void* s, const std::string& text) const override;
    bool clamp(void* s, double lowest, double highest) const override;
    bool defaultWithin(double lowest, double highest) const override;
    bool holdsNumber() const override { return m_pInner->holdsNumber(); }
    bool readsStored(const std::string& text) const override { return m_pInner->readsStored(text); }
    std::string defaultText() const override;
    std::size_t cut(void* s, std::size_t longest) const override;
    void loadNode(void* s, const ptree& node, const std::string& key,
                  const std::string& mode) const override;
    void saveNode(const void* s, ptree& node, const std::string& key,
                  const std::string& mode) const override;
    ptree* describeNode(const void* s, ptree& parent, const std::string& key,
                        const std::string& title, const std::string& editor) const override;
    void updateNode(void* s, ptree& tree, const std::string& key) const override;
    ZMLinkBase* link(void* s) const override;

private:
    std::shared_ptr<const Access> m_pInner;
    Projection m_Project;
};

// The value types most rows hold are compiled once, in zm_settings_field_table.cpp.
extern template class MemberAccess<int>;
extern template class MemberAccess<bool>;
extern template class MemberAccess<double>;
extern template class MemberAccess<QColor>;
extern template class MemberAccess<QString>;
extern template class LinkAccess<ZMLinkColor>;
extern template class LinkAccess<ZMLinkInt>;
extern template class LinkAccess<ZMLinkBool>;
extern template class LinkAccess<ZMLinkDouble>;
extern template class LinkAccess<ZMLinkString>;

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
