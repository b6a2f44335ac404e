#pragma once

// Shared by the driver interpreter tests: a fixture without process-wide singletons and with
// recording services, the test plug-ins opened by file name, and a stage runner that calls the
// elements' stage handlers directly, parent before children, as the cycle does.

#include "core/base/zm_core_date_time_keeper.h"
#include "core/base/zm_core_driver_base_element.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_main_thread_stage.h"
#include "tests/zm_rtm/drivers/plugins/zm_test_plugin_record.h"
#include "tests/zm_singleton_reset.h"
#include "zm_rtm/drivers/zm_driver_connection_notices.h"
#include "zm_rtm/drivers/zm_driver_services.h"
#include "zm_rtm/settings_program/zm_rtm_health.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"

#include <gtest/gtest.h>

#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <dlfcn.h>

#include <string>
#include <vector>

namespace zm_test {

// The test's own stand-in for the runtime's library loading: the test plug-in of that file name.
inline void* OpenTestPlugin(const std::string& fileName)
{
    const std::string path = std::string(ZM_TEST_PLUGIN_DIR) + "/" + fileName;
    void* handle = dlopen(path.c_str(), RTLD_LAZY);
    EXPECT_NE(handle, nullptr) << dlerror();
    return handle;
}

inline ZMTestPluginRecord& RecordOf(void* handle)
{
    auto* entry = reinterpret_cast<ZMTestRecordEntry*>(dlsym(handle, "TestRecord"));
    EXPECT_NE(entry, nullptr);
    return *entry();
}

// The status bar's notices of the drivers named, as the runtime keeps them: over the recording
// hooks set before, for as long as it lives.
class WatchedNotices
{
public:
    explicit WatchedNotices(const QStringList& drivers)
    {
        zm_rtm::InstallConnectionNotices();
        zm_rtm::WatchDriverConnections(drivers);
    }
    ~WatchedNotices() { zm_rtm::WatchDriverConnections({}); }
    WatchedNotices(const WatchedNotices&) = delete;
    WatchedNotices& operator=(const WatchedNotices&) = delete;

    // The parts with a notice, sorted.
    static QStringList parts() { return ZMRuntimeHealth::instance().Notices().keys(); }
};

struct Message
{
    long id;
    double previous;
    double current;
    QString sender;
};

struct BordersMessage
{
    long id;
    double zone;
    QString sender;
    double value;
};

struct ArchiveSample
{
    long id;
    QString name;
    double previous;
    double current;
};

class DriverTest : public ::testing::Test
{
protected:
    ZMSingletonReset<ZMCoreIDContainer, ZMIDCountContainer, ZMCoreDateTimeKeeper, zm_rtm::Settings>
        m_singletons;
    void SetUp() override
    {
        zm_rtm::ResetDriverServices();
        zm_rtm::Settings::instance()->SetProgramDirPath(QStringLiteral("/opt/zm/"));
        zm_rtm::DriverServices& services = zm_rtm::GetDriverServices();
        services.showMessage = [this](const QDateTime&, long id, double previous, double current,
                                      const QString& sender) {
            messages.push_back({id, previous, current, sender});
        };
        services.showBordersMessage = [this](long id, double zone, const QString& sender,
                                             const QString&, double value) {
            borders.push_back({id, zone, sender, value});
        };
        services.saveToArchive = [this](long id, const QString& name, double previous,
                                        double current, Zm::int64_t) {
            archive.push_back({id, name, previous, current});
        };
    }
    void TearDown() override
    {
        roots.clear();
        zm_rtm::ResetDriverServices();
        m_singletons.release(); // while the plug-ins' code that made their objects is loaded
        for (void* handle : handles)
            dlclose(handle);
    }

    // The plug-in of that file name, its record cleared; closed at the end of the test.
    ZMTestPluginRecord& plugin(const std::string& fileName, void** handleOut)
    {
        void* handle = OpenTestPlugin(fileName);
        handles.push_back(handle);
        *handleOut = handle;
        ZMTestPluginRecord& record = RecordOf(handle);
        record.clear();
        return record;
    }

    // A top-level element; kept until the end of the test.
    template <class Element> Element* addRoot(Element* element)
    {
        roots.append(QSharedPointer<ZMCoreBaseElement>(element));
        return element;
    }

    template <class Element> static Element* addChild(ZMCoreBaseElement* parent, Element* child)
    {
        parent->Add(child);
        return child;
    }

    // A tag of any driver kind (register, read/write tag, SQL query) below parent, with the
    // direction and format the test needs.
    template <class Tag>
    static Tag* addTag(ZMCoreBaseElement* parent, ZMElementType type, long id, const QString& name,
                       int direction, int format)
    {
        auto* tag = addChild(parent, new Tag(parent, type, id, name));
        tag->GetSettings().setDirection(direction);
        tag->GetSettings().setFormat(format);
        return tag;
    }

    // The value slot as a number.
    static double valueOf(IZMCoreDatableElement* element)
    {
        CZMData data;
        element->getData(data, true);
        return data.to_double();
    }

    // Whether the element of that id is unreliable, so that this station's R5 server refuses it.
    static bool unreliable(long id)
    {
        ZMCoreBaseElement* element = ZMCoreIDContainer::instance()->Find(id);
        EXPECT_TRUE(element && element->AsDatable()) << "no value element of id " << id;
        return element && element->AsDatable() && element->AsDatable()->valueUnreliable();
    }

    // One stage over the top-level elements and their children, parent first; drivers get their
    // count and index as the cycle numbers them.
    void runStage(ZMMainThreadStage stage)
    {
        // The project core stamps each stage once, before its first element.
        ZMCoreDateTimeKeeper::instance()->BeginStage();
        const auto numbers = ZMCoreDriverBaseElement::StageNumbers(roots);
        for (int i = 0; i < roots.size(); ++i)
            runElement(roots[i].data(), stage, numbers[static_cast<std::size_t>(i)].first,
                       numbers[static_cast<std::size_t>(i)].second);
    }
    // Stages 0 and 1: the start of a run.
    void startRun()
    {
        runStage(ZMStageInit);
        runStage(ZMStageStart);
    }
    // The read and the write stage of the drivers.
    void cycle()
    {
        runStage(ZMStageDriversRead);
        runStage(ZMStageDriversWrite);
    }

    std::vector<Message> messages;
    std::vector<BordersMessage> borders;
    std::vector<ArchiveSample> archive;
    ChildElements_sp_t roots;

private:
    static void runElement(ZMCoreBaseElement* element, ZMMainThreadStage stage, int count,
                           int index)
    {
        element->ExecuteThread(stage, nullptr, count, index);
        for (const auto& child : element->GetChildren())
            runElement(child.data(), stage, -1, -1);
    }

    std::vector<void*> handles;
};

} // namespace zm_test
