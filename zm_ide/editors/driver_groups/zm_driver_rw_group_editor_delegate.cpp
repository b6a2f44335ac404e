#include "zm_ide/editors/driver_groups/zm_driver_rw_group_editor_delegate.h"

using Column = ZMDriverDelegateColumn;
using Editor = ZMDriverDelegateColumn::Editor;
using Paint = ZMDriverDelegateColumn::Paint;
using zm_driver_delegates::Cell;

namespace {

bool bordersEditable(const QModelIndex& index)
{
    return Cell(index, 6).toInt() == 2 && Cell(index, 9).toString() == QLatin1String("true");
}

bool borderDictionaryEditable(const QModelIndex& index)
{
    return bordersEditable(index) && Cell(index, 10).toString() == QLatin1String("true");
}

std::vector<Column> columns()
{
    using namespace zm_driver_delegates;
    const Column word{Editor::Coded, Paint::Text, {}, -2147483647.0, 2147483647.0};
    Column direction{Editor::Choice, Paint::List, DirectionNames()};
    direction.namedTooltip = true;
    Column format{Editor::Choice, Paint::List, FormatNames()};
    format.namedTooltip = true;
    Column dictionary{Editor::Dictionary, Paint::Dictionary};
    dictionary.dictionaryTypes = {24, 25, 26, 27, 28};
    dictionary.namedTooltip = true;
    Column borders{Editor::Flag, Paint::Check};
    borders.editable = bordersEditable;
    Column borderDictionary{Editor::Dictionary, Paint::Dictionary};
    borderDictionary.dictionaryTypes = {28};
    borderDictionary.editable = borderDictionaryEditable;
    return {
        {Editor::Name, Paint::Text},
        word,
        word,
        word,
        word,
        direction,
        format,
        dictionary,
        {Editor::Flag, Paint::Check},
        {Editor::Flag, Paint::Check},
        borders,
        borderDictionary,
    };
}

} // namespace

ZMDriverRWGroupDelegate::ZMDriverRWGroupDelegate(QObject* parent)
    : ZMDriverTableGroupDelegate(columns(), parent)
{
}
