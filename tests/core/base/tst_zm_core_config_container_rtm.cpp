// The configuration container as the runtime's library builds it: the context comes from the way
// up alone. The open project's folders are searched only by the development environment's
// project core, so the runtime never reads the project pointer it is given.

#include "core/base/zm_core_config_container.h"

#include "core/base/zm_core_group_element.h"
#include "tests/core/zm_core_test_support.h"

#include <algorithm>
#include <array>

namespace {

using namespace zm_test;
using T = ZMElementType;

class ConfigContainerRtmTest : public CoreTest
{
protected:
    ZMSingletonReset<ZMCoreConfigContainer> m_configSingleton;
};

TEST_F(ConfigContainerRtmTest, ContextComesFromTheWayUpAndTheProjectIsNeverRead)
{
    ZMCoreGroupElement objects(nullptr, T::Objects, 1, QStringLiteral("objects"), -1, QString());
    auto* arm = new ZMCoreGroupElement(&objects, T::ARM, 2, QStringLiteral("arm"), -1, QString());
    objects.Add(arm);
    auto* screen =
        new ZMCoreGroupElement(arm, T::Screen, 3, QStringLiteral("screen"), -1, QString());
    arm->Add(screen);
    auto* resources =
        new ZMCoreGroupElement(arm, T::Resources, 4, QStringLiteral("res"), -1, QString());
    arm->Add(resources);
    auto* item = new ZMCoreGroupElement(screen, T::Screen_Graphics_Item, 5, QStringLiteral("item"),
                                        -1, QString());
    screen->Add(item);

    // The runtime's project core is a class of its own: the container only keeps the pointer.
    alignas(std::max_align_t) std::array<unsigned char, 4096> project{};
    ZMCoreConfigContainer* config = ZMCoreConfigContainer::instance();
    config->m_pZMCore = reinterpret_cast<ZMCore*>(project.data());
    config->InitConfig(item);

    EXPECT_EQ(config->m_pTopElement, &objects);
    EXPECT_EQ(config->m_pARM, arm);
    EXPECT_EQ(config->m_pScreen, screen);
    EXPECT_EQ(config->m_pResources, resources);
    // Found in the project's top-level list by the development environment only.
    EXPECT_EQ(config->m_pObjects, nullptr);
    EXPECT_EQ(config->m_pPrograms, nullptr);
    EXPECT_EQ(config->m_pSourcesDestinations, nullptr);
    EXPECT_TRUE(std::all_of(project.begin(), project.end(), [](unsigned char b) { return !b; }));
}

} // namespace
