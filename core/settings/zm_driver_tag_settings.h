#pragma once

// What the tags of the data sources keep alike (a read/write driver's tag, a Modbus register, an
// SQL query): the direction, format and write mode, whether an output is written at start, the
// default (initial) value, the message dictionary and the filter it uses (with a copy of that
// filter's converter text and usage, so the runtime needs no filter element), the
// value-processing part it derives from, and the link field through which variables, programs
// and screen items are bound to it. Their settings derive from it and take its rows as a base
// part of their tables, so that each shared field is stated once: after the processing part and
// a tag's address keys, before an SQL query's text; the link end stands in each tag's own table,
// after its last row.
//
// Stored as "property" children of the tag's element node: "direction", "format", "execute",
// "work_at_start", "default_value", "filter_index", "message_log_index", "filter_params",
// "filter_usage".
//
// Values: direction 0 input, 1 output, 2 input and output; format 0 discrete 16-bit, 1 discrete
// 32-bit, 2 analog; write mode 0 on change, 1 in every write stage. Filter and dictionary ids are
// element ids (32-bit signed), -1 for none; they are compared with 64-bit element ids after sign
// extension.
//
// Ownership: a part of its tag's settings value, never destroyed through a pointer to it (its
// destructor is protected and not virtual). GetLinks hands out a reference valid while the
// settings live.
// Thread: the owner's thread; no lock.
// Errors: none.

#include "core/link_fields/zm_link_fields.h"
#include "core/settings/zm_processing_data_settings.h"
#include "core/settings/zm_settings_field_table_fwd.h"
#include "core/settings/zm_settings_link_field.h"

#include <QString>

class ZMDriverTagSettings : public ZMProcessingDataSettings, public ZMSettingsLinkField
{
public:
    int Direction() const override { return m_iDirection; }
    void setDirection(int direction) { m_iDirection = direction; }
    int Format() const override { return m_iFormat; }
    void setFormat(int format) { m_iFormat = format; }
    int Execute() const override { return m_iExecute; }
    void setExecute(int mode) { m_iExecute = mode; }
    // For an output: the runtime writes the default value once when the project starts.
    bool WorkAtStart() const { return m_bWorkAtStart; }
    void setWorkAtStart(bool work) { m_bWorkAtStart = work; }
    // Decimal text; the runtime takes text that is no number as 0.
    QString DefaultValue() const { return m_sDefaultValue; }
    void setDefaultValue(const QString& value) { m_sDefaultValue = value; }
    int FilterIndex() const { return m_iFilterIndex; }
    void setFilterIndex(int id) { m_iFilterIndex = id; }
    int MessageLogIndex() const { return m_iMessageLogIndex; }
    void setMessageLogIndex(int id) { m_iMessageLogIndex = id; }
    // The copy of the filter's converter text and usage; refreshed by every Save.
    const QString& FilterParams() const { return m_sFilterParams; }
    void setFilterParams(const QString& params) { m_sFilterParams = params; }
    int FilterUsage() const { return m_iFilterUsage; }
    void setFilterUsage(int usage) { m_iFilterUsage = usage; }

    // --- The link field (ZMSettingsLinkField); the processing part asks for it too.
    ZMLinkBase& GetLinks() override { return ZMSettingsLinkField::GetLinks(); }
    const ZMLinkBase& GetLinks() const { return ZMSettingsLinkField::GetLinks(); }

    // The shared stored fields and their defaults: direction, format and write mode 0, no start
    // write, default value "0", no filter and no dictionary.
    static const ZMSettingsFieldTable<ZMDriverTagSettings>& Fields();

protected:
    // The fields get their defaults from the derived tag's table, which holds these rows.
    ZMDriverTagSettings() = default;
    ZMDriverTagSettings(const ZMDriverTagSettings&) = default;
    ZMDriverTagSettings& operator=(const ZMDriverTagSettings&) = default;
    ~ZMDriverTagSettings() = default;

    // What a Save does first: the filter copy is refreshed from the filter element registered
    // under the filter id (ZMCoreIDContainer), or becomes empty text and usage 0 when the id is
    // negative, names no registered element or names an element that is no filter; a default
    // value of blanks only becomes "0", since the runtime needs a number to start from. Nothing
    // in a ZMKeysOnlySave.
    void prepareSave();

private:
    int m_iDirection;
    int m_iFormat;
    int m_iExecute;
    bool m_bWorkAtStart;
    QString m_sDefaultValue;
    int m_iFilterIndex;
    int m_iMessageLogIndex;
    QString m_sFilterParams;
    int m_iFilterUsage;
};
