/*
 * Drives the undo stack against a live screen whose four children are named A to D. The fixture
 * hands its stack to the screen, so edits sent through UpdateProperties() record their own steps
 * there, while z-order commands are built, run and pushed by the test itself. Both kinds are then
 * replayed through the same stack and judged by the state of the screen. The last test leaves the
 * stack aside and checks how editing one screen's start flag changes its sibling.
 */
#include "zm_ide/editors/zm_screen_editor_widget_undo_redo.h"

#include "core/base/zm_tree_node_elements_factory.h"
#include "tests/core/elements/zm_screen_test_support.h"
#include "zm_ide/widgets/zm_element_properties_model_rules.h"

#include <gtest/gtest.h>

using namespace zm_test;

namespace {

class ScreenUndoRedoTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        m_pScreen = std::make_unique<ZMCoreScreenElement>(
            nullptr, ZMElementType::Screen, 50, QStringLiteral("S"), false, -1, QString());
        // Ids run from 51 to 54 along with the names: i = 2 gives id 53 and "C".
        for (int i = 0; i < 4; ++i)
            m_pScreen->Add(new LayeredItem(m_pScreen.get(), 51 + i, QString(QChar('A' + i))));
        m_pScreen->setUndoRedo(&m_Stack);
    }
    void TearDown() override
    {
        // Left to the destructor, the screen would outlive CoreTest::TearDown(); it is destroyed
        // here while the core is still up.
        m_pScreen.reset();
        CoreTest::TearDown();
    }
    QString order() const
    {
        // Names are joined from the back of the screen to the front, so "CDAB" means that B is on
        // top.
        QString names;
        for (const auto& child : std::as_const(*m_pScreen).GetChildren())
            names += child->GetName();
        return names;
    }

    ZMScreenEditorWidgetUndoRedo m_Stack;
    std::unique_ptr<ZMCoreScreenElement> m_pScreen;
};

TEST_F(ScreenUndoRedoTest, StackingOrderCommandsReplayBackAndForth)
{
    ScreenEditors editors;
    FakeScreenEditor* editor = editors.open(*m_pScreen);
    // Bring A and B to the front, one move each, as the z-order command does.
    auto* command = new ZMUndoScreenItemZPosition(m_pScreen.get(), {{0, 3}, {0, 3}});
    // The pairs run in turn, each on the result of the one before: ABCD, BCDA, CDAB. addUndo()
    // must not run the command again, or the order would be back at ABCD.
    command->redo();
    m_Stack.addUndo(command);
    EXPECT_EQ(order(), QStringLiteral("CDAB"));
    // Two moves in one command cost a single repaint.
    EXPECT_EQ(editor->m_iRepaints, 1);

    auto* back = new ZMUndoScreenItemZPosition(m_pScreen.get(), {{3, 0}});
    back->redo();
    m_Stack.addUndo(back);
    EXPECT_EQ(order(), QStringLiteral("BCDA"));
    // Nothing has been undone yet, so there is no step to redo and the call reports false.
    EXPECT_FALSE(m_Stack.redo());
    ASSERT_TRUE(m_Stack.undo());
    ASSERT_TRUE(m_Stack.undo());
    EXPECT_EQ(order(), QStringLiteral("ABCD"));
    EXPECT_FALSE(m_Stack.undo());
    ASSERT_TRUE(m_Stack.redo());
    EXPECT_EQ(order(), QStringLiteral("CDAB"));
    ASSERT_TRUE(m_Stack.redo());
    EXPECT_EQ(order(), QStringLiteral("BCDA"));
    EXPECT_EQ(m_Stack.redoCount(), 0);

    // A new step empties the redo stack.
    m_Stack.undo();
    // The undo left one step on each side; the new command makes two to undo and drops the one to
    // redo. It is not run, as just the counts matter here.
    m_Stack.addUndo(new ZMUndoScreenItemZPosition(m_pScreen.get(), {{1, 2}}));
    EXPECT_EQ(m_Stack.redoCount(), 0);
    EXPECT_EQ(m_Stack.undoCount(), 2);
}

TEST_F(ScreenUndoRedoTest, ScreenPropertyEditIsUndoneAndRedoneThroughTheScreen)
{
    ScreenEditors editors;
    editors.open(*m_pScreen);
    // The sheet is a copy, groups holding rows with their name and value as XML attributes; the
    // screen changes when the sheet is handed back.
    ptree sheet = m_pScreen->GetProperties(QFlags<GetPropertiesFlag>());
    for (auto& group : sheet)
        for (auto& row : group.second)
            if (row.second.get("<xmlattr>.name", "") == "popup_title")
                row.second.put("<xmlattr>.value", "Pumps");
    m_pScreen->UpdateProperties(sheet, QVariant());
    ASSERT_EQ(m_Stack.undoCount(), 1);
    EXPECT_EQ(m_pScreen->GetSettings().getPopupTitle(), QStringLiteral("Pumps"));
    m_Stack.undo();
    EXPECT_TRUE(m_pScreen->GetSettings().getPopupTitle().isEmpty());
    m_Stack.redo();
    EXPECT_EQ(m_pScreen->GetSettings().getPopupTitle(), QStringLiteral("Pumps"));
    // Replaying records nothing.
    EXPECT_EQ(m_Stack.undoCount(), 1);
}

TEST_F(ScreenUndoRedoTest, LinkConfigurationCommandRewritesTheSingleRecord)
{
    ZMLinkBool* layer4 = m_pScreen->GetSettings().GetLayerField(4);
    layer4->LoadLink(50, 9, ZMLinkType::property, tdIN, dtBOOL, false, QStringLiteral("Layer 4"),
                     QStringLiteral("old"), QString());
    // The value packs the link's GUID, the old params and the new ones, separated by "~".
    m_pScreen->UpdateProperties(QVariant(QStringLiteral("config_link_undo_redo")),
                                QVariant(layer4->GetLinkGUID() + "~old~new"));
    ASSERT_EQ(m_Stack.undoCount(), 1);
    m_Stack.undo();
    EXPECT_EQ(layer4->GetLinkRecords().first().params, QStringLiteral("old"));
    m_Stack.redo();
    EXPECT_EQ(layer4->GetLinkRecords().first().params, QStringLiteral("new"));
}

TEST_F(ScreenUndoRedoTest, CheckingSetAsStartLeavesOneStartScreen)
{
    QSharedPointer<ZMCoreBaseElement> objects(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
        nullptr, ZMElementType::Graphic_Objects, -1, QString()));
    auto* first =
        dynamic_cast<ZMCoreScreenElement*>(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
            objects.data(), ZMElementType::Screen, 0, QString()));
    auto* second =
        dynamic_cast<ZMCoreScreenElement*>(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
            objects.data(), ZMElementType::Screen, 1, QString()));
    objects->Add(first);
    objects->Add(second);

    // Unchecking the flag on the second screen passes it to the first, so a start screen remains.
    zm_ide::AfterPropertyRowEdited(second, QStringLiteral("set_as_start"), QStringLiteral("false"));
    EXPECT_TRUE(first->GetSettings().getSetAsStart());
    // The rule runs after an edit is stored, so the flag is set by hand before the call.
    second->GetSettings().setSetAsStart(true);
    zm_ide::AfterPropertyRowEdited(second, QStringLiteral("set_as_start"), QStringLiteral("true"));
    EXPECT_FALSE(first->GetSettings().getSetAsStart());
    EXPECT_TRUE(second->GetSettings().getSetAsStart());
}

} // namespace
