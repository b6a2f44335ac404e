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
// --- Variables of screens and programs, users groups, project.
#include "core/settings/zm_program_fbd_variable_settings.h"
#include "core/settings/zm_program_st_variable_settings.h"
#include "core/settings/zm_project_settings.h"
#include "core/settings/zm_screen_variable_settings.h"
#include "core/settings/zm_users_group_settings.h"
// --- End of variables of screens and programs, users groups, project.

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

// --- Variables of screens and programs, users groups, project.

// The screen variable's name and direction are not stored (the element keeps the name, a variable
// read back has direction 2); only the stored fields change.
inline void setEveryValue(ZMScreenVariableSettings& s)
{
    s.setDimension(dtLREAL);
    s.setInitialValue(QStringLiteral("Уставка <1> & \"2\""));
}

inline void setEveryField(ZMScreenVariableSettings& s)
{
    setEveryValue(s);
    addThreeLinks(s);
}

inline void setEveryValue(ZMProgramSTVariableSettings& s)
{
    s.setVariableText(QStringLiteral("Скорость : REAL := 1.5; (* a < b & c *)"));
    s.setVariableName(QStringLiteral("Скорость \"x\""));
    s.setDirection(tdOUT);
}

inline void setEveryField(ZMProgramSTVariableSettings& s)
{
    setEveryValue(s);
    addThreeLinks(s);
}

inline void setEveryValue(ZMProgramFBDVariableSettings& s)
{
    s.setVariableName(QStringLiteral("Клапан <2>"));
    s.setDirection(tdIN);
    s.setDimension(dtSTRING);
    s.setInitialValue(QStringLiteral("\"открыт\" & закрыт"));
}

inline void setEveryField(ZMProgramFBDVariableSettings& s)
{
    setEveryValue(s);
    addThreeLinks(s);
}

// Bits beyond the known rights too: the word is kept whole.
inline void setEveryField(ZMUsersDefaultGroupSettings& s)
{
    s.GetUserDefaultGroupSettingsRecord() = 0x8000005Au;
}

// screens names screen elements of the project; without them, ids that need every digit.
inline void setEveryField(ZMUsersStandardGroupSettings& s,
                          const QList<long>& screens = {7, 4000000000L, 12})
{
    s.GetUsersStandartGroupSettingsRecord() = 0x7F000025u;
    s.setScreensID(screens);
}

// The password is shown in the sheet and never stored.
inline void setEveryField(ZMProjectSettings& s)
{
    s.SetIDCount(4000000123L);
    s.m_sGUID = QStringLiteral("{3f2504e0-4f89-11d3-9a0c-0305e82c3301}");
    s.m_sOwner = QStringLiteral("Цех <3>");
    s.m_sOrganization = QStringLiteral("\"Завод\" & Co");
    s.m_sComment = QStringLiteral("line 1\nline 2");
    s.m_sDescription = QStringLiteral("a < b > c");
    s.m_sPassword = QStringLiteral("project-secret");
    s.m_sDateOfCreation = QStringLiteral("01:02:03 04-05-2006");
    s.m_sDateOfModification = QStringLiteral("11:12:13 14-05-2016");
    s.m_sDateOfExportToRTM = QStringLiteral("21:22:23 24-05-2026");
}

// --- End of variables of screens and programs, users groups, project.

} // namespace zm_test
