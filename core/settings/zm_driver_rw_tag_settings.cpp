#include "core/settings/zm_driver_rw_tag_settings.h"

#include "core/settings/zm_filter_settings.h"
#include "core/settings/zm_settings_field_table.h"
#include "core/settings/zm_tag_field_bounds.h"

using boost::property_tree::ptree;

namespace {

constexpr char kZero[] = "0";
constexpr zm_settings::Bounds kWord{-2147483648.0, 2147483647.0};

} // namespace

const ZMSettingsFieldTable<ZMDriverRWTagSettings>& ZMDriverRWTagSettings::Fields()
{
    using S = ZMDriverRWTagSettings;
    using Field = ZMSettingsField<S>;
    static const ZMSettingsFieldTable<S> table{
        Field::BasePart<ZMProcessingDataSettings>(),
        // The four words go to the library as they are: every 32-bit value means something there.
        Field::Int("w0", &S::m_iW0, 0).Range(kWord),
        Field::Int("w1", &S::m_iW1, 0).Range(kWord),
        Field::Int("w2", &S::m_iW2, 0).Range(kWord),
        Field::Int("w3", &S::m_iW3, 0).Range(kWord),
        Field::Int("direction", &S::m_iDirection, 0).Range(zm_tag_bounds::kDirection),
        Field::Int("format", &S::m_iFormat, 0).Range(zm_tag_bounds::kFormat),
        Field::Int("execute", &S::m_iExecute, 0).Range(zm_tag_bounds::kExecute),
        Field::Bool("work_at_start", &S::m_bWorkAtStart, false),
        Field::Text("default_value", &S::m_sDefaultValue, QString::fromLatin1(kZero)),
        Field::Int("filter_index", &S::m_iFilterIndex, -1).Range(zm_tag_bounds::kElementId),
        Field::Int("message_log_index", &S::m_iMessageLogIndex, -1)
            .Range(zm_tag_bounds::kElementId),
        Field::Text("filter_params", &S::m_sFilterParams),
        Field::Int("filter_usage", &S::m_iFilterUsage, 0).Range(zm_tag_bounds::kFilterUsage),
        Field::LinkEnd(),
    };
    return table;
}

ZMDriverRWTagSettings::ZMDriverRWTagSettings()
{
    Fields().SetDefaults(*this);
}

bool ZMDriverRWTagSettings::Load(const ptree& node)
{
    return Fields().Load(*this, node);
}

void ZMDriverRWTagSettings::refreshFilterCopy()
{
    CopyFilterOf(static_cast<long>(m_iFilterIndex), m_sFilterParams, m_iFilterUsage);
}

void ZMDriverRWTagSettings::Save(ptree& node, SaveFlags)
{
    refreshFilterCopy();
    // The runtime needs a number to start from; the text itself is written as the user typed it.
    if (m_sDefaultValue.trimmed().isEmpty())
        m_sDefaultValue = QString::fromLatin1(kZero);
    Fields().Save(*this, node);
}

ptree& ZMDriverRWTagSettings::GetProperties(ptree& tree) const
{
    return Fields().GetProperties(*this, tree);
}

void ZMDriverRWTagSettings::UpdateProperties(ptree& tree, QVariant)
{
    Fields().UpdateProperties(*this, tree);
}

std::vector<ZMLinkBase*> ZMDriverRWTagSettings::LinkFields()
{
    return Fields().LinkFields(*this);
}
