/*
 * Defines the fields that the tags of the data sources share and the step that readies them for
 * saving. Each row ties a stored key to a member, its default and, for some, a range and the form
 * controls that edit it. Nothing here applies the rows: a derived tag takes them into its own
 * table. prepareSave has to run before the rows are written, because it changes three of the
 * members they hold.
 */
#include "core/settings/zm_driver_tag_settings.h"

#include "core/base/zm_core_unknown_properties.h"
#include "core/settings/zm_filter_settings.h"
#include "core/settings/zm_settings_field_table.h"
#include "core/settings/zm_tag_field_bounds.h"

namespace {

constexpr char kZero[] = "0";

} // namespace

const ZMSettingsFieldTable<ZMDriverTagSettings>& ZMDriverTagSettings::Fields()
{
    using S = ZMDriverTagSettings;
    using Field = ZMSettingsField<S>;
    // Built on the first call and shared by every tag afterwards, so no row may depend on one
    // tag's state. The filter id starts at -1 because 0 counts as an id: CopyFilterOf looks up 0
    // and above.
    static const ZMSettingsFieldTable<S> table{
        Field::Int("direction", &S::m_iDirection, 0)
            .Index(zm_tag_bounds::kDirection, zm_tag_bounds::kSafeDirection)
            .Control(zm_settings::ControlKind::IndexCombo, "cbDirection", "lbIOType",
                     QT_TRANSLATE_NOOP("QObject", "IO Type:")),
        Field::Int("format", &S::m_iFormat, 0)
            .IndexKept(zm_tag_bounds::kFormat.lowest, zm_tag_bounds::kFormat.highest)
            .Control(zm_settings::ControlKind::IndexCombo, "cbFormat", "lbFormat",
                     QT_TRANSLATE_NOOP("QObject", "Format:")),
        Field::Int("execute", &S::m_iExecute, 0)
            .IndexKept(zm_tag_bounds::kExecute.lowest, zm_tag_bounds::kExecute.highest)
            .Control(zm_settings::ControlKind::IndexCombo, "cbExecute", "lbExecute",
                     QT_TRANSLATE_NOOP("QObject", "Execute:")),
        Field::Bool("work_at_start", &S::m_bWorkAtStart, false)
            .Control(zm_settings::ControlKind::Check, "cbWorkAtStart",
                     QT_TRANSLATE_NOOP("QObject", "Work at the start:")),
        // A number as the user typed it.
        Field::Text("default_value", &S::m_sDefaultValue, QString::fromLatin1(kZero))
            .Control(zm_settings::ControlKind::Line, "leValue", "lbValue",
                     QT_TRANSLATE_NOOP("QObject", "Value:")),
        Field::Int("filter_index", &S::m_iFilterIndex, -1).Range(zm_tag_bounds::kElementId),
        Field::Int("message_log_index", &S::m_iMessageLogIndex, -1)
            .Range(zm_tag_bounds::kElementId)
            .Control(zm_settings::ControlKind::Combo, "cbMessageLog", "lbMessageLog",
                     QT_TRANSLATE_NOOP("QObject", "Message Dictionary:")),
        Field::Text("filter_params", &S::m_sFilterParams),
        // The copy of the filter's usage, refreshed at every save (0 without a filter).
        Field::Int("filter_usage", &S::m_iFilterUsage, 0)
            .IndexKept(zm_tag_bounds::kFilterUsage.lowest, zm_tag_bounds::kFilterUsage.highest),
    };
    return table;
}

// A keys-only save leaves before both steps, so a blank default value stays blank there too.
// Otherwise a text of two blanks becomes "0", while " 5 " keeps its blanks.
void ZMDriverTagSettings::prepareSave()
{
    // The runtime's file holds no filters: its tags keep the copy they were exported with.
    if (ZMKeysOnlySave::Active())
        return;
    // Both members are overwritten through references, so values given through their setters last
    // only until the next such save.
    CopyFilterOf(static_cast<long>(m_iFilterIndex), m_sFilterParams, m_iFilterUsage);
    // The text itself is written as the user typed it.
    if (m_sDefaultValue.trimmed().isEmpty())
        m_sDefaultValue = QString::fromLatin1(kZero);
}
