#pragma once

// The rules that tie the rows of a property sheet together, applied to the rows directly and
// without signals (the commit that follows carries what they changed to the element):
//
// - Editor options: a row's "editor_options" text, parts "word:row name" separated by ";", of
//   which the first four count. Evaluating them applies every first part of the sheet, then every
//   second part, and so on, so a later part overrides an earlier one for the same row (except the
//   two "..._or_disabled" words, which keep a row an earlier part disabled). A part whose source
//   row is disabled (second part on) disables its target and resets the source.
// - Triggers: a group of rows of which an edited boolean row sets the others ("one_only_on",
//   "null_if_unchecked_one_if_checked", "null_if_checked").
//
// Ownership: nothing is kept; the rows belong to the sheet. Thread: GUI thread only.
// Errors: none; parts that do not parse, unknown words and names that match no row are skipped.

#include <QList>
#include <QPair>
#include <QSharedPointer>

#include <string>
#include <vector>

class ZMElementPropertiesModelItem;
class ZMElementTriggerItem;

namespace zm_ide {

using OptionList = QList<QPair<ZMElementPropertiesModelItem*, std::string>>;
using PropertyRows = QList<QSharedPointer<ZMElementPropertiesModelItem>>;
using TriggerList = QList<QSharedPointer<ZMElementTriggerItem>>;

// The pieces between separators; an empty piece between two separators counts, none is made
// after a separator at the very end.
std::vector<std::string> SplitOptionText(const std::string& text, char separator);

// Evaluates the editor options of the whole sheet; top are the sheet's top-level rows.
void ApplyEditorOptions(const OptionList& options, const PropertyRows& top);

// Moves row's entry (it has at most one) to the end, keeping the order of the others.
void MoveOptionsToEnd(OptionList& options, const ZMElementPropertiesModelItem* row);

// After the row name was edited to value: the first trigger that lists name sets the other rows
// it lists, looked up by name among siblings (the edited row's siblings in row order).
void ApplyTrigger(const TriggerList& triggers, const std::string& name, const std::string& value,
                  const std::vector<ZMElementPropertiesModelItem*>& siblings);

} // namespace zm_ide
