// The configuration container: the context of the element being edited (its workstation, screen
// and FBD program on the way up, the project-wide folders from the open project) and the
// depth-first searches by element kind.

#include "core/base/zm_core_config_container.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_group_element.h"
#include "tests/core/zm_core_test_support.h"

namespace {

using namespace zm_test;
using T = ZMElementType;

// Gives each test the same small project in m_Core and compares all eleven context pointers of the
// container with the elements kept here. The pointers come from two sources, the way up from the
// edited element and the open project, so the tree holds duplicates (two screens, two resources
// folders, two objects elements) that show which match each source takes.
class ConfigContainerTest : public CoreTest
{
protected:
    // The first test expects an empty context straight from instance(), so no container may carry
    // over from one test to the next.
    ZMSingletonReset<ZMCoreConfigContainer> m_configSingleton;
    void SetUp() override
    {
        CoreTest::SetUp();
        buildProject();
    }
    void TearDown() override
    {
        // The elements go before the base fixture is torn down; m_Core itself lives on until the
        // fixture is destroyed. The pointers kept below must not be used after this.
        m_Core.Clear();
        CoreTest::TearDown();
    }

    // Every kind is built as a plain group element, so only the type value tells a screen from a
    // folder. The link is made both ways: the constructor gets the parent for the way up, and
    // Add() makes the element a child for the searches going down.
    ZMCoreBaseElement* add(ZMCoreBaseElement* parent, T type)
    {
        // Counts up before use, so the first element gets id 1 and the name "E1". buildProject()
        // uses 1 to 16; ids written out in the tests start at 500 to stay clear of them.
        const long id = ++m_lNextId;
        auto* element =
            new ZMCoreGroupElement(parent, type, id, QStringLiteral("E%1").arg(id), -1, QString());
        parent->Add(element);
        return element;
    }
    ZMCoreBaseElement* top(T type)
    {
        const long id = ++m_lNextId;
        QSharedPointer<ZMCoreBaseElement> element(new ZMCoreGroupElement(
            nullptr, type, id, QStringLiteral("E%1").arg(id), -1, QString()));
        // The list shares ownership with the local pointer, which ends on return. The raw pointer
        // handed back is therefore good only as long as the list holds the element.
        m_Core.GetCoreElements().append(element);
        return element.data();
    }

    // objects > arm > graphic objects > screen > screen > item; programs > FBD program > its
    // variable; channels > variable; message dictionaries; two resources folders. Then a top-level
    // data sources folder and a second objects element.
    void buildProject()
    {
        m_pObjects = top(T::Objects);
        m_pArm = add(m_pObjects, T::ARM);
        m_pGraphicObjects = add(m_pArm, T::Graphic_Objects);
        m_pScreen = add(m_pGraphicObjects, T::Screen);
        m_pInnerScreen = add(m_pScreen, T::Screen);
        m_pItem = add(m_pInnerScreen, T::Screen_Graphics_Item);
        m_pPrograms = add(m_pArm, T::Programs);
        m_pProgramFBD = add(m_pPrograms, T::Program_FBD);
        m_pFBDVariable = add(m_pProgramFBD, T::Program_FBD_Variable);
        // The inner call runs first: the channels folder gets id 10 and the variable in it 11.
        // Only the variable is kept.
        m_pVariable = add(add(m_pArm, T::Channels), T::Channel);
        m_pDictionaries = add(m_pArm, T::Message_Dictionaries);
        // With two folders under one workstation the tests can tell the sources apart: the way up
        // ends with the last one, the search through the project with the first.
        m_pFirstResources = add(m_pArm, T::Resources);
        m_pLastResources = add(m_pArm, T::Resources);
        m_pSources = top(T::Sources_Destinations);
        // Not kept on purpose: the tests expect m_pObjects, the earlier one, so a search that went
        // on to the last match would fail.
        top(T::Objects);
    }

    // No context at all.
    static QList<ZMCoreBaseElement*> nothing()
    {
        QList<ZMCoreBaseElement*> list;
        // Must equal the number of pointers context() lists, or the comparisons fail on length
        // alone.
        for (int i = 0; i < 11; ++i)
            list << nullptr;
        return list;
    }

    // Every context pointer, in the order of the fields.
    static QList<ZMCoreBaseElement*> context(const ZMCoreConfigContainer& c)
    {
        // The order matters: expected lists are written by position, and one test overwrites
        // entries 0 and 1, the element and the top element. The project pointer is left out and
        // checked on its own.
        return {c.m_pElement,   c.m_pTopElement,     c.m_pARM,        c.m_pMessageDictionaries,
                c.m_pResources, c.m_pScreen,         c.m_pProgramFBD, c.m_pSourcesDestinations,
                c.m_pObjects,   c.m_pGraphicObjects, c.m_pPrograms};
    }

    ZMCore m_Core;
    long m_lNextId = 0;
    ZMCoreBaseElement* m_pObjects = nullptr;
    ZMCoreBaseElement* m_pArm = nullptr;
    ZMCoreBaseElement* m_pGraphicObjects = nullptr;
    ZMCoreBaseElement* m_pScreen = nullptr;
    ZMCoreBaseElement* m_pInnerScreen = nullptr;
    ZMCoreBaseElement* m_pItem = nullptr;
    ZMCoreBaseElement* m_pPrograms = nullptr;
    ZMCoreBaseElement* m_pProgramFBD = nullptr;
    ZMCoreBaseElement* m_pFBDVariable = nullptr;
    ZMCoreBaseElement* m_pVariable = nullptr;
    ZMCoreBaseElement* m_pDictionaries = nullptr;
    ZMCoreBaseElement* m_pFirstResources = nullptr;
    ZMCoreBaseElement* m_pLastResources = nullptr;
    ZMCoreBaseElement* m_pSources = nullptr;
};

TEST_F(ConfigContainerTest, AnElementsContextComesFromTheWayUpAndFromTheOpenProject)
{
    ZMCoreConfigContainer* config = ZMCoreConfigContainer::instance();
    EXPECT_EQ(context(*config), nothing());
    config->m_pZMCore = &m_Core;

    struct Case
    {
        const char* what;
        ZMCoreBaseElement* element;
        ZMCoreBaseElement* screen;
        ZMCoreBaseElement* programFBD;
    };
    const std::vector<Case> cases = {
        {"a variable below the workstation", m_pVariable, nullptr, nullptr},
        // Of the two screens on the way the outer one, nearest the top, is kept.
        {"an item on a screen inside a screen", m_pItem, m_pScreen, nullptr},
        {"the inner screen itself", m_pInnerScreen, m_pScreen, nullptr},
        {"a variable of an FBD program", m_pFBDVariable, nullptr, m_pProgramFBD},
        {"the FBD program itself", m_pProgramFBD, nullptr, m_pProgramFBD},
        {"a variable again: the screen and program are cleared", m_pVariable, nullptr, nullptr},
    };
    // One container goes through all cases in turn, so a screen or program left over from the case
    // before shows up as a wrong pointer.
    for (const auto& c : cases) {
        config->InitConfig(c.element);
        // The first entry is the top of the way up, not the element handed in: for the item on the
        // inner screen, m_pElement and m_pTopElement both end as m_pObjects.
        EXPECT_EQ(context(*config),
                  QList<ZMCoreBaseElement*>({m_pObjects, m_pObjects, m_pArm, m_pDictionaries,
                                             m_pLastResources, c.screen, c.programFBD, m_pSources,
                                             m_pObjects, m_pGraphicObjects, m_pPrograms}))
            << c.what;
        EXPECT_EQ(config->m_pZMCore, &m_Core);
    }
}

TEST_F(ConfigContainerTest, WithoutAProjectOnlyTheWayUpCounts)
{
    ZMCoreConfigContainer* config = ZMCoreConfigContainer::instance();
    // The dictionaries stay null here too, although they lie under the same workstation as the
    // resources, which are found without a project.
    config->InitConfig(m_pItem);
    // Objects, graphic objects and programs are found only in the project.
    EXPECT_EQ(context(*config),
              QList<ZMCoreBaseElement*>({m_pObjects, m_pObjects, m_pArm, nullptr, m_pLastResources,
                                         m_pScreen, nullptr, nullptr, nullptr, nullptr, nullptr}));

    config->InitConfig(nullptr);
    EXPECT_EQ(context(*config), nothing());
}

TEST_F(ConfigContainerTest, AnElementWithoutParentIsOnlyTheTopEvenInAProject)
{
    ZMCoreConfigContainer* config = ZMCoreConfigContainer::instance();
    config->m_pZMCore = &m_Core;
    config->InitConfig(m_pVariable);
    // The variable before it filled every workstation-wide pointer; an element without parent must
    // clear them all again, the project-wide folders included.
    config->InitConfig(m_pObjects);
    QList<ZMCoreBaseElement*> expected = nothing();
    expected[0] = expected[1] = m_pObjects;
    EXPECT_EQ(context(*config), expected);

    // Its own kind does not count: m_pARM stays null although the element is a workstation.
    ZMCoreGroupElement arm(nullptr, T::ARM, 500, QStringLiteral("alone"), -1, QString());
    config->InitConfig(&arm);
    expected[0] = expected[1] = &arm;
    EXPECT_EQ(context(*config), expected);
}

TEST_F(ConfigContainerTest, NoElementInAProjectFillsTheProjectWideFoldersOnly)
{
    ZMCoreConfigContainer* config = ZMCoreConfigContainer::instance();
    config->m_pZMCore = &m_Core;
    // Fills the screen and the last resources folder first, so that the call with null has
    // something to replace.
    config->InitConfig(m_pItem);
    config->InitConfig(nullptr);
    // The resources folder found first in the walk, not the workstation's last one.
    EXPECT_EQ(context(*config),
              QList<ZMCoreBaseElement*>({nullptr, nullptr, m_pArm, m_pDictionaries,
                                         m_pFirstResources, nullptr, nullptr, m_pSources,
                                         m_pObjects, m_pGraphicObjects, m_pPrograms}));

    // After closing: released, and recreated empty.
    ZMCoreConfigContainer::releaseInstance();
    EXPECT_FALSE(ZMCoreConfigContainer::isInstance());
    // The new container has no project pointer, so null finds nothing, unlike the same call above.
    ZMCoreConfigContainer::instance()->InitConfig(nullptr);
    EXPECT_EQ(context(*ZMCoreConfigContainer::instance()), nothing());
    EXPECT_EQ(ZMCoreConfigContainer::instance()->m_pZMCore, nullptr);
}

TEST_F(ConfigContainerTest, SearchesAreDepthFirstWithEachElementBeforeItsChildren)
{
    // A screen deep in the first subtree comes before the one directly in the list after it.
    ChildElements_sp_t list;
    list << QSharedPointer<ZMCoreBaseElement>(
                new ZMCoreGroupElement(nullptr, T::Group, 600, "A", -1, QString()))
         << QSharedPointer<ZMCoreBaseElement>(
                new ZMCoreGroupElement(nullptr, T::Screen, 601, "B", -1, QString()));
    // Puts the screen two levels below "A". The walk goes "A", its group, this screen, then "B"; a
    // search level by level would return "B".
    ZMCoreBaseElement* deep = add(add(list[0].data(), T::Group), T::Screen);
    EXPECT_EQ(ZMCoreConfigContainer::GetNeededElement(list, T::Screen), deep);
    // "A" matches before the group inside it.
    EXPECT_EQ(ZMCoreConfigContainer::GetNeededElement(list, T::Group), list[0].data());
    EXPECT_EQ(ZMCoreConfigContainer::GetNeededElement(list, T::ARM), nullptr);
    EXPECT_EQ(ZMCoreConfigContainer::GetNeededElement(ChildElements_sp_t(), T::ARM), nullptr);

    using List = QList<ZMCoreBaseElement*>;
    // The start element is itself a candidate, not only what lies below it.
    EXPECT_EQ(ZMCoreConfigContainer::GetNeededElements(m_pScreen, T::Screen),
              List({m_pScreen, m_pInnerScreen}));
    EXPECT_EQ(ZMCoreConfigContainer::GetNeededElements(m_pArm, T::Screen),
              List({m_pScreen, m_pInnerScreen}));
    // Results follow the walk, not the order of the kinds asked for: Channel is named first, but
    // the variable comes last because its folder was added after the programs.
    EXPECT_EQ(ZMCoreConfigContainer::GetNeededElements(
                  m_pArm, {T::Channel, T::Screen, T::Program_FBD_Variable}),
              List({m_pScreen, m_pInnerScreen, m_pFBDVariable, m_pVariable}));
    EXPECT_EQ(ZMCoreConfigContainer::GetNeededElements(m_pVariable, T::Screen), List());
    EXPECT_EQ(ZMCoreConfigContainer::GetNeededElements(nullptr, T::Screen), List());

    // The overloads with a list add to its end without clearing it: m_pSources stays in front and
    // the second call's finds follow the first's.
    List appended({m_pSources});
    ZMCoreConfigContainer::GetNeededElements(m_pArm, T::Resources, appended);
    ZMCoreConfigContainer::GetNeededElements(m_pArm, QList<T>({T::ARM, T::Channel}), appended);
    EXPECT_EQ(appended,
              List({m_pSources, m_pFirstResources, m_pLastResources, m_pArm, m_pVariable}));
}

} // namespace
