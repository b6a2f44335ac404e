#pragma once

// The attribute registry: per screen-element settings class S, the process-wide list of the
// link fields (ZMLinkColor, ZMLinkInt, ZMLinkBool, ZMLinkDouble, ZMLinkString members) that the
// user may bind to process values. Each entry pairs an accessor (Field) with a descriptor (Attr)
// holding the display name under which the field is offered and the name of its link class.
// Generic code (screen items, undo commands, the trend widget, the runtime read stage) lists the
// entries, picks the value type by the link type name and reads or writes a field by display
// name, as a copy, without knowing S.
//
// Header-only templates over the link fields (core/link_fields/) so that every layer from core/
// up can instantiate them without linking anything above it.
//
// Ownership: the registry of S is a function-local static owned by the process; it owns its
// accessors and frees them at exit. Entries refer to members of S, not to objects, so settings
// objects are created, copied and destroyed freely.
// Thread: a registry is filled once, during the first default construction of an S, by the
// registration members; the one-time initialisations wait for each other across threads. Once an
// S has been constructed the registry is constant and may be read from any thread without a lock.
// Reading or writing a field touches only the settings object given; guarding it is the caller's
// task.
// Errors: lookups report an unknown display name or a wrong value type through their `ok` flag.
// The text forms throw std::logic_error for value types without a text form, which includes the
// five link classes. Null pointers where an object or a flag is required are assertions.

#include "core/link_fields/zm_link_fields.h"
#include "zm_common/process/zm_assert.h"

#include <QColor>
#include <QLatin1String>
#include <QObject>
#include <QString>

#include <any>
#include <limits>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace attributes {

// The descriptor of one registered field; a plain value.
struct Attr
{
    Attr() = default;

    // Display name, the lookup key: "Group | Title" or a title alone, translated once, when the
    // first object of the class was constructed.
    QString name;
    // Link type name: the class name of the field's link class ("ZMLinkColor" ...); never
    // translated.
    QString type;
    // The values a number field accepts, both ends included, when its row states them; a value
    // written through the registry from elsewhere (a binding) is brought within them.
    bool ranged = false;
    double lowest = 0;
    double highest = 0;

    friend bool operator==(const Attr& a, const Attr& b)
    {
        return a.name == b.name && a.type == b.type;
    }
    friend bool operator!=(const Attr& a, const Attr& b) { return !(a == b); }
};

// Policy tag taken by every template of the registry as its last argument.
struct FieldSetter
{
};

// Messages of the text forms; fixed English texts, not translated.
inline constexpr char kGetConvertError[] = "FieldHolder : get: convert error";
inline constexpr char kSetConvertError[] = "FieldHolder : set: convert error";

// The link type name of each link class; defined for those five classes only.
template <class L> struct LinkTypeName;
template <> struct LinkTypeName<ZMLinkColor>
{
    static constexpr char value[] = "ZMLinkColor";
};
template <> struct LinkTypeName<ZMLinkInt>
{
    static constexpr char value[] = "ZMLinkInt";
};
template <> struct LinkTypeName<ZMLinkBool>
{
    static constexpr char value[] = "ZMLinkBool";
};
template <> struct LinkTypeName<ZMLinkDouble>
{
    static constexpr char value[] = "ZMLinkDouble";
};
template <> struct LinkTypeName<ZMLinkString>
{
    static constexpr char value[] = "ZMLinkString";
};

template <class L>
inline constexpr bool IsLinkValue =
    std::is_same_v<L, ZMLinkColor> || std::is_same_v<L, ZMLinkInt> ||
    std::is_same_v<L, ZMLinkBool> || std::is_same_v<L, ZMLinkDouble> ||
    std::is_same_v<L, ZMLinkString>;

// A descriptor for a field of link class L under the given (already translated) display name.
template <class L> Attr MakeAttr(const QString& displayName)
{
    Attr attr;
    attr.name = displayName;
    attr.type = QString::fromUtf8(LinkTypeName<L>::value);
    return attr;
}

namespace detail {

// Text forms of the plain value types; every other type has none (known == false). Numbers use
// Qt's C-locale number functions, so "." is the decimal point whatever the user's locale.
template <class T> struct TextForm
{
    static constexpr bool known = false;
};

// Integers: shown through Qt's number overload for Shown, read with the QString conversion that
// yields Parsed. A negative number is written as a sign and its magnitude in every base (Qt alone
// would write it as a 64-bit unsigned number outside base 10, which reads back as nothing). A
// parsed number outside T's range is rejected like any unreadable text: the flag false and the
// value 0, never a silently truncated number.
template <class T, class Shown, class Parsed, Parsed (QString::*parse)(bool*, int) const>
struct IntegerTextForm
{
    static constexpr bool known = true;
    static QString toText(T value, int base)
    {
        if constexpr (std::is_signed_v<T>) {
            if (value < 0 && base != 10) {
                const qulonglong magnitude = qulonglong(0) - static_cast<qulonglong>(value);
                return QLatin1Char('-') + QString::number(magnitude, base);
            }
        }
        return QString::number(static_cast<Shown>(value), base);
    }
    static T fromText(const QString& text, bool* ok, int base)
    {
        const Parsed parsed = (text.*parse)(ok, base);
        if constexpr (!std::is_same_v<T, Parsed>) {
            if (parsed < std::numeric_limits<T>::min() || parsed > std::numeric_limits<T>::max()) {
                *ok = false;
                return T(0);
            }
        }
        return static_cast<T>(parsed);
    }
};

template <> struct TextForm<char> : IntegerTextForm<char, int, short, &QString::toShort>
{
};
template <>
struct TextForm<unsigned char> : IntegerTextForm<unsigned char, int, short, &QString::toShort>
{
};
template <> struct TextForm<short> : IntegerTextForm<short, int, short, &QString::toShort>
{
};
template <>
struct TextForm<unsigned short> : IntegerTextForm<unsigned short, int, ushort, &QString::toUShort>
{
};
template <> struct TextForm<int> : IntegerTextForm<int, int, int, &QString::toInt>
{
};
template <>
struct TextForm<unsigned int> : IntegerTextForm<unsigned int, uint, uint, &QString::toUInt>
{
};
template <> struct TextForm<long> : IntegerTextForm<long, long, long, &QString::toLong>
{
};
template <>
struct TextForm<unsigned long> : IntegerTextForm<unsigned long, ulong, ulong, &QString::toULong>
{
};
template <>
struct TextForm<long long> : IntegerTextForm<long long, qlonglong, qlonglong, &QString::toLongLong>
{
};
template <>
struct TextForm<unsigned long long>
    : IntegerTextForm<unsigned long long, qulonglong, qulonglong, &QString::toULongLong>
{
};

// "1" or "0"; any integer other than zero reads as true.
template <> struct TextForm<bool>
{
    static constexpr bool known = true;
    static QString toText(bool value, int)
    {
        return value ? QStringLiteral("1") : QStringLiteral("0");
    }
    static bool fromText(const QString& text, bool* ok, int base)
    {
        return text.toInt(ok, base) != 0;
    }
};

// Six significant digits in general notation; the base is not used.
template <> struct TextForm<float>
{
    static constexpr bool known = true;
    static QString toText(float value, int)
    {
        return QString::number(static_cast<double>(value), 'g', 6);
    }
    static float fromText(const QString& text, bool* ok, int) { return text.toFloat(ok); }
};
template <> struct TextForm<double>
{
    static constexpr bool known = true;
    static QString toText(double value, int) { return QString::number(value, 'g', 6); }
    static double fromText(const QString& text, bool* ok, int) { return text.toDouble(ok); }
};

template <> struct TextForm<QString>
{
    static constexpr bool known = true;
    static QString toText(const QString& value, int) { return value; }
    static QString fromText(const QString& text, bool* ok, int)
    {
        *ok = true;
        return text;
    }
};

// "#AARRGGBB" in upper case; read as a colour name ("#RGB" ... "#AARRGGBB", "#RRRGGGBBB",
// "#RRRRGGGGBBBB" or a keyword). A text that names no colour gives the invalid colour and a
// false flag.
template <> struct TextForm<QColor>
{
    static constexpr bool known = true;
    static QString toText(const QColor& value, int)
    {
        return value.name(QColor::HexArgb).toUpper();
    }
    static QColor fromText(const QString& text, bool* ok, int)
    {
        const QColor colour(text);
        *ok = colour.isValid();
        return colour;
    }
};

} // namespace detail

// The accessor of one field of S, reached through the registry without knowing its type.
// Ownership: implementations are owned by the registry of S. Thread: any, on a settings object
// the caller guards. Errors as each operation says.
template <class S, class Setter = FieldSetter> class Field
{
public:
    virtual ~Field() = default;

    // Replaces the field of object by the L that value holds; std::bad_any_cast (field unchanged)
    // when value does not hold exactly the field's type.
    virtual void set(S* object, std::any value) = 0;
    // Writes the field from text. *ok is false from the start and tells whether the text was
    // read; an unreadable number stores 0 (false for a flag). std::logic_error
    // (kSetConvertError, field unchanged) for a type without a text form.
    virtual void set(S* object, QString text, bool* ok, int base) = 0;
    // A copy of the field (value, link records, add-link mode, link GUID, field name).
    virtual std::any get(const S* object) = 0;
    // The field as text; *ok is true only once a text results. std::logic_error
    // (kGetConvertError) for a type without a text form. base (2 to 36) applies to integers.
    virtual QString get(const S* object, bool* ok, int base) = 0;
};

// The one implementation of Field: reaches the member of S that `member` points to. Created by
// registration (or directly, for a plain member) and never changed afterwards.
template <class S, class L, class Setter = FieldSetter> class FieldHolder : public Field<S, Setter>
{
public:
    explicit FieldHolder(L S::*m) : member(m) { ZM_ASSERT(member != nullptr); }

    void set(S* object, std::any value) override
    {
        ZM_ASSERT(object != nullptr);
        L* given = std::any_cast<L>(&value);
        if (given == nullptr)
            throw std::bad_any_cast();
        object->*member = std::move(*given);
    }

    void set(S* object, QString text, bool* ok, int base) override
    {
        ZM_ASSERT(object != nullptr && ok != nullptr);
        *ok = false;
        if constexpr (detail::TextForm<L>::known)
            set(object, std::any(detail::TextForm<L>::fromText(text, ok, base)));
        else
            throw std::logic_error(kSetConvertError);
    }

    std::any get(const S* object) override
    {
        ZM_ASSERT(object != nullptr);
        return std::any(object->*member);
    }

    QString get(const S* object, bool* ok, int base) override
    {
        ZM_ASSERT(ok != nullptr);
        *ok = false;
        const std::any value = get(object);
        if constexpr (detail::TextForm<L>::known) {
            QString text = detail::TextForm<L>::toText(*std::any_cast<L>(&value), base);
            *ok = true;
            return text;
        } else {
            throw std::logic_error(kGetConvertError);
        }
    }

    L S::*const member;
};

// Container of a registry: deletes its accessors when it goes. Not copyable, since copies would
// delete the same accessors twice.
template <class T> class DataHolder : public T
{
public:
    DataHolder() = default;
    DataHolder(const DataHolder&) = delete;
    DataHolder& operator=(const DataHolder&) = delete;
    ~DataHolder()
    {
        for (auto& entry : *this)
            delete entry.first;
    }
};

// The registration of one field of S, and access to the registry of S.
// Ownership: holds nothing; the registry owns what a registration adds.
// Thread: registrations run from the registration members of S (see ZM_ATTRIBUTE), whose
// one-time initialisations keep them in declaration order and one at a time.
// Errors: an exception (memory exhausted) leaves the registry as it was; a registration of a type
// that is not a link class does not compile, and a descriptor whose type names another link class
// than the member's is an assertion.
template <class S, class A = Attr, class Setter = FieldSetter> class AttributeField
{
public:
    using Entry = std::pair<Field<S, Setter>*, A>;
    using Registry = DataHolder<std::vector<Entry>>;

    // Appends (accessor of member, copy of attr) to the registry of S. Nothing checks for an
    // entry with the same member or display name.
    template <class L> AttributeField(L S::*member, const A& attr)
    {
        static_assert(IsLinkValue<L>, "only link fields are registered");
        ZM_ASSERT(attr.type == QLatin1String(LinkTypeName<L>::value));
        Registry& data = getData();
        auto holder = std::make_unique<FieldHolder<S, L, Setter>>(member);
        data.emplace_back(holder.get(), attr);
        holder.release();
    }

    // The registry of S, created empty on first use and destroyed at process exit.
    static Registry& getData()
    {
        static Registry data;
        return data;
    }
};

namespace detail {

// The first entry whose display name equals name exactly (case-sensitive, no trimming), or null.
template <class S> Field<S, FieldSetter>* findField(const QString& name)
{
    for (const auto& entry : AttributeField<S, Attr, FieldSetter>::getData()) {
        if (entry.second.name.compare(name, Qt::CaseSensitive) == 0)
            return entry.first;
    }
    return nullptr;
}

} // namespace detail

// Copies of the descriptors of S in registration order; empty before the first S is constructed.
template <class S> std::vector<Attr> GetAttributesArr()
{
    std::vector<Attr> result;
    const auto& data = AttributeField<S, Attr, FieldSetter>::getData();
    result.reserve(data.size());
    for (const auto& entry : data)
        result.push_back(entry.second);
    return result;
}

// A copy of the field registered under name. *ok false and a default L when no entry has that
// name, when the entry's link class is not L, or when the copy runs out of memory.
template <class S, class L> L GetValue(const S* settings, const QString& name, bool* ok)
{
    ZM_ASSERT(settings != nullptr && ok != nullptr);
    *ok = false;
    Field<S, FieldSetter>* field = detail::findField<S>(name);
    if (field == nullptr)
        return L();
    try {
        std::any value = field->get(settings);
        L result = std::any_cast<L>(std::move(value));
        *ok = true;
        return result;
    } catch (const std::exception&) {
        return L();
    }
}

// Replaces the field registered under name by value: its value, link records, add-link mode,
// link GUID and field name. *ok false and the object unchanged when no entry has that name, when
// the entry's link class is not L, or when the copy runs out of memory. Nobody is notified.
template <class S, class L> void SetValue(S* settings, const QString& name, L value, bool* ok)
{
    ZM_ASSERT(settings != nullptr && ok != nullptr);
    *ok = false;
    Field<S, FieldSetter>* field = detail::findField<S>(name);
    if (field == nullptr)
        return;
    try {
        field->set(settings, std::any(std::move(value)));
        *ok = true;
    } catch (const std::exception&) {
    }
}

} // namespace attributes

// Declares a registered link field of a settings class: the registration member of the nested
// class `_attribute_<member>`, directly followed by the member itself, so the member is
// registered just before it is constructed and the registry follows declaration order. The
// registration runs once per process, during the first default construction of Settings; the
// display name expression is evaluated only then. Write it inside the class body:
//
//     ZM_ATTRIBUTE(ZMFlatFiguresSettings, ZMLinkColor, m_BorderColor,
//                  QObject::tr("Border | Color"));
//
// Spell the translation as QObject::tr in the argument so that lupdate finds the text under the
// context "QObject". An exception from the display name or the registration leaves the
// registration undone; the next construction performs it again.
#define ZM_ATTRIBUTE(Settings, Link, member, displayName)                                          \
    struct _attribute_##member                                                                     \
    {                                                                                              \
        _attribute_##member()                                                                      \
        {                                                                                          \
            static const ::attributes::AttributeField<Settings, ::attributes::Attr,                \
                                                      ::attributes::FieldSetter>                   \
                bind(&Settings::member, ::attributes::MakeAttr<Link>(displayName));                \
            static_cast<void>(bind);                                                               \
        }                                                                                          \
    } _attribute_##member;                                                                         \
    Link member
