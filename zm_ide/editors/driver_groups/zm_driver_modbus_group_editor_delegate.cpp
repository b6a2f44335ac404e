#include "zm_ide/editors/driver_groups/zm_driver_modbus_group_editor_delegate.h"

#include "core/settings/zm_driver_modbus_register_settings.h"
#include "core/settings/zm_settings_field_table.h"
#include "zm_ide/editor_base/zm_resources_current_theme.h"

#include <QComboBox>
#include <QStandardItemModel>

using Column = ZMDriverDelegateColumn;
using Editor = ZMDriverDelegateColumn::Editor;
using Paint = ZMDriverDelegateColumn::Paint;
using zm_driver_delegates::Cell;

namespace {

bool isInputType(const QString& type)
{
    return type == QLatin1String("INPUT REGISTERS") || type == QLatin1String("DISCRETE INPUTS");
}

bool directionEditable(const QModelIndex& index)
{
    return !isInputType(Cell(index, 1).toString());
}

bool formatEditable(const QModelIndex& index)
{
    const QString type = Cell(index, 1).toString();
    return type != QLatin1String("COILS") && type != QLatin1String("DISCRETE INPUTS");
}

bool notInput(const QModelIndex& index)
{
    return Cell(index, 3).toInt() != 0;
}

bool bordersEditable(const QModelIndex& index)
{
    return Cell(index, 4).toInt() == 2 && Cell(index, 8).toString() == QLatin1String("true");
}

bool borderDictionaryEditable(const QModelIndex& index)
{
    return bordersEditable(index) && Cell(index, 9).toString() == QLatin1String("true");
}

std::vector<Column> columns()
{
    using namespace zm_driver_delegates;
    const QStringList types = {QStringLiteral("COILS"), QStringLiteral("DISCRETE INPUTS"),
                               QStringLiteral("INPUT REGISTERS"),
                               QStringLiteral("HOLDING REGISTERS")};
    Column direction{Editor::Choice, Paint::List, DirectionNames()};
    direction.editable = directionEditable;
    direction.greyed = false;
    direction.namedTooltip = true;
    Column format{Editor::Choice, Paint::List, FormatNames()};
    format.editable = formatEditable;
    format.namedTooltip = true;
    Column dictionary{Editor::Dictionary, Paint::Dictionary};
    dictionary.dictionaryTypes = {24, 25, 26, 27};
    dictionary.namedTooltip = true;
    Column workAtStart{Editor::Flag, Paint::Check};
    workAtStart.editable = notInput;
    Column borders{Editor::Flag, Paint::Check};
    borders.editable = bordersEditable;
    Column borderDictionary{Editor::Dictionary, Paint::Dictionary};
    borderDictionary.dictionaryTypes = {28};
    borderDictionary.editable = borderDictionaryEditable;
    Column value{Editor::Coded, Paint::Value, {}, 0, 65535};
    value.editable = notInput;
    Column execute{Editor::Choice, Paint::List, ExecuteNames()};
    execute.editable = notInput;
    execute.namedTooltip = true;
    return {
        {Editor::Name, Paint::Text},
        {Editor::Words, Paint::Text, types},
        RowRanged(Editor::Coded, ZMDriverModbusRegisterSettings::Fields().Find("address")),
        direction,
        format,
        dictionary,
        {Editor::Flag, Paint::Check},
        workAtStart,
        {Editor::Flag, Paint::Check},
        borders,
        borderDictionary,
        value,
        execute,
    };
}

} // namespace

ZMDriverModbusGroupDelegate::ZMDriverModbusGroupDelegate(QObject* parent)
    : ZMDriverTableGroupDelegate(columns(), parent)
{
}

void ZMDriverModbusGroupDelegate::afterWrite(QAbstractItemModel* model,
                                             const QModelIndex& index) const
{
    if (index.column() == 1 && isInputType(model->data(index, Qt::DisplayRole).toString()))
        model->setData(index.siblingAtColumn(3), 0, Qt::EditRole);
}

void ZMDriverModbusGroupDelegate::prepareEditor(QWidget* editor, const QModelIndex& index) const
{
    auto* box = qobject_cast<QComboBox*>(editor);
    auto* entries = box ? qobject_cast<QStandardItemModel*>(box->model()) : nullptr;
    if (index.column() != 3 || !entries)
        return;
    for (int i = 1; i < entries->rowCount(); ++i) {
        entries->item(i)->setEnabled(true);
        entries->item(i)->setForeground(ZMResourcesCurrentTheme::GetTextColor());
    }
    box->setEnabled(true);
}
