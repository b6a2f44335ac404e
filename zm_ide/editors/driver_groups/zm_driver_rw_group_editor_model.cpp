/*
 * Describes the columns of the tag table and passes them to ZMDriverTableGroupModel. Reads fetch a
 * value from the row's settings through S; writes convert the incoming value and store it only
 * when it differs, and the whole-number ones refuse what lies outside their range. The four
 * address words share one macro, while the other columns build on the helpers of the common
 * header. ZMDriverRWGroupDelegate refers to these columns by position, so both lists must keep the
 * same order.
 */
#include "zm_ide/editors/driver_groups/zm_driver_rw_group_editor_model.h"

#include "core/elements/zm_core_driver_rw_elements.h"
#include "core/settings/zm_settings_field_table.h"
#include "zm_ide/editors/driver_groups/zm_driver_table_group_columns_p.h"

using namespace zm_driver_columns;
using Column = ZMDriverGroupColumn;
using Action = ZMDriverGroupColumn::Action;

namespace {

using E = ZMCoreDriverRWTagElement;

// The cast is unchecked: callers must pass an element for which isTag holds, as a child of another
// class has no tag settings to return.
ZMDriverRWTagSettings& S(ZMCoreBaseElement* e)
{
    return static_cast<E*>(e)->GetSettings();
}

bool isTag(const ZMCoreBaseElement* element)
{
    return dynamic_cast<const E*>(element) != nullptr;
}

// An address word: shown in the table's data coding, written within its settings row's range.
#define ZM_CODED(get, set, key)                                                                    \
    {                                                                                              \
#get, [](const Model& m, ZMCoreBaseElement* e) {                                           \
            return QVariant(ZMDriverGroupCodedText(m, S(e).get()));                                \
        },                                                                                         \
            [](Model& m, ZMCoreBaseElement* e, const QVariant& v) {                                \
                return writeWhole(                                                                 \
                    m, e, v, S(e).get(), [e](qint64 x) { S(e).set(int(x)); },                      \
                    lowestOf<ZMDriverRWTagSettings>(key), highestOf<ZMDriverRWTagSettings>(key));  \
            },                                                                                     \
            Action::Integer, "Set the value", {},                                                  \
            [](ZMCoreBaseElement* e) { return double(S(e).get()); }       \
    }

std::vector<Column> columns()
{
    // Each key must name a row of ZMDriverRWTagSettings and match its getter and setter: the range
    // is looked up by that text alone, so a swapped key would apply another word's limits without
    // any error.
    return {
        {"Name", readName, writeName, Action::Names},
        ZM_CODED(W0, setW0, "w0"),
        ZM_CODED(W1, setW1, "w1"),
        ZM_CODED(W2, setW2, "w2"),
        ZM_CODED(W3, setW3, "w3"),
        {"Direction", ZM_WHOLE(Direction, setDirection), Action::Choice},
        {"Format", ZM_WHOLE(Format, setFormat), Action::Choice},
        {"Message Dictionary",
         ZM_WHOLE(MessageLogIndex, setMessageLogIndex),
         Action::Choice,
         nullptr,
         {24, 25, 26, 27, 28}},
        {"Archiving", ZM_FLAG(ToArchive, setToArchive), Action::Flag},
        {"Processing Data", ZM_FLAG(IsProcessingUsed, setProcessingUsed), Action::Flag},
        {"Borders", ZM_FLAG(IsBordersUsed, setBordersUsed), Action::Flag},
        {"Message Dictionary (Border Crossings)",
         [](const Model&, ZMCoreBaseElement* e) {
             return QVariant(qlonglong(S(e).GetBordersMessageLog()));
         },
         [](Model& m, ZMCoreBaseElement* e, const QVariant& v) {
             // The limits are widened to 64 bits since the default int range of writeWhole would
             // turn away larger dictionary numbers.
             return writeWhole(
                 m, e, v, S(e).GetBordersMessageLog(),
                 [e](qint64 x) { S(e).setBordersMessageLog(long(x)); },
                 std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
         },
         Action::Choice,
         nullptr,
         {28}},
    };
}

} // namespace

ZMDriverRWGroupModel::ZMDriverRWGroupModel(QObject* parent)
    : ZMDriverTableGroupModel({"RWGroupModel_1", columns(), isTag, false, true, true}, parent)
{
}
