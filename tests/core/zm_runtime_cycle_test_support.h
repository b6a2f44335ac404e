#pragma once

// The headless harness of the runtime's cycle tests: an offscreen application, a program
// directory with the test plug-ins, a project built with the model, written by the runtime
// project file's writer and opened in the runtime core, the worker thread's stage signal
// connected directly to the core, and the GUI loop spinning while the worker runs.
//
//   ZMRuntimeCycleHarness harness;
//   ZMCoreBaseElement* arm = harness.Add(nullptr, ZMElementType::Objects) ... ;
//   ASSERT_TRUE(harness.Open());
//   harness.Run([&] { return cycles >= 5; });   // then stop, wait, spin until stopped

#include "core/base/zm_core.h"
#include "core/base/zm_core_arm_settings_container.h"
#include "core/base/zm_core_date_time_keeper.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_program_files.h"
#include "core/base/zm_core_runtime_project_writer.h"
#include "core/base/zm_main_thread.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_arm_element.h"
#include "core/settings/zm_project_settings.h"
#include "tests/core/zm_plugin_test_support.h"
#include "zm_rtm/users_dictionaries/zm_dictionaries_container.h"
#include "tests/zm_singleton_reset.h"
#include "tests/zm_time_factor.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <mutex>

class ZMRuntimeCycleHarness
{
public:
    // The application of the whole test program, made on first use (offscreen under ctest).
    static QGuiApplication& Application()
    {
        static int argc = 1;
        static char name[] = "zm_runtime_cycle_test";
        static char* argv[] = {name, nullptr};
        static QGuiApplication* application =
            QCoreApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
        (void)application;
        return *static_cast<QGuiApplication*>(QCoreApplication::instance());
    }

    ZMRuntimeCycleHarness()
    {
        Application();
        Release();
        ZMCoreProgramFiles::SetTemplatesDirPath(QStringLiteral(ZM_PROGRAM_DIR "/Templates"));
        zm_rtm::InstallDictionariesReceiver();
    }
    ~ZMRuntimeCycleHarness()
    {
        if (m_pCore)
            m_pCore->ZMClose();
        m_pCore.reset();
        m_lProject.clear();
        ZMCore::SetDictionariesReceiver({});
        ZMCoreProgramFiles::Reset();
        Release();
    }
    static void Release()
    {
        ZMSingletonReset<ZMDictionariesContainer, ZMCoreArmSettingsContainer, ZMCoreDateTimeKeeper,
                         ZMCoreIDContainer, ZMIDCountContainer>::release();
    }

    // --- Building the project with the model.
    ZMCoreBaseElement* Add(ZMCoreBaseElement* parent, ZMElementType type)
    {
        ZMCoreBaseElement* element =
            ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, type, 0, QString());
        if (parent)
            parent->Add(element);
        else
            m_lProject.append(QSharedPointer<ZMCoreBaseElement>(element));
        return element;
    }
    // Objects and a workstation with the given recalculation period.
    ZMCoreBaseElement* AddWorkstation(Zm::uint32_t periodMs)
    {
        ZMCoreBaseElement* arm = Add(Add(nullptr, ZMElementType::Objects), ZMElementType::ARM);
        dynamic_cast<ZMCoreARMElement*>(arm)->GetSettings().setRecalculationPeriod(periodMs);
        return arm;
    }

    // Writes the model's project, lets it go as another process would, opens the file; a
    // failure to open is a test failure unless expectOpened is false.
    bool Open(bool expectOpened = true)
    {
        const QString path = FilePath();
        QString error;
        if (!ZMRuntimeProjectWriter::Export(m_lProject, ZMProjectSettings(), path, &error)) {
            ADD_FAILURE() << error.toStdString();
            return false;
        }
        m_lProject.clear();
        Release();
        m_pCore = std::make_unique<ZMCore>();
        const bool opened = m_pCore->ZMOpen(path, false, nullptr);
        if (expectOpened) {
            EXPECT_TRUE(opened) << m_pCore->GetLastSError().toStdString();
        }
        return opened;
    }
    QString FilePath() const { return m_Dir.filePath(QStringLiteral("cycle.rtm")); }
    ZMTestPluginDir& Plugins() { return m_Plugins; }
    ZMCore& Core()
    {
        if (!m_pCore)
            m_pCore = std::make_unique<ZMCore>();
        return *m_pCore;
    }

    // --- Running. Each stage reaches the core first, then observer (both on the worker thread).
    using StageObserver = std::function<void(ZMMainThreadStage, ZMMainThread*)>;
    struct Outcome
    {
        QStringList errors;
        int stopped = 0;
        bool finished = false;
    };
    // Starts a run, spins the GUI loop until done() or the run ends by itself, asks it to stop
    // and spins until the thread finished (at most timeoutMs in all).
    Outcome Run(const std::function<bool()>& done, const StageObserver& observer = {},
                int timeoutMs = 20000)
    {
        ZMMainThread thread;
        Outcome outcome;
        std::mutex outcomeMutex;
        QObject::connect(
            &thread, &ZMMainThread::send, &Core(),
            [this](ZMMainThreadStage stage, ZMMainThread* t) { m_pCore->ExecuteThread(stage, t); },
            Qt::DirectConnection);
        if (observer)
            QObject::connect(&thread, &ZMMainThread::send, &Core(), observer, Qt::DirectConnection);
        QObject::connect(
            &thread, &ZMMainThread::error, &Core(),
            [&](const QString& text) {
                std::lock_guard<std::mutex> lock(outcomeMutex);
                outcome.errors << text;
            },
            Qt::DirectConnection);
        QObject::connect(
            &thread, &ZMMainThread::stopped, &Core(),
            [&] {
                std::lock_guard<std::mutex> lock(outcomeMutex);
                ++outcome.stopped;
            },
            Qt::DirectConnection);
        // The limits catch a run that never gets there: they grow with the time factor.
        const qint64 limitMs = zm_test::Scaled(timeoutMs);
        QElapsedTimer clock;
        clock.start();
        thread.start();
        while (!thread.isFinished() && !done() && clock.elapsed() < limitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        thread.RequestStop();
        while (!thread.isFinished() && clock.elapsed() < limitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        outcome.finished = thread.wait(zm_test::Scaled(5000));
        std::lock_guard<std::mutex> lock(outcomeMutex);
        return outcome;
    }

private:
    ZMTestPluginDir m_Plugins;
    QTemporaryDir m_Dir;
    ChildElements_sp_t m_lProject;
    std::unique_ptr<ZMCore> m_pCore;
};
