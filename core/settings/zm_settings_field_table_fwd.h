#pragma once

// The name of the field table template, for settings headers that declare their Fields(): the
// table itself (core/settings/zm_settings_field_table.h) brings in Boost.PropertyTree and is
// included by .cpp files only.

template <class S> class ZMSettingsFieldTable;
