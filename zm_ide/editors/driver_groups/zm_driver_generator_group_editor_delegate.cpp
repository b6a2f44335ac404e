#include "zm_ide/editors/driver_groups/zm_driver_generator_group_editor_delegate.h"

#include "core/settings/zm_generator_settings.h"
#include "core/settings/zm_settings_field_table.h"

#include <limits>

using Column = ZMDriverDelegateColumn;
using Editor = ZMDriverDelegateColumn::Editor;
using Paint = ZMDriverDelegateColumn::Paint;
using zm_driver_delegates::Cell;

namespace {

bool bordersEditable(const QModelIndex& index)
{
    return Cell(index, 5).toInt() == 2 && Cell(index, 6).toString() == QLatin1String("true");
}

bool borderDictionaryEditable(const QModelIndex& index)
{
    return bordersEditable(index) && Cell(index, 7).toString() == QLatin1String("true");
}

// The table's own ranges, wider or narrower than the page's: any amplitude a float holds, a
// phase of 0 to 100000.
constexpr double kMostAmplitude = static_cast<double>(std::numeric_limits<float>::max());
constexpr double kMostPhase = 100000;

std::vector<Column> columns()
{
    using namespace zm_driver_delegates;
    const auto ranged = [](Editor editor, const char* key) {
        return RowRanged(editor, ZMGeneratorSettings::Fields().Find(key));
    };
    // Any frequency a float holds from the page's lowest on: one above 2000 Hz sets a period of
    // 0 ms, which the runtime refuses and the export warns of.
    Column frequency{Editor::Real,
                     Paint::Text,
                     {},
                     ZMGeneratorSettings::LowestFrequency(),
                     double(std::numeric_limits<float>::max())};
    frequency.decimals = 4;
    Column borders{Editor::Flag, Paint::Check};
    borders.editable = bordersEditable;
    Column borderDictionary{Editor::Dictionary, Paint::Text};
    borderDictionary.dictionaryTypes = {28};
    borderDictionary.editable = borderDictionaryEditable;
    return {
        {Editor::Name, Paint::Text},
        {Editor::Real, Paint::Text, {}, 0, kMostAmplitude},
        ranged(Editor::Whole, "period_ms"),
        frequency,
        {Editor::Whole, Paint::Text, {}, 0, kMostPhase},
        {Editor::Choice, Paint::List, FormatNames()},
        {Editor::Flag, Paint::Check},
        borders,
        borderDictionary,
        {Editor::Text, Paint::Text},
    };
}

} // namespace

ZMDriverGeneratorGroupDelegate::ZMDriverGeneratorGroupDelegate(QObject* parent)
    : ZMDriverTableGroupDelegate(columns(), parent)
{
}
