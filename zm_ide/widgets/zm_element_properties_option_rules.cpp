/*
 * Evaluates the small option language by which one sheet row disables, resets or sets another.
 * ApplyEditorOptions walks the sheet part by part, splits each text and hands a word with its row
 * name to applyWord, which looks the word up in a table and searches outward for the source row.
 * ApplyTrigger works apart from that, on the siblings of one edited row. Both write straight into
 * the rows, so later steps see what earlier ones changed and the order of the option list matters.
 */
#include "zm_ide/widgets/zm_element_properties_option_rules.h"

#include "zm_ide/widgets/zm_element_properties_model_item.h"

#include <cstring>

namespace zm_ide {

namespace {

constexpr int kEvaluatedParts = 4;

struct Word
{
    const char* name;
    const char* reset; // the source's value when it is disabled; null: no such handling
    // Gets the source's value and whether the target is disabled already; the result becomes the
    // target's new state. Null marks a word that sets a value instead.
    bool (*disables)(const std::string& source, bool targetDisabled);
};

const Word kWords[] = {
    {"disable_if_false", "false", [](const std::string& s, bool) { return s == "false"; }},
    {"disable_if_true", "false", [](const std::string& s, bool) { return s != "false"; }},
    {"disable_if_true_or_disabled", "false",
     [](const std::string& s, bool disabled) { return disabled || s != "false"; }},
    {"disable_if_false_or_disabled", "false",
     [](const std::string& s, bool disabled) { return disabled || s == "false"; }},
    {"disable_if_zero", "0", [](const std::string& s, bool) { return s == "0"; }},
    {"disable_if_not_zero", "0", [](const std::string& s, bool) { return s != "0"; }},
    {"disable_if_hemisphere", "1", [](const std::string& s, bool) { return s == "0" || s == "1"; }},
    {"false_if_true", nullptr, nullptr},
};

// Matches the exact spelling. The pointer leads into the static table, so it stays valid; null
// makes applyWord skip the part.
const Word* findWord(const std::string& word)
{
    for (const Word& entry : kWords) {
        if (word == entry.name)
            return &entry;
    }
    return nullptr;
}

ZMElementPropertiesModelItem* firstNamed(const PropertyRows& rows, const std::string& name)
{
    for (const auto& row : rows) {
        if (row->GetName() == name)
            return row.data();
    }
    return nullptr;
}

// The source row: among the children of the target's parent and then of each ancestor further
// up, else among the top-level rows. byAncestor says which search found it.
ZMElementPropertiesModelItem* findSource(ZMElementPropertiesModelItem* target,
                                         const std::string& name, const PropertyRows& top,
                                         bool* byAncestor)
{
    // Starts at the parent, so the target's own siblings come first and the nearest level wins
    // when a name occurs on several.
    for (ZMElementPropertiesModelItem* level = target->GetParent(); level;
         level = level->GetParent()) {
        if (ZMElementPropertiesModelItem* source = firstNamed(level->Children(), name)) {
            *byAncestor = true;
            return source;
        }
    }
    *byAncestor = false;
    return firstNamed(top, name);
}

void applyWord(ZMElementPropertiesModelItem* target, const std::string& wordText,
               const std::string& name, bool firstPart, const PropertyRows& top)
{
    const Word* word = findWord(wordText);
    if (!word)
        return;
    bool byAncestor = false;
    ZMElementPropertiesModelItem* source = findSource(target, name, top, &byAncestor);
    if (!source)
        return;
    // Such a word works one way: a source of "true" writes "false" to the target, and another
    // value leaves the target as it is.
    if (!word->disables) {
        if (source->GetValue() == "true")
            target->SetValue("false");
        return;
    }
    // The first pass skips this, since the sources' disabled states are still being worked out
    // then.
    if (!firstPart && source->GetDisable()) {
        target->SetDisable(true);
        source->SetValue(word->reset);
        // A source found below an ancestor goes on to the test, whose result on the reset value
        // replaces the state just set: disable_if_false now reads "false" and keeps the target
        // disabled.
        if (!byAncestor || std::strcmp(word->name, "disable_if_hemisphere") == 0)
            return;
    }
    target->SetDisable(word->disables(source->GetValue(), target->GetDisable()));
}

} // namespace

std::vector<std::string> SplitOptionText(const std::string& text, char separator)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    // "a;;b" gives "a", "" and "b"; "a;" gives just "a", because start then equals the size; an
    // empty text gives no pieces.
    while (start < text.size()) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            fields.push_back(text.substr(start));
            break;
        }
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

void ApplyEditorOptions(const OptionList& options, const PropertyRows& top)
{
    // The part loop has to be the outer one: a second part may depend on a disabled state that
    // another row's first part sets.
    for (int part = 1; part <= kEvaluatedParts; ++part) {
        for (const auto& entry : options) {
            const std::vector<std::string> parts = SplitOptionText(entry.second, ';');
            if (int(parts.size()) < part)
                continue;
            const std::vector<std::string> fields = SplitOptionText(parts[part - 1], ':');
            // A part without exactly one separating ":" is skipped, so "word" and "word:a:b" do
            // nothing.
            if (fields.size() == 2)
                applyWord(entry.first, fields[0], fields[1], part == 1, top);
        }
    }
}

void MoveOptionsToEnd(OptionList& options, const ZMElementPropertiesModelItem* row)
{
    for (int i = 0; i < options.size(); ++i) {
        if (options.at(i).first == row) {
            // takeAt shifts the later entries down by one, so the loop must end here rather than
            // go on with i.
            options.append(options.takeAt(i));
            return;
        }
    }
}

void ApplyTrigger(const TriggerList& triggers, const std::string& name, const std::string& value,
                  const std::vector<ZMElementPropertiesModelItem*>& siblings)
{
    const QString edited = QString::fromStdString(name);
    const ZMElementTriggerItem* trigger = nullptr;
    for (const auto& candidate : triggers) {
        if (candidate->IsSuchProperty(edited)) {
            trigger = candidate.data();
            break;
        }
    }
    if (!trigger)
        return;
    const QString& type = trigger->type();
    const char* set = nullptr;
    if (type == QLatin1String("one_only_on") && value == "true")
        set = "false";
    else if (type == QLatin1String("null_if_unchecked_one_if_checked"))
        set = value == "true" ? "1" : value == "false" ? "0" : nullptr;
    else if (type == QLatin1String("null_if_checked") && value == "true")
        set = "0";
    if (!set)
        return;
    for (const QString& other : trigger->GetSibling(edited)) {
        const std::string wanted = other.toStdString();
        for (ZMElementPropertiesModelItem* row : siblings) {
            if (row && row->GetName() == wanted) {
                row->SetValue(set);
                // Just the first sibling of that name is set, even if the name occurs again.
                break;
            }
        }
    }
}

} // namespace zm_ide
