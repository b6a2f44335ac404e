#pragma once

// What a signal generator keeps: the waveform kind (one of "Saw signal", "Triangle", "Sine",
// "Meander", "Random number", set by the element kind and then by the project file), its
// amplitude, period in milliseconds, phase in degrees and value format, the value-processing part
// it derives from, and the link field through which the generated value reaches variables and
// screen items. The runtime computes the signal in the plug-in library program directory + "lib" +
// Library() + ".so"; the development environment computes nothing.
//
// Stored as "property" children of the generator's element node: first the value-processing
// part's keys, then "library", "generator_type", "amplitude", "period_ms", "phase", "format", then
// one "link" child per link record, without far-end GUIDs. "library" is written for the runtime's
// readers but never read back: the library name is fixed. The direction is always input (0) and
// not stored; the write mode is always 1 ("Always") and no field.
//
// Values: format 0 discrete 16-bit (UINT), 1 discrete 32-bit (UDINT), anything else analog
// (LREAL). The amplitude is written with "." and 17 significant digits whatever the locale.
//
// Ownership: a plain value held by its generator element for the element's whole life; GetLinks
// hands out a reference valid while the settings live. The tree arguments belong to the caller.
// Never destroyed through a ZMProcessingDataSettings pointer.
// Thread: the owner's thread (the GUI thread in the development environment; in the runtime it is
// loaded before the worker thread starts, which then only reads it); no lock.
// Errors: none. Load always succeeds: a missing or unreadable value keeps what was there, and no
// range test is made (the plug-in reports values it refuses at run time). Save has no error path.

#include "core/link_fields/zm_link_fields.h"
#include "core/settings/zm_processing_data_settings.h"
#include "core/settings/zm_settings_field_table_fwd.h"
#include "core/settings/zm_settings_link_field.h"

#include <QString>
#include <QVariant>

#include <boost/property_tree/ptree_fwd.hpp>

#include <vector>

class ZMGeneratorSettings final : public ZMProcessingDataSettings, public ZMSettingsLinkField
{
public:
    // The processing part's defaults; library "zm_generators", "Sine", amplitude 10, period
    // 1000 ms, phase 0, format 0, direction 0, no links, a fresh link GUID.
    ZMGeneratorSettings();

    int Direction() const override { return m_iDirection; }
    // Kept in memory only: every generator delivers its value into the project.
    void setDirection(int direction) { m_iDirection = direction; }
    int Format() const override { return m_iFormat; }
    void setFormat(int format) { m_iFormat = format; }
    // A generator produces a value in every cycle.
    int Execute() const override;

    QString Library() const { return m_sLibrary; }
    QString GeneratorType() const { return m_sGeneratorType; }
    void SetGeneratorType(const QString& type) { m_sGeneratorType = type; }
    double Amplitude() const { return m_dAmplitude; }
    void setAmplitude(double amplitude) { m_dAmplitude = amplitude; }
    int PeriodMS() const { return m_iPeriodMS; }
    void SetPeriodMS(int period) { m_iPeriodMS = period; }
    int Phase() const { return m_iPhase; }
    void SetPhase(int phase) { m_iPhase = phase; }
    // 1000 / period in hertz; infinite for a period of 0.
    float Frequency() const;
    // The period nearest to 1000 / frequency ms: 0 above 2000 Hz, which the plug-in refuses at
    // run time, saying why. A frequency that is not above 0 (or not a number) leaves the period
    // as it is; a period beyond the int range is cut to it.
    void SetFrequency(float frequency);
    // The frequencies the generator page offers: the longest period its period field offers
    // gives the lowest.
    static double LowestFrequency();
    static double HighestFrequency();

    // --- Storage into the element's own node.
    // The processing part's keys, then the own keys; when the node has "link" children, the links
    // are replaced by them. True.
    bool Load(const boost::property_tree::ptree& node);
    void Save(boost::property_tree::ptree& node) const;
    // No rows of its own in the property sheet: tree is returned unchanged.
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& tree) const;
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value = QVariant());

    // --- The link field (ZMSettingsLinkField); the processing part asks for it too.
    ZMLinkBase& GetLinks() override { return ZMSettingsLinkField::GetLinks(); }
    const ZMLinkBase& GetLinks() const { return ZMSettingsLinkField::GetLinks(); }
    std::vector<ZMLinkBase*> LinkFields();

    // The stored fields and their defaults.
    static const ZMSettingsFieldTable<ZMGeneratorSettings>& Fields();

private:
    QString m_sLibrary;
    QString m_sGeneratorType;
    double m_dAmplitude;
    int m_iPeriodMS;
    int m_iPhase;
    int m_iFormat;
    int m_iDirection = 0;
};
