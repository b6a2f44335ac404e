#pragma once

// The headless harness of the event-log tests: an offscreen application, a project file name in
// a temporary folder (the log lies beside it), the workstation settings, the installed system
// messages and categories, and message dictionaries built as the project core builds them.
//
//   ZMEventLogHarness harness;
//   harness.AddPlain(10, "Pump", {row(1, "normal", "Running")});
//   harness.Open();                        // the dictionaries container, then the event log
//   ZMProtocolSystem::instance()->ShowMessage(...);

#include "core/base/zm_core_arm_settings_container.h"
#include "core/base/zm_core_categories_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_program_files.h"
#include "core/elements/zm_core_message_dictionary_elements.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/sound_system/zm_sound_system.h"
#include "zm_rtm/users_dictionaries/zm_dictionaries_container.h"
#include "zm_rtm/event_log/zm_protocol_file.h"
#include "zm_rtm/event_log/zm_protocol_system.h"
#include "zm_rtm/users_dictionaries/zm_users_container.h"
#include "tests/zm_singleton_reset.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QApplication>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <functional>
#include <sstream>

// A widget application: the log shows its notices in message boxes.
inline QGuiApplication& EventLogTestApplication()
{
    static int argc = 1;
    static char name[] = "zm_event_log_test";
    static char* argv[] = {name, nullptr};
    static QApplication* application =
        QCoreApplication::instance() ? nullptr : new QApplication(argc, argv);
    (void)application;
    return *static_cast<QGuiApplication*>(QCoreApplication::instance());
}

inline ZMDictionaryMessageItem DictionaryRow(int value, const char* category, const char* message,
                                             const char* sound = "none", int playback = 0,
                                             bool disabled = false)
{
    ZMDictionaryMessageItem row;
    row.value = value;
    row.category = QString::fromUtf8(category);
    row.message = QString::fromUtf8(message);
    row.sound = QString::fromUtf8(sound);
    row.playback = playback;
    row.tempDisable = disabled;
    return row;
}

// Spins the event loop until done() or the timeout; the result of done() at the end.
inline bool SpinUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return done();
}

// The XML text that a log file holds; empty when the file cannot be read.
inline QByteArray DecodedLogFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QByteArray::fromBase64(file.readAll());
}

class ZMEventLogHarness
{
public:
    ZMEventLogHarness()
    {
        EventLogTestApplication();
        Release();
        ZMCoreProgramFiles::SetTemplatesDirPath(QStringLiteral(ZM_PROGRAM_DIR "/Templates"));
        ZMProtocolSystem::SetLoadErrorReporter([this](const QString& text) { errors << text; });
        zm_rtm::Settings::instance()->SetCurrentProjectFileName(ProjectFile());
        zm_rtm::Settings::instance()->SetLoadState(zm_rtm::ProjectLoaded);
        arm.setLoadProtocolOnStart(true);
        m_lDictionaries << QSharedPointer<ZMCoreBaseElement>(
            new ZMCoreMessageSystemDictionaryElement(nullptr,
                                                     ZMElementType::Message_System_Dictionary, 1,
                                                     QStringLiteral("System"), -1, QString()));
    }
    ~ZMEventLogHarness()
    {
        Release();
        m_lDictionaries.clear();
        ZMCoreIDContainer::releaseInstance();
        ZMProtocolSystem::SetLoadErrorReporter({});
        ZMCoreProgramFiles::Reset();
    }
    static void Release()
    {
        ZMSingletonReset<ZMProtocolSystem, ZMSoundSystem, ZMDictionariesContainer, ZMUsersContainer,
                         ZMCoreArmSettingsContainer, ZMCoreCategoriesContainer,
                         zm_rtm::Settings>::release();
    }

    QString ProjectFile() const { return dir.filePath(QStringLiteral("plant.rtm")); }
    QString LogFile() const { return dir.filePath(QStringLiteral("plant.zmptk")); }

    void AddPlain(long id, const char* name, const ZMDictionaryMessageList& rows)
    {
        auto* element = new ZMCoreMessageDictionaryElement(
            nullptr, ZMElementType::Message_Dictionary, id, QString::fromUtf8(name), -1, QString());
        element->GetSettings()->SetMessagesList(rows);
        m_lDictionaries << QSharedPointer<ZMCoreBaseElement>(element);
    }
    // A bit dictionary of bits bits with its standard rows; change(rows) edits them.
    void AddBits(long id, const char* name, int bits,
                 const std::function<void(ZMDictionaryMessageList&)>& change = {})
    {
        const ZMElementType type = bits == 8    ? ZMElementType::Message_Dictionary_Bit8
                                   : bits == 16 ? ZMElementType::Message_Dictionary_Bit16
                                                : ZMElementType::Message_Dictionary_Bit32;
        auto* element = new ZMCoreMessageDictionaryBitElement(
            nullptr, type, id, QString::fromUtf8(name), bits, true, -1, QString());
        ZMDictionaryMessageList rows = element->GetSettings()->GetMessagesList();
        if (change)
            change(rows);
        element->GetSettings()->SetMessagesList(rows);
        m_lDictionaries << QSharedPointer<ZMCoreBaseElement>(element);
    }
    void AddBorder(long id, const char* name, const ZMDictionaryMessageList& rows)
    {
        auto* element = new ZMCoreMessageDictionaryBorderCrossingElement(
            nullptr, ZMElementType::Message_Dictionary_Border_Crossings, id,
            QString::fromUtf8(name), false, -1, QString());
        element->GetSettings()->SetMessagesList(rows);
        m_lDictionaries << QSharedPointer<ZMCoreBaseElement>(element);
    }

    // What the project core does when it opens the project, then the event log.
    ZMProtocolSystem* Open()
    {
        ZMCoreArmSettingsContainer::instance(arm);
        ZMCoreCategoriesContainer::instance();
        ZMDictionariesContainer::instance(m_lDictionaries);
        return ZMProtocolSystem::instance();
    }
    // Closes the log (as the main window does when the project closes) and opens it again.
    ZMProtocolSystem* Reopen()
    {
        ZMProtocolSystem::releaseInstance();
        return ZMProtocolSystem::instance();
    }

    QTemporaryDir dir;
    ZMARMSettings arm;
    QStringList errors;

private:
    ChildElements_sp_t m_lDictionaries;
};
