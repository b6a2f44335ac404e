/*
 * Describes the tag's four words and its inherited parts in one static field table, through which
 * defaults, storage, property sheet and link list all pass. Saving differs from the rest in first
 * running a preparation step that may change the object, so Save is not const.
 */
#include "core/settings/zm_driver_rw_tag_settings.h"

#include "core/settings/zm_settings_field_table.h"

using boost::property_tree::ptree;

namespace {

// The full range of a signed 32-bit int, written as doubles, which hold both ends exactly.
constexpr zm_settings::Bounds kWord{-2147483648.0, 2147483647.0};

} // namespace

const ZMSettingsFieldTable<ZMDriverRWTagSettings>& ZMDriverRWTagSettings::Fields()
{
    using S = ZMDriverRWTagSettings;
    using Field = ZMSettingsField<S>;
    // The words stand between the two inherited parts because row order is storage order.
    // QT_TRANSLATE_NOOP only marks a label for the translation tools and leaves the literal as it
    // is.
    static const ZMSettingsFieldTable<S> table{
        Field::BasePart<ZMProcessingDataSettings>(),
        // The four words go to the library as they are: every 32-bit value means something there.
        Field::Int("w0", &S::m_iW0, 0)
            .Range(kWord)
            .Control(zm_settings::ControlKind::NumberLine, "leW0", "lbW0",
                     QT_TRANSLATE_NOOP("QObject", "W0:")),
        Field::Int("w1", &S::m_iW1, 0)
            .Range(kWord)
            .Control(zm_settings::ControlKind::NumberLine, "leW1", "lbW1",
                     QT_TRANSLATE_NOOP("QObject", "W1:")),
        Field::Int("w2", &S::m_iW2, 0)
            .Range(kWord)
            .Control(zm_settings::ControlKind::NumberLine, "leW2", "lbW2",
                     QT_TRANSLATE_NOOP("QObject", "W2:")),
        Field::Int("w3", &S::m_iW3, 0)
            .Range(kWord)
            .Control(zm_settings::ControlKind::NumberLine, "leW3", "lbW3",
                     QT_TRANSLATE_NOOP("QObject", "W3:")),
        Field::BasePart<ZMDriverTagSettings>(),
        Field::LinkEnd(),
    };
    return table;
}

ZMDriverRWTagSettings::ZMDriverRWTagSettings()
{
    // The four words have no initialisers of their own, so they are indeterminate until this call.
    Fields().SetDefaults(*this);
}

bool ZMDriverRWTagSettings::Load(const ptree& node)
{
    return Fields().Load(*this, node);
}

void ZMDriverRWTagSettings::Save(ptree& node, SaveFlags)
{
    // Has to come before the table writes, otherwise the node would receive the old filter copy
    // and a default value still blank.
    prepareSave();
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
