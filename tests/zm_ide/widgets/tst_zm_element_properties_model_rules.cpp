// What the property sheet's model does after a row edit: checking "Set As Start" on a screen makes
// it the configuration context and leaves it the only start screen of the project.

#include "zm_ide/widgets/zm_element_properties_model_rules.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_config_container.h"
#include "core/base/zm_core_group_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_screen_element.h"
#include "tests/core/zm_core_test_support.h"
#include "tests/zm_singleton_reset.h"

#include <gtest/gtest.h>

namespace {

using namespace zm_test;
using T = ZMElementType;

// Builds a small project before each test, with screens A and B inside the graphic objects and C
// outside them. A test marks a screen through check() and reads the result from starts().
class StartScreenRuleTest : public CoreTest
{
protected:
    // The tests point the shared container at this fixture's core, a pointer that must not outlive
    // the test. The test without an open project counts on it being unset.
    ZMSingletonReset<ZMCoreConfigContainer> m_configSingleton;
    void SetUp() override
    {
        CoreTest::SetUp();
        // objects > arm > graphic objects > A, B; arm > group > C (outside the graphic objects).
        QSharedPointer<ZMCoreBaseElement> objects(folder(nullptr, T::Objects));
        // The core's list now shares ownership of the root, so the tree and the raw pointers into
        // it stay valid until Clear() in TearDown.
        m_Core.GetCoreElements().append(objects);
        ZMCoreBaseElement* arm = folder(objects.data(), T::ARM);
        m_pGraphicObjects = folder(arm, T::Graphic_Objects);
        // A and C are made with subtype 0 and B with 1, so every test begins with "AC".
        m_pA = screen(m_pGraphicObjects, 0);
        m_pB = screen(m_pGraphicObjects, 1);
        m_pC = screen(folder(arm, T::Group), 0);
    }
    void TearDown() override
    {
        m_Core.Clear();
        CoreTest::TearDown();
    }

    // Without a parent the new element belongs to the caller, as with the root above; otherwise it
    // is added to its parent.
    static ZMCoreBaseElement* folder(ZMCoreBaseElement* parent, T type)
    {
        ZMCoreBaseElement* element =
            ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, type, -1, QString());
        if (parent)
            parent->Add(element);
        return element;
    }
    // Subtype 0 makes a new screen the start screen.
    static ZMCoreScreenElement* screen(ZMCoreBaseElement* parent, int subtype)
    {
        auto* element =
            dynamic_cast<ZMCoreScreenElement*>(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
                parent, T::Screen, subtype, QString()));
        parent->Add(element);
        return element;
    }
    // The sheet has applied the row already; then the rule runs.
    static void check(ZMCoreScreenElement* screen)
    {
        screen->GetSettings().setSetAsStart(true);
        zm_ide::AfterPropertyRowEdited(screen, QStringLiteral("set_as_start"),
                                       QStringLiteral("true"));
    }
    // Gives the letters of the marked screens in fixed order, for example "AC".
    QString starts() const
    {
        const std::pair<char, ZMCoreScreenElement*> all[] = {{'A', m_pA}, {'B', m_pB}, {'C', m_pC}};
        QString names;
        for (const auto& [name, element] : all)
            if (element->GetSettings().getSetAsStart())
                names += QLatin1Char(name);
        return names;
    }

    ZMCore m_Core;
    ZMCoreBaseElement* m_pGraphicObjects = nullptr;
    ZMCoreScreenElement* m_pA = nullptr;
    ZMCoreScreenElement* m_pB = nullptr;
    ZMCoreScreenElement* m_pC = nullptr;
};

TEST_F(StartScreenRuleTest, CheckedScreenBecomesTheContextAndTheOnlyStartScreen)
{
    ZMCoreConfigContainer::instance()->m_pZMCore = &m_Core;
    ASSERT_EQ(starts(), QStringLiteral("AC"));
    check(m_pB);
    // A loses its mark, being in the same graphic objects as B. C keeps its own because it lies
    // outside them.
    EXPECT_EQ(starts(), QStringLiteral("BC"));
    ZMCoreConfigContainer* config = ZMCoreConfigContainer::instance();
    EXPECT_EQ(config->m_pScreen, m_pB);
    EXPECT_EQ(config->m_pGraphicObjects, m_pGraphicObjects);
}

TEST_F(StartScreenRuleTest, ScreenOutsideTheGraphicObjectsClearsTheProjectsStartScreens)
{
    ZMCoreConfigContainer::instance()->m_pZMCore = &m_Core;
    // Raises the start to "ABC", so clearing both A and B can be seen. The screen checked next is
    // not in the graphic objects, so the rule has to find them through the open project.
    m_pB->GetSettings().setSetAsStart(true);
    check(m_pC);
    EXPECT_EQ(starts(), QStringLiteral("C"));
}

TEST_F(StartScreenRuleTest, WithoutAnOpenProjectTheScreensOwnGraphicObjectsCount)
{
    // With no core set in the container, the rule goes by the graphic objects above B, so A is
    // cleared and C stays.
    check(m_pB);
    EXPECT_EQ(starts(), QStringLiteral("BC"));
}

TEST_F(StartScreenRuleTest, OtherEditsLeaveTheStartScreensAlone)
{
    ZMCoreConfigContainer::instance()->m_pZMCore = &m_Core;
    m_pB->GetSettings().setSetAsStart(true);
    struct Case
    {
        ZMCoreBaseElement* element;
        const char* name;
        const char* value;
    };
    // Each case misses one condition of the rule: the value "true", the name "set_as_start" or an
    // element that is a screen.
    const QList<Case> cases = {
        {m_pB, "set_as_start", "false"},
        {m_pB, "popup_window", "true"},
        {m_pGraphicObjects, "set_as_start", "true"},
    };
    // All cases run on the same tree without a reset, since each must leave "ABC" as it was.
    for (const Case& c : cases) {
        zm_ide::AfterPropertyRowEdited(c.element, QString::fromLatin1(c.name),
                                       QString::fromLatin1(c.value));
        EXPECT_EQ(starts(), QStringLiteral("ABC")) << c.name << " " << c.value;
    }
}

} // namespace
