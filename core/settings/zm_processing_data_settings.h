#pragma once

// The two settings parts that the data-source settings share.
//
// ZMExternalDataSettings: the switch that makes a driver (read/write, Modbus TCP, Modbus RTU)
// take its values from another runtime station's R5 data server instead of its own protocol
// library, and where that server is. Held by value in the driver settings.
//
// ZMProcessingDataSettings: the value-processing part of every tag that carries a process value
// (read/write tags, Modbus registers, generators, SQL queries): measuring range, warning and alarm
// limits, hysteresis, dead zone, the processing, limit-checking, tracking and archive switches,
// the limit-message dictionary and the unit of measure, plus two fields of runtime state that are
// never stored. It is the base of those tags' settings and declares the four operations through
// which the runtime treats every kind of tag alike.
//
// Both store themselves as "property" children (name and value) of their owner's element node,
// next to the owner's own properties, and are written before the owner's keys:
//   external data: "use_extd", "b_ip", "cl_ip", "cl_p";
//   processing:    "hl", "ha", "hw", "ll", "la", "lw", "hyst", "deadzone", "processing_used",
//                  "borders_used", "borders_message_log", "tracking", "dimension", "to_archive".
// Doubles are written with "." and 17 significant digits whatever the locale, so a value reads
// back as exactly the same double.
//
// Ownership: plain values inside their owner's settings for the owner's whole life; the tree
// arguments belong to the caller. A ZMProcessingDataSettings is never destroyed through a base
// pointer (its destructor is protected and not virtual): the derived settings are held by value.
// Thread: the owner's thread (the GUI thread in the development environment; in the runtime they
// are loaded before the worker thread starts, which then only reads them); no lock.
// Errors: none. Load always succeeds: a missing, empty or unconvertible value keeps the present
// one; names the part does not know are skipped. Setters store without checks: the order of the
// limits is checked by the export for the runtime, not here.

#include "core/settings/zm_settings_field_table_fwd.h"

#include <QString>

#include <boost/property_tree/ptree_fwd.hpp>

class ZMLinkBase;

class ZMExternalDataSettings
{
public:
    // Switched off, no binding address, server 127.0.0.1:9090 (the workstation's default R5 port).
    ZMExternalDataSettings() { ToDefault(); }

    // Back to the defaults above; the Modbus TCP editor's reset command uses it too.
    void ToDefault();

    bool UseExternalData() const { return m_bUseExternalData; }
    void setUseExternalData(bool use) { m_bUseExternalData = use; }
    // Local address the R5 client binds to; empty for any.
    QString BindingIP() const { return m_sBindingIP; }
    void setBindingIP(const QString& address) { m_sBindingIP = address; }
    QString ClientIP() const { return m_sClientIP; }
    void setClientIP(const QString& address) { m_sClientIP = address; }
    quint32 ClientPort() const { return m_uClientPort; }
    void setClientPort(quint32 port) { m_uClientPort = port; }

    // Reads the four keys from the property children of node; the port only when it is a whole
    // decimal number from 0 to 4294967295. True.
    bool Load(const boost::property_tree::ptree& node);
    // Appends the four properties in their fixed order.
    void Save(boost::property_tree::ptree& node) const;

    // The stored fields and their defaults; the drivers include them as a member part.
    static const ZMSettingsFieldTable<ZMExternalDataSettings>& Fields();

private:
    bool m_bUseExternalData;
    QString m_sBindingIP;
    QString m_sClientIP;
    quint32 m_uClientPort;
};

class ZMProcessingDataSettings
{
public:
    // --- The runtime's view of a tag, whatever its kind.
    // The tag's direction as a CZMDirection number: 0 in, 1 out, 2 in and out.
    virtual int Direction() const = 0;
    // The tag's data format as the derived class numbers it.
    virtual int Format() const = 0;
    // The tag's execute (write mode) switch as a number.
    virtual int Execute() const = 0;
    // The tag's link field, valid while the settings live.
    virtual ZMLinkBase& GetLinks() = 0;

    // Limits, hysteresis, dead zone and the runtime value to 0, the dictionary to -1, the unit to
    // "...", the first-value flag to true, archiving off. The processing, limit-checking and
    // tracking switches stay as they are.
    void ToDefault();

    // Upper and lower end of the measuring range, the alarm and the warning limits. With limit
    // checking in use they are meant to be ordered LL < LA < LW < HW < HA < HL.
    double GetHL() const { return m_dHL; }
    void setHL(double value) { m_dHL = value; }
    double GetHA() const { return m_dHA; }
    void setHA(double value) { m_dHA = value; }
    double GetHW() const { return m_dHW; }
    void setHW(double value) { m_dHW = value; }
    double GetLL() const { return m_dLL; }
    void setLL(double value) { m_dLL = value; }
    double GetLA() const { return m_dLA; }
    void setLA(double value) { m_dLA = value; }
    double GetLW() const { return m_dLW; }
    void setLW(double value) { m_dLW = value; }
    // Runtime state of the limit checks: the device value of the last reading that passed them;
    // never stored.
    double getCurrent() const { return m_dCurrent; }
    void setCurrent(double value) { m_dCurrent = value; }
    double GetHyst() const { return m_dHyst; }
    void setHyst(double value) { m_dHyst = value; }
    double GetDeadZone() const { return m_dDeadZone; }
    void setDeadZone(double value) { m_dDeadZone = value; }
    // Runtime state: the limit zone of the last reading that passed the limit check (0 normal, 1
    // high warning, 2 low warning, 3 high alarm, 4 low alarm, 5 above, 6 below); never stored.
    int getCurrentZone() const { return m_iCurrentZone; }
    void setCurrentZone(int zone) { m_iCurrentZone = zone; }
    // Runtime state: no value has been compared with the limits yet; never stored.
    bool getFirstValue() const { return m_bFirstValue; }
    void setFirstValue(bool first) { m_bFirstValue = first; }
    // The limit checks' runtime state as before any reading (no zone known, the next value is the
    // first): each run starts so, and its first value is recorded whatever zone it is in.
    void RestartLimitState();
    // The stored unit of a value that has none.
    static constexpr char kNoUnit[] = "...";
    // The unit of measure, a name from the units list (kNoUnit for none).
    QString getDimension() const { return m_sDimension; }
    void setDimension(const QString& unit) { m_sDimension = unit; }
    bool IsProcessingUsed() const { return m_bProcessingUsed; }
    void setProcessingUsed(bool used) { m_bProcessingUsed = used; }
    bool IsBordersUsed() const { return m_bBordersUsed; }
    void setBordersUsed(bool used) { m_bBordersUsed = used; }
    // Element id of the message dictionary that reports limit crossings; -1 for none. Not checked
    // against the project.
    long GetBordersMessageLog() const { return m_lBordersMessageLog; }
    void setBordersMessageLog(long id) { m_lBordersMessageLog = id; }
    bool IsTracking() const { return m_bTracking; }
    void setTracking(bool tracking) { m_bTracking = tracking; }
    bool ToArchive() const { return m_bToArchive; }
    void setToArchive(bool archive) { m_bToArchive = archive; }

    // Reads the fourteen keys from the property children of node ("borders_message_log" as a
    // signed 64-bit number); the runtime state is left alone. True.
    bool Load(const boost::property_tree::ptree& node);
    // Appends the fourteen properties in their fixed order.
    void Save(boost::property_tree::ptree& node) const;

    // The stored fields and their defaults; the tags include them as their base part.
    static const ZMSettingsFieldTable<ZMProcessingDataSettings>& Fields();

protected:
    // Processing, limit checking and tracking off, then ToDefault().
    ZMProcessingDataSettings();
    ZMProcessingDataSettings(const ZMProcessingDataSettings&) = default;
    ZMProcessingDataSettings& operator=(const ZMProcessingDataSettings&) = default;
    ~ZMProcessingDataSettings() = default;

private:
    double m_dHL;
    double m_dHA;
    double m_dHW;
    double m_dLL;
    double m_dLA;
    double m_dLW;
    double m_dCurrent = 0.0;
    int m_iCurrentZone = 0;
    double m_dHyst;
    double m_dDeadZone;
    bool m_bFirstValue = true;
    QString m_sDimension;
    bool m_bProcessingUsed;
    bool m_bBordersUsed;
    long m_lBordersMessageLog;
    bool m_bTracking;
    bool m_bToArchive;
};
