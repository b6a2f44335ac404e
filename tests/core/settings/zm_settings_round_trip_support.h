#pragma once

// Shared by the settings round-trip test and the whole-project test: for every settings class on
// a field table, a function that gives each stored field a value other than its default (texts
// with characters that need escaping in XML, numbers that only read back when every digit is
// written, links), so that a key that Load skips shows as a difference after saving and loading.
// The workstation's is setEveryField in tests/core/zm_workstation_test_support.h. For the link
// ends, setEveryValue changes everything but the links, for a project whose links must join real
// elements; setEveryField adds links to the elements 9 and 12.

#include "core/settings/zm_database_settings.h"
#include "core/settings/zm_filter_settings.h"
#include "core/settings/zm_generator_settings.h"
#include "core/settings/zm_processing_data_settings.h"
#include "core/settings/zm_variable_settings.h"

// --- The system variables, resources, read/write and Modbus drivers and their tags.
#include "core/settings/zm_driver_modbus_register_settings.h"
#include "core/settings/zm_driver_modbus_rtu_settings.h"
#include "core/settings/zm_driver_modbus_tcp_settings.h"
#include "core/settings/zm_driver_rw_settings.h"
#include "core/settings/zm_driver_rw_tag_settings.h"
#include "core/settings/zm_resources_item_settings.h"
#include "core/settings/zm_resources_library_settings.h"
#include "core/settings/zm_system_variable_settings.h"

#include <QString>

namespace zm_test {

// Two links to the element with id 9 and one to 12; the settings' own element has id 4.
template <class Settings> void addThreeLinks(Settings& s)
{
    s.AddLink(4, 9, ZMLinkType::property, tdIN, dtREAL, false, QStringLiteral("Value"),
              QStringLiteral("10;10;0;0;0;0=0"), false);
    s.AddLink(4, 9, ZMLinkType::property, tdOUT, dtLREAL, false, QStringLiteral("Other"), QString(),
              false);
    s.AddLink(4, 12, ZMLinkType::element_link, tdOUT, dtSTRING, false, QStringLiteral("Текст"),
              QStringLiteral("a<b"), false);
}

inline void setEveryProcessingField(ZMProcessingDataSettings& s)
{
    s.setHL(100.5);
    s.setHA(90.0);
    s.setHW(0.1);
    s.setLL(-100.0);
    s.setLA(-90.25);
    s.setLW(-1e-5);
    s.setHyst(0.5);
    s.setDeadZone(2.0);
    s.setProcessingUsed(true);
    s.setBordersUsed(true);
    s.setBordersMessageLog(4000000000L);
    s.setTracking(true);
    s.setDimension(QStringLiteral("м³/ч <x>"));
    s.setToArchive(true);
}

inline void setEveryField(ZMExternalDataSettings& s)
{
    s.setUseExternalData(true);
    s.setBindingIP(QStringLiteral("10.0.0.1"));
    s.setClientIP(QStringLiteral("192.168.1.7"));
    s.setClientPort(4000000000u);
}

inline void setEveryField(ZMFilterSettings& s)
{
    s.setFilterStr(QStringLiteral("4;10;1;0,5;1;1=2#tilde#<&>"));
    s.setUsage(1);
}

inline void setEveryValue(ZMVariableSettings& s)
{
    s.setDimension(dtREAL);
    s.setInitialValue(QStringLiteral("Насос <1> & \"2\""));
    s.setDirection(tdOUT);
}

inline void setEveryField(ZMVariableSettings& s)
{
    setEveryValue(s);
    addThreeLinks(s);
}

inline void setEveryField(ZMDatabaseSettings& s)
{
    s.setDNS_Driver(QStringLiteral("QPSQL"));
    s.setDatabaseName(QStringLiteral("архив"));
    s.setLogin(QStringLiteral("\"historian\""));
    s.setPassword(QStringLiteral("Pa55 <wörd>"));
    s.setServer(QStringLiteral("db.local"));
    s.setPort(QStringLiteral("05432"));
}

// filterId names a filter element registered in the project (its text and usage are copied into
// the query at every save; without one the copy is empty, which is the default).
inline void setEveryValue(ZMSQLDatabaseSettings& s, int filterId)
{
    setEveryProcessingField(s);
    s.setDirection(2);
    s.setFormat(1);
    s.setExecute(1);
    s.setWorkAtStart(true);
    s.setDefaultValue(QStringLiteral(" -7.5 "));
    s.setFilterIndex(filterId);
    s.setMessageLogIndex(12);
    s.setSQLText(QStringLiteral("SELECT \"t\"\nFROM измерения\r\nWHERE a < 1 & b > 2;"));
}

inline void setEveryField(ZMSQLDatabaseSettings& s, int filterId)
{
    setEveryValue(s, filterId);
    addThreeLinks(s);
}

inline void setEveryValue(ZMGeneratorSettings& s)
{
    setEveryProcessingField(s);
    s.SetGeneratorType(QStringLiteral("Random number"));
    s.setAmplitude(0.1);
    s.SetPeriodMS(250);
    s.SetPhase(-370);
    s.setFormat(2);
}

inline void setEveryField(ZMGeneratorSettings& s)
{
    setEveryValue(s);
    addThreeLinks(s);
}

// --- The system variables, resources, read/write and Modbus drivers and their tags.

inline void setEveryValue(ZMSystemVariableSettings& s)
{
    s.Parameter() = 9; // beyond every element's list: stored as it is
}

inline void setEveryField(ZMSystemVariableSettings& s)
{
    setEveryValue(s);
    addThreeLinks(s);
}

// The filter fields are saved back as they were loaded: no filter element stands behind them.
inline void setEveryValue(ZMSystemMessageVariableSettings& s)
{
    s.setFilterIndex(904);
    s.setMessageLogIndex(12);
    s.setFilterParams(QStringLiteral("6;10;1;0,5;0;0=0 <&> \"ü\""));
    s.setFilterUsage(1);
}

inline void setEveryField(ZMSystemMessageVariableSettings& s)
{
    setEveryValue(s);
    addThreeLinks(s);
}

inline void setEveryValue(ZMDriverModbusErrorSettings& s)
{
    s.Parameter() = 1;
    s.setMessageLogIndex(12);
}

inline void setEveryField(ZMDriverModbusErrorSettings& s)
{
    setEveryValue(s);
    addThreeLinks(s);
}

// The four libraries differ in their names only.
template <class Library> void setEveryLibraryField(Library& s)
{
    s.SetLastFileName(QStringLiteral("/home/оператор/<pictures> & \"new\""));
}

inline void setEveryField(ZMResourcesLibraryTextSettings& s)
{
    s.SetKey(QStringLiteral("greeting <1>"));
    s.SetText(QStringLiteral("Привет,\nмир & \"all\"\r\n\ttab"));
}

inline void setEveryField(ZMDriverRWSettings& s)
{
    setEveryField(s.m_ExternalData);
}

// filterId names a filter element registered in the project, as for the query.
inline void setEveryValue(ZMDriverRWTagSettings& s, int filterId)
{
    setEveryProcessingField(s);
    s.setW0(1);
    s.setW1(-2);
    s.setW2(2147483647);
    s.setW3(-2147483647 - 1);
    s.setDirection(2);
    s.setFormat(1);
    s.setExecute(1);
    s.setWorkAtStart(true);
    s.setDefaultValue(QStringLiteral(" -7.5 "));
    s.setFilterIndex(filterId);
    s.setMessageLogIndex(12);
}

inline void setEveryField(ZMDriverRWTagSettings& s, int filterId)
{
    setEveryValue(s, filterId);
    addThreeLinks(s);
}

inline void setEveryValue(ZMDriverModbusRegisterSettings& s, int filterId)
{
    setEveryProcessingField(s);
    s.setRegisterType(QStringLiteral("COILS"));
    s.setRegisterAddress(40001);
    s.setDirection(1);
    s.setFormat(2);
    s.setExecute(1);
    s.setWorkAtStart(true);
    s.setDefaultValue(QStringLiteral("12.5"));
    s.setFilterIndex(filterId);
    s.setMessageLogIndex(7);
}

inline void setEveryField(ZMDriverModbusRegisterSettings& s, int filterId)
{
    setEveryValue(s, filterId);
    addThreeLinks(s);
}

// The TCP and RTU drivers share their values; modbusType is the one not the flavour's default,
// and the serial lines differ from both flavours' defaults and are valid for the RTU getters.
template <class Driver> void setEveryModbusField(Driver& s, int modbusType)
{
    setEveryField(s.m_ExternalData);
    s.setDeviceID(17);
    s.setNumberOfRetries(5);
    s.setModbusType(modbusType);
    s.setPermutationOfFLOAT(2);
    s.setPermutation(3);
    s.setFourBytesRegister(true);
    s.setAdapter(2);
    s.setPollSycle(4);
    s.setTimeOut(9);
    s.setNetwork(false);
    s.setComPort1(QStringLiteral("/dev/ttyS0"));
    s.setComPort2(QStringLiteral("COM2 <&>"));
    s.setSpeed1(QStringLiteral("19200"));
    s.setSpeed2(QStringLiteral("115200"));
    s.setParityBit1(QStringLiteral("Even"));
    s.setParityBit2(QStringLiteral("Odd"));
    s.setCountBitFrame1(7);
    s.setCountBitFrame2(9);
    s.setCountStopBit1(2);
    s.setCountStopBit2(3);
    s.setIPAddress1(QStringLiteral("10.1.2.3"));
    s.setPort1(1502);
    s.setIPAddress2(QStringLiteral("fe80::1"));
    s.setPort2(65535);
    s.setRING_ON(true);
    s.setFAST_ON(true);
    s.setAUTO_ON(true);
    s.setBreakOnError(true);
    s.setCSC_ON(true);
    s.setIDNT_OFF(true);
    s.setRTU_OVER_TCP(true);
}

inline void setEveryField(ZMDriverModbusTCPSettings& s)
{
    setEveryModbusField(s, 1);
}

inline void setEveryField(ZMDriverModbusRTUSettings& s)
{
    setEveryModbusField(s, 0);
}

} // namespace zm_test
