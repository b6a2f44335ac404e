/*
 * Describes each column of the register table as a title, a read function, a write function and an
 * edit action, and passes that list to ZMDriverTableGroupModel. The functions reach a row's
 * settings through S, and the writes go through the shared helpers, which store nothing when the
 * value is unchanged. Column positions are a contract with ZMDriverModbusGroupDelegate, whose
 * rules name them by number.
 */
#include "zm_ide/editors/driver_groups/zm_driver_modbus_group_editor_model.h"

#include "core/elements/zm_core_driver_modbus_elements.h"
#include "zm_ide/editors/driver_groups/zm_driver_table_group_columns_p.h"

using namespace zm_driver_columns;
using Column = ZMDriverGroupColumn;
using Action = ZMDriverGroupColumn::Action;

namespace {

using E = ZMCoreDriverModbusRegisterElement;

// The cast is unchecked, so the element must be one that isRegister accepts.
ZMDriverModbusRegisterSettings& S(ZMCoreBaseElement* e)
{
    return static_cast<E*>(e)->GetSettings();
}

bool isRegister(const ZMCoreBaseElement* element)
{
    return dynamic_cast<const E*>(element) != nullptr;
}

const QList<int> kMessageDictionaries = {24, 25, 26, 27};
const QList<int> kBorderDictionaries = {28};

std::vector<Column> columns()
{
    return {
        {"Name", readName, writeName, Action::Names},
        {"Register Type",
         [](const Model&, ZMCoreBaseElement* e) { return QVariant(S(e).RegisterType()); },
         [](Model&, ZMCoreBaseElement* e, const QVariant& v) {
             return writeText(v, S(e).RegisterType(),
                              [e](const QString& x) { S(e).setRegisterType(x); });
         },
         Action::Choice},
        {"Register Address",
         [](const Model& m, ZMCoreBaseElement* e) {
             return QVariant(ZMDriverGroupCodedText(m, S(e).RegisterAddress()));
         },
         [](Model& m, ZMCoreBaseElement* e, const QVariant& v) {
             // writeWhole reads a text as decimal, although the cell shows the address in the
             // table's coding; the delegate therefore commits an integer, not the shown text.
             return writeWhole(m, e, v, S(e).RegisterAddress(),
                               [e](qint64 x) { S(e).setRegisterAddress(int(x)); });
         },
         Action::Integer,
         "Edit \"Initial value\"",
         {},
         [](ZMCoreBaseElement* e) { return double(S(e).RegisterAddress()); }},
        {"Direction", ZM_WHOLE(Direction, setDirection), Action::Choice},
        {"Format", ZM_WHOLE(Format, setFormat), Action::Choice},
        {"Message Dictionary", ZM_WHOLE(MessageLogIndex, setMessageLogIndex), Action::Choice,
         nullptr, kMessageDictionaries},
        {"Archiving", ZM_FLAG(ToArchive, setToArchive), Action::Flag},
        {"Work at the start", ZM_FLAG(WorkAtStart, setWorkAtStart), Action::Flag},
        {"Processing used", ZM_FLAG(IsProcessingUsed, setProcessingUsed), Action::Flag},
        {"Borders", ZM_FLAG(IsBordersUsed, setBordersUsed), Action::Flag},
        {"Message Dictionary (Border Crossings)",
         [](const Model&, ZMCoreBaseElement* e) {
             return QVariant(qlonglong(S(e).GetBordersMessageLog()));
         },
         [](Model& m, ZMCoreBaseElement* e, const QVariant& v) {
             // The full 64-bit limits are passed because the default ones are those of int and
             // would refuse a dictionary number beyond them.
             return writeWhole(
                 m, e, v, S(e).GetBordersMessageLog(),
                 [e](qint64 x) { S(e).setBordersMessageLog(long(x)); },
                 std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
         },
         Action::Choice, nullptr, kBorderDictionaries},
        {"Value",
         [](const Model&, ZMCoreBaseElement* e) { return QVariant(S(e).DefaultValue()); },
         [](Model&, ZMCoreBaseElement* e, const QVariant& v) {
             // The start value is kept as text, so no range is tested here: the delegate checks
             // typed input against the register's kind before it writes.
             return writeText(v, S(e).DefaultValue(),
                              [e](const QString& x) { S(e).setDefaultValue(x); });
         },
         Action::Integer,
         "Edit \"Initial value\"",
         {},
         [](ZMCoreBaseElement* e) { return S(e).DefaultValue().toDouble(); }},
        {"Execute", ZM_WHOLE(Execute, setExecute), Action::Choice},
    };
}

} // namespace

ZMDriverModbusGroupModel::ZMDriverModbusGroupModel(QObject* parent)
    : ZMDriverTableGroupModel({"ModbusGroupModel_1", columns(), isRegister, true, false, true},
                              parent)
{
}
