/*
 * Keeps sets of program variables that are found by a case-folded name. lookup folds the name with
 * NameKey, hashes it and asks find; only on a miss does it fill a new record. A set filled by
 * CopyFrom takes over kinds, types and values but no names, so find searches the prototype and
 * uses the index it gets there. Clear resets the count but keeps the records, which later fillings
 * reuse.
 */
#include "zm_st_intrpr/zm_st_intrpr_vars.h"

#include <cmath>
#include <functional>

namespace zm_st_interpretator {

namespace {

// Sets up to this size are searched in order: function locals are a handful of variables.
constexpr std::size_t kLinearSearchLimit = 8;

} // namespace

std::string NameKey(std::string name)
{
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        // After the last byte next is 0, which fits none of the ranges below, so a lead byte cut
        // off at the end stays as it is and ++i never runs past the name.
        const auto next = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
        if (byte >= 'a' && byte <= 'z') {
            name[i] = static_cast<char>(byte - 'a' + 'A');
        } else if (byte == 0xD0 && next >= 0xB0 && next <= 0xBF) {
            name[++i] = static_cast<char>(next - 0x20); // а to п: D0 B0..BF, А to П: D0 90..9F
        } else if (byte == 0xD1 && next >= 0x80 && next <= 0x8F) {
            name[i] = static_cast<char>(0xD0); // р to я: D1 80..8F, Р to Я: D0 A0..AF
            name[++i] = static_cast<char>(next + 0x20);
        } else if (byte == 0xD1 && next == 0x91) {
            name[i] = static_cast<char>(0xD0); // ё: D1 91, Ё: D0 81
            name[++i] = static_cast<char>(0x81);
        }
    }
    return name;
}

Var* CZM_Vars::find(const std::string& key, std::size_t hash) const
{
    if (prototype_) {
        const Var* model = prototype_->find(key, hash);
        // The model belongs to the prototype; the record at the same index here holds this set's
        // own value.
        return model ? records_[model->index].get() : nullptr;
    }
    if (count_ <= kLinearSearchLimit) {
        for (std::size_t i = 0; i < count_; ++i)
            if (records_[i]->hash == hash && records_[i]->key == key)
                return records_[i].get();
        return nullptr;
    }
    const auto it = byKey_.find(key);
    return it == byKey_.end() ? nullptr : records_[it->second].get();
}

Var* CZM_Vars::lookup(const std::string& name, Zm::uint8_t kind, Zm::uint8_t type, double value,
                      Zm::int32_t ordinal, bool create, const std::array<double, 4>& address)
{
    std::string key = NameKey(name);
    const std::size_t hash = std::hash<std::string>()(key);
    if (Var* found = find(key, hash))
        return found;
    if (!create)
        return nullptr;
    // A set with an added variable no longer equals its prototype; 0 makes the next RefillFrom
    // clear and copy in full.
    filledFrom_ = 0;
    if (count_ == records_.size())
        records_.push_back(std::make_unique<Var>());
    Var* record = records_[count_].get();
    record->VarName = name;
    record->key = key;
    record->hash = hash;
    record->kind = kind;
    record->SetType(type);
    record->SetValue(value);
    record->ordinal = ordinal;
    record->address = address;
    record->index = count_;
    record->Rewrited = false;
    Var* var = record;
    ++count_;
    if (count_ == kLinearSearchLimit + 1) {
        // The ninth variable ends the linear search, so the eight before it enter the map too;
        // later ones are added singly.
        for (std::size_t i = 0; i < count_; ++i)
            byKey_.emplace(records_[i]->key, i);
    } else if (count_ > kLinearSearchLimit + 1) {
        byKey_.emplace(std::move(key), count_ - 1);
    }
    // The pointer stays valid as records_ grows, because each Var is allocated on its own.
    if (keepDeclarations_ && kind >= kKindV && kind <= kKindKVR)
        declarations_[kind - kKindV].push_back({var, value});
    return var;
}

const std::vector<Declaration>& CZM_Vars::Declarations(Zm::uint8_t kind) const
{
    static const std::vector<Declaration> none;
    if (kind < kKindV || kind > kKindKVR)
        return none;
    return declarations_[kind - kKindV];
}

void CZM_Vars::CopyFrom(const CZM_Vars& prototype)
{
    while (records_.size() < prototype.count_)
        records_.push_back(std::make_unique<Var>());
    for (std::size_t i = 0; i < prototype.count_; ++i) {
        const Var& model = *prototype.records_[i];
        Var& record = *records_[i];
        record.kind = model.kind;
        // The type goes first: CopyValue takes the value as it is and relies on equal types.
        record.SetType(model.type);
        record.CopyValue(model);
        record.index = i;
        record.Rewrited = false;
    }
    count_ = prototype.count_;
    layout_ = prototype.layout_;
    prototype_ = &prototype;
    filledFrom_ = prototype.serial_;
}

void CZM_Vars::Clear()
{
    filledFrom_ = 0;
    count_ = 0;
    layout_ = kNoLayout;
    prototype_ = nullptr;
    if (!byKey_.empty())
        byKey_.clear();
    if (keepDeclarations_)
        for (auto& list : declarations_)
            list.clear();
}

} // namespace zm_st_interpretator
