/*
 * Lists the columns of the read/write tag table for ZMDriverTableGroupDelegate, which does the
 * painting and editing with them. The two predicates read the format, processing and borders cells
 * by column number, so the order of the list and those numbers have to change together.
 */
#include "zm_ide/editors/driver_groups/zm_driver_rw_group_editor_delegate.h"

#include "core/settings/zm_driver_rw_tag_settings.h"
#include "core/settings/zm_settings_field_table.h"

using Column = ZMDriverDelegateColumn;
using Editor = ZMDriverDelegateColumn::Editor;
using Paint = ZMDriverDelegateColumn::Paint;
using zm_driver_delegates::Cell;

namespace {

bool bordersEditable(const QModelIndex& index)
{
    // Format code 2 is "Analog" in FormatNames; a discrete tag with processing on still gets no
    // borders editor.
    return Cell(index, 6).toInt() == 2 && Cell(index, 9).toString() == QLatin1String("true");
}

bool borderDictionaryEditable(const QModelIndex& index)
{
    return bordersEditable(index) && Cell(index, 10).toString() == QLatin1String("true");
}

std::vector<Column> columns()
{
    using namespace zm_driver_delegates;
    // The table's cells take -2147483647 as the smallest word, where the tag's page takes every
    // 32-bit one.
    const auto word = [](const char* key) {
        // RowRanged supplies the settings row's range and the next line replaces its lower end. A
        // stored -2147483648 still opens as itself, because widensToStored lets the box move its
        // minimum down to it.
        Column column = RowRanged(Editor::Coded, ZMDriverRWTagSettings::Fields().Find(key));
        column.minimum = -2147483647.0;
        column.widensToStored = true;
        return column;
    };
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
        word("w0"),
        word("w1"),
        word("w2"),
        word("w3"),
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
