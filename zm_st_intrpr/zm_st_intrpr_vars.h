#pragma once

// Variables of a program: the global set and one local set per active call.

#include "zm_st_intrpr/zm_st_intrpr_values.h"

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zm_st_interpretator {

// The key a variable name is found by: the name in capitals, its Latin and its Cyrillic letters
// (U+0430 to U+044F and ё, in UTF-8) alike, as the compiler takes a use in another letter case for
// the declared name ("ДАВЛЕНИЕ" for "давление") and writes it as used.
std::string NameKey(std::string name);

struct Var
{
    std::string VarName; // as declared
    std::string key;     // upper-cased: names are compared without regard to case
    std::size_t hash = 0;
    Zm::uint8_t kind = 0;
    Zm::uint8_t type = 0; // set with SetType
    Zm::int32_t ordinal = 0;
    std::size_t index = 0; // place in its set, which references name
    std::array<double, 4> address{};
    bool Rewrited = false;

    // The value as stored (of a VR variable, the reference it holds).
    ZM_ST_INLINE double Value() const { return value_; }
    // Of a variable of an integer type (BOOL to UDINT), the value read into that type as a
    // whole number, kept beside the double at every store: integer steps read it without a
    // conversion on their path.
    ZM_ST_INLINE Zm::int64_t Whole() const { return whole_; }
    ZM_ST_INLINE bool Integral() const { return integral_; }
    void SetType(Zm::uint8_t to)
    {
        type = to;
        integral_ = IsIntegral(to);
    }
    static ZM_ST_INLINE bool IsIntegral(Zm::uint8_t type)
    {
        return static_cast<Zm::uint8_t>(type - kTypBool) <= kTypUDInt - kTypBool;
    }
    // Stores value as it is, whatever it is.
    ZM_ST_INLINE void SetValue(double value)
    {
        value_ = value;
        if (Integral())
            whole_ = static_cast<Zm::int64_t>(ConvertedValue(value, static_cast<char>(type)));
    }
    // Stores a whole number that the variable's integer type holds as it is.
    ZM_ST_INLINE void SetWhole(Zm::int64_t value)
    {
        whole_ = value;
        value_ = static_cast<double>(value);
    }
    // Stores value converted into type as ConvertDim converts it; on a failure the variable
    // keeps its value.
    ZM_ST_INLINE Zm::uint32_t StoreConverted(double value, char as)
    {
        if (static_cast<Zm::uint8_t>(as) == kTypDInt && type == kTypDInt) {
            SetWhole(static_cast<Zm::int32_t>(TruncateTo64(value)));
            return kOk;
        }
        double converted = value_;
        const Zm::uint32_t r = ConvertDim(value, converted, as);
        SetValue(converted);
        return r;
    }
    // Takes the value of model, a variable of the same type.
    ZM_ST_INLINE void CopyValue(const Var& model)
    {
        value_ = model.value_;
        whole_ = model.whole_;
    }

private:
    double value_ = 0.0;
    Zm::int64_t whole_ = 0;
    bool integral_ = false;
};

// A declaration as made: the live variable and the value it was declared with.
struct Declaration
{
    Var* var;
    double initial;
};

class CZM_Vars
{
public:
    explicit CZM_Vars(bool keepDeclarations) : keepDeclarations_(keepDeclarations) {}

    // Finds the variable whose key is key (upper-cased name, hashed as hash); null when none.
    Var* find(const std::string& key, std::size_t hash) const;
    // Finds the variable of name, or creates it when create is set and there is none; an existing
    // variable is returned unchanged.
    Var* lookup(const std::string& name, Zm::uint8_t kind, Zm::uint8_t type, double value,
                Zm::int32_t ordinal, bool create, const std::array<double, 4>& address = {});
    // The declarations of one kind (V to KVR) in declaration order.
    const std::vector<Declaration>& Declarations(Zm::uint8_t kind) const;
    void Clear();

    // A set is known by a serial that no other set of the interpreter has had; references name
    // it, so a reference into a set that is gone finds nothing.
    Zm::uint64_t serial() const { return serial_; }
    void setSerial(Zm::uint64_t serial) { serial_ = serial; }
    ZM_ST_INLINE Var* at(std::size_t index) const
    {
        return index < count_ ? records_[index].get() : nullptr;
    }
    std::size_t size() const { return count_; }
    // The records in index order, the first size() of them in use.
    ZM_ST_INLINE const std::unique_ptr<Var>* records() const { return records_.data(); }

    // A function's set is laid out by its declarations: sets of one layout hold the same names
    // at the same indices, so an index found in one serves in every other.
    static constexpr Zm::int32_t kNoLayout = -1;
    Zm::int32_t layout() const { return layout_; }
    void setLayout(Zm::int32_t layout) { layout_ = layout; }
    // Makes this cleared set a copy of prototype, a function's set, with its variables, values
    // and layout; names are then looked up in prototype, which must outlive the copy's use.
    // A function's variables have no ordinal or address: those stay as the record had them.
    void CopyFrom(const CZM_Vars& prototype);
    // Clear followed by CopyFrom; a set filled from this prototype last and not changed since
    // only takes the initial values again. A prototype is known by its serial, which must be
    // one no other set has had.
    ZM_ST_INLINE void RefillFrom(const CZM_Vars& prototype)
    {
        if (filledFrom_ == 0 || filledFrom_ != prototype.serial_ || prototype_ != &prototype) {
            Clear();
            CopyFrom(prototype);
            return;
        }
        // Only the values: the written mark of a local variable is never read.
        for (std::size_t i = 0; i < count_; ++i)
            records_[i]->CopyValue(*prototype.records_[i]);
    }

private:
    bool keepDeclarations_;
    Zm::uint64_t serial_ = 0;
    Zm::int32_t layout_ = kNoLayout;
    const CZM_Vars* prototype_ = nullptr;
    Zm::uint64_t filledFrom_ = 0; // the serial of the prototype while the set is its copy
    // Records beyond count_ are kept from an earlier filling, so that a set reused for call after
    // call allocates nothing.
    std::vector<std::unique_ptr<Var>> records_;
    std::size_t count_ = 0;
    std::unordered_map<std::string, std::size_t> byKey_; // used once the set is no longer small
    std::array<std::vector<Declaration>, kKindKVR - kKindV + 1> declarations_;
};

// A variable reference as it travels through registers and the value stack: the serial of the
// set (its low 32 bits) and the index of the variable in it (below 2^21), as one whole number.
inline constexpr int kReferenceIndexBits = 21;

ZM_ST_INLINE double MakeReference(Zm::uint64_t serial, std::size_t index)
{
    return static_cast<double>(((serial & 0xFFFFFFFFu) << kReferenceIndexBits) + index);
}

// False for anything but a whole number of 0 to 2^53 - 1.
ZM_ST_INLINE bool SplitReference(double reference, Zm::uint32_t& serial, std::size_t& index)
{
    if (!(reference >= 0.0) || reference >= 9007199254740992.0)
        return false;
    const auto whole = static_cast<Zm::int64_t>(reference);
    if (static_cast<double>(whole) != reference)
        return false;
    serial = static_cast<Zm::uint32_t>(whole >> kReferenceIndexBits);
    index = static_cast<std::size_t>(whole & ((Zm::uint64_t{1} << kReferenceIndexBits) - 1));
    return true;
}

} // namespace zm_st_interpretator
