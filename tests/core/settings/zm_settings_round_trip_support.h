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

// --- Variables of screens and programs, users groups, project.
#include "core/settings/zm_program_fbd_variable_settings.h"
#include "core/settings/zm_program_st_variable_settings.h"
#include "core/settings/zm_project_settings.h"
#include "core/settings/zm_screen_variable_settings.h"
#include "core/settings/zm_users_group_settings.h"
// Classes that keep their hand-written Load and Save.
#include "core/base/zm_core_property_tree.h"
#include "core/settings/zm_message_dictionary_settings.h"
#include "core/settings/zm_program_fbd_settings.h"
#include "core/settings/zm_program_st_settings.h"
#include "core/settings/zm_resources_item_settings.h"
#include "core/settings/zm_screen_settings.h"
#include "core/settings/zm_user_settings.h"
#include "core/settings/qzm_fs_settings.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPixmap>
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
    s.setClientPort(40000u);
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
    s.SetPhase(270);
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
    s.Parameter() = 6; // the last of the longest list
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

// Classes that keep their hand-written Load and Save.

// A row of the sheet, taken back as the editor does.
template <class Settings> void setFromSheet(Settings& s, const char* name, const char* value)
{
    zm_ptree::ptree tree;
    zm_ptree::ptree& row = zm_ptree::AppendNode(zm_ptree::AppendNode(tree, "group"), "property");
    zm_ptree::AppendAttribute(row, "name", name);
    zm_ptree::AppendAttribute(row, "value", value);
    s.UpdateProperties(tree, QVariant());
}

inline void setEveryValue(ZMProgramSTSettings& s)
{
    setFromSheet(s, "execution_method", "1");
    s.m_sText = QStringLiteral("Program Насос\nIF a < b & c THEN x := \"1\"; END_IF\nend_program");
    s.m_sCode = QStringLiteral("LD a\nLT b <code>");
    s.m_uFlags = 0xF0000005u;
    s.m_sROIndexes = QStringLiteral("0,2,17");
    setFromSheet(s, "run_budget", "2500");
}

inline void setEveryField(ZMProgramSTSettings& s)
{
    setEveryValue(s);
    addThreeLinks(s);
}

inline void setEveryValue(ZMProgramFBDSettings& s)
{
    s.setExecutionMethod(ZMProgramFBDSettings::ExecuteOnCall);
    ZMPageParams page;
    page.zoom = 1.25;
    page.zoom_percent = 125;
    page.center_x = 0.1;
    page.center_y = -1e-5;
    s.setDiagramParams(page);
}

inline void setEveryField(ZMProgramFBDSettings& s)
{
    setEveryValue(s);
    addThreeLinks(s);
}

// The password is kept as a verifier with a fresh salt: a slow hash, so one user per test only.
template <class User> void setEveryUserField(User& s)
{
    s.setLogin(QStringLiteral("оператор<1>"));
    s.setName(QStringLiteral("Иван \"И\""));
    s.setSurname(QStringLiteral("Петров & сын"));
    s.setPatronymic(QStringLiteral("Сергеевич"));
    s.setPhone(QStringLiteral("+7 (000) 123-45-67"));
    s.setMail(QStringLiteral("op@plant.example"));
    // The two kinds start from other flag words.
    s.setUnavailable(!s.Unavailable());
    s.setResetPass(!s.ResetPass());
    s.setPassword(QStringLiteral("user-secret"), ZMPasswordRules{8, false});
}

inline void setEveryField(ZMUserDefaultSettings& s)
{
    setEveryUserField(s);
}

inline void setEveryField(ZMUserStandardSettings& s)
{
    setEveryUserField(s);
    s.setCreateDateTime(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 7)));
}

// Rows whose every field differs from the editor's new row.
inline ZMDictionaryMessageList changedMessageRows(int count, bool bitRows)
{
    ZMDictionaryMessageList rows;
    for (int k = 0; k < count; ++k) {
        ZMDictionaryMessageItem row;
        row.number = bitRows ? k : 0;
        row.value = bitRows ? 0 : -7 + 3 * k;
        row.category = k % 2 == 0 ? QStringLiteral("alarm1") : QStringLiteral("warning1");
        row.message = QStringLiteral("Сообщение %1 <a & \"b\">").arg(k);
        row.tempDisable = k % 2 == 1;
        row.sound = QStringLiteral("sounds/тревога.wav");
        row.playback = 1;
        rows.append(row);
    }
    return rows;
}

inline void setEveryField(ZMMessageDictionarySettings& s)
{
    s.SetMessagesList(changedMessageRows(3, false));
}

inline void setEveryField(ZMMessageDictionaryBitSettings& s)
{
    s.SetMessagesList(changedMessageRows(s.RowsCount(), true));
}

inline void setEveryField(ZMMessageDictionaryBorderCrossingSettings& s)
{
    s.SetMessagesList(changedMessageRows(9, false));
}

// A small picture with a colour in every corner, so that a lossy or shifted copy shows.
inline QImage cornerImage()
{
    QImage image(5, 3, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30, 255));
    image.setPixelColor(0, 0, Qt::red);
    image.setPixelColor(4, 0, Qt::green);
    image.setPixelColor(0, 2, Qt::blue);
    image.setPixelColor(4, 2, QColor(255, 255, 255, 128));
    return image;
}

inline void setEveryField(ZMResourcesLibraryImageSettings& s)
{
    s.SetFileName(QStringLiteral("картинки/насос <1>.png"));
    s.SetImage(cornerImage());
}

inline void setEveryField(ZMResourcesLibrarySVGSettings& s)
{
    s.SetFileName(QStringLiteral("значки/клапан & co.svg"));
    s.SetImage(
        QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\"><rect/></svg>\n\x00\xff"));
}

// The frame is a QPixmap: a GUI application must exist.
inline void setEveryField(ZMResourcesLibraryVideoSettings& s)
{
    s.SetFileName(QStringLiteral("видео/пуск.avi"));
    s.SetImage(QByteArrayLiteral("RIFF\x00\x01\x02\xff"
                                 "AVI "));
    s.SetFrame(QPixmap::fromImage(cornerImage()));
}

// The size, colour and hot key have no setters: they are read from a stored form, as a file gives
// them. Every layer is switched on and changed, the last ones linked, so each is stored.
inline void setEveryValue(ZMScreenSettings& s)
{
    zm_ptree::ptree stored;
    zm_ptree::AppendProperty(stored, "size_width", "1920");
    zm_ptree::AppendProperty(stored, "size_height", "1081");
    zm_ptree::AppendProperty(stored, "color", "#80102030");
    zm_ptree::AppendProperty(stored, "hot_key", "Ctrl+F2 <&>");
    s.Load(stored, std::string());
    s.setVariablesPanelWidth(4000000000u);
    s.setSetAsStart(true);
    s.setPopupWindow(true);
    s.setPanel(true);
    s.setPopupGroup(3);
    s.setNearTheCursor(true);
    s.setPopupPosX(-20);
    s.setPopupPosY(7000);
    s.setGlobalCoordinates(true);
    s.setPopupShowOnStart(true);
    s.setPopupTitle(QStringLiteral("Окно \"1\" <a&b>"));
    s.setScaleContent(true);
    s.setLayerFlags(0x80001FFFu);
    for (int n = 1; n <= ZMScreenSettings::kLayerCount; ++n)
        s.SetLayerVisible(n, false);
}

inline void setEveryField(ZMScreenSettings& s)
{
    setEveryValue(s);
    for (int n = 11; n <= ZMScreenSettings::kLayerCount; ++n)
        s.GetLayerField(n)->AddLink(4, 9, ZMLinkType::property, tdIN, dtBOOL, false,
                                    QStringLiteral("Value"), QString(), QString(), false);
    addThreeLinks(s);
}

// The stored records of FBD diagrams. The record type is stored and read like any field, so it
// changes too (a record is never loaded as another kind in a project).
inline void setEveryField(Zm::CZMHeaderSettings& s)
{
    s.RecordType = CZMRecordType::Comment;
    s.text = "Заголовок <1> & \"2\"";
    s.index_x = -3;
    s.index_y = 70000;
}

inline void setEveryField(Zm::CZMBookmarkSettings& s)
{
    s.RecordType = CZMRecordType::Header;
    s.number = 9;
    s.index_x = 4;
    s.index_y = -5;
}

inline void setEveryField(Zm::CZMBreakpointSettings& s)
{
    s.RecordType = CZMRecordType::Bookmark;
    s.disabled = true;
    s.name = "Останов <a>";
    s.index = 17;
    s.TargetType = CZMRecordType::Register;
    s.main_condition = 1;
    s.condition = "x > 1 & y < 2";
    s.index_x = 6;
    s.index_y = 7;
}

inline void setEveryField(Zm::CZMCommentSettings& s)
{
    s.RecordType = CZMRecordType::Header;
    s.text = "Комментарий\nвторая строка <&>";
    s.rect = CZMDblRect(0.1, -2.5, 1e-5, 123456.789);
    s.index_x = 3;
    s.index_y = 4;
    s.offset_x = 0.30000000000000004;
    s.offset_y = -7.25;
}

inline void setEveryField(Zm::CZMRegisterSettings& s)
{
    s.RecordType = CZMRecordType::Entry;
    s.flags = Zm::CZMRegisterSettings::FlagLinks | Zm::CZMRegisterSettings::FlagOff | 0x80000000u;
    s.title = "Регистр \"R1\"";
    s.index_x = 11;
    s.index_y = 12;
    s.direction = tdOUT;
    s.RegisterConstant = CZMData(dtLREAL, zmdtDimension, -2.5);
    s.RegisterLinkType = CZMLinkType::RegisterInOut;
}

inline void setEveryField(Zm::CZMEntrySettings& s)
{
    s.RecordType = CZMRecordType::Register;
    s.flags = 0x80000003u;
    s.title = "Вход <IN1>";
    s.direction = tdINOUT;
    s.value = CZMData(dtREAL, zmdtDimension, 0.5);
    s.EntryLinkType = CZMLinkType::FBDOut;
    s.index_0 = 21;
    s.index_1 = -22;
}

inline void setEveryField(Zm::CZMFBDSettings& s)
{
    s.RecordType = CZMRecordType::Entry;
    s.class_id = 4000000000u;
    s.lib_name = "Библиотека <1>";
    s.rect = CZMDblRect(-1.5, 2.25, 100.125, 1e-7);
    s.flags = Zm::CZMFBDSettings::FlagRightBottom | Zm::CZMFBDSettings::FlagTriangle | 0x150;
    s.title = "Блок & \"B\"";
    s.special_params = "a=1;b=<2>";
    s.special_id = QStringList{QStringLiteral("id-1"), QStringLiteral("ид <2>")};
    s.notifier_number = 5;
    s.index_x = 8;
    s.index_y = 9;
    s.in_count = 3;
    s.out_count = 4000000001u;
}

// --- End of variables of screens and programs, users groups, project.

} // namespace zm_test
