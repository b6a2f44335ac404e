// The property sheet over a real screen item shown in an editor with its undo stack: each edit
// through the sheet's model is one undo step, undo and redo bring the values back, and the edited
// values are what the saved project holds when it is opened again.

#include "zm_ide/widgets/zm_element_properties_widget.h"

#include "tests/screens/graphics_items_settings/zm_item_settings_test_support.h"
#include "zm_ide/widgets/zm_element_properties_model.h"
#include "zm_ide/widgets/zm_element_properties_editor_factory.h"
#include "zm_ide/widgets/zm_element_properties_model_item.h"
#include "core/elements/zm_core_screen_element_variable.h"

#include <QComboBox>

namespace {

using namespace zm_test;

class SheetScreenEditsTest : public FactoryTest
{
protected:
    // The value cell of the row key, at the top or in a group.
    static QModelIndex cell(ZMElementPropertiesWidget& sheet, const std::string& key)
    {
        ZMElementPropertiesModel* model = sheet.PropertiesModel();
        for (int group = 0; group < model->rowCount(); ++group) {
            const QModelIndex parent = model->index(group, 0);
            if (model->Row(parent)->GetName() == key)
                return model->index(group, 1);
            if (model->canFetchMore(parent))
                model->fetchMore(parent);
            for (int row = 0; row < model->rowCount(parent); ++row)
                if (model->Row(model->index(row, 0, parent))->GetName() == key)
                    return model->index(row, 1, parent);
        }
        return QModelIndex();
    }
    QTemporaryDir m_Dir;
};

TEST_F(SheetScreenEditsTest, EachEditIsOneUndoStepAndSurvivesReopening)
{
    const QString file = m_Dir.filePath(QStringLiteral("edited.zm_scada_prj"));
    long id = -1;
    {
        ItemProject project;
        ZMScreenBaseGraphicsItemElement* item = project.Add(200); // rectangle
        id = item->GetID();
        EditedItem edited(*item);
        ZMElementPropertiesWidget sheet;
        sheet.SetCore(&project.Core());
        sheet.SetProperties(item->GetProperties(QFlags<GetPropertiesFlag>()));
        sheet.SetIHandler(item);

        // The layer list of the properties tab holds the layers the item's screen uses (a new
        // screen uses none).
        auto* screen = dynamic_cast<ZMCoreScreenElement*>(project.Screen());
        ASSERT_NE(screen, nullptr);
        screen->GetSettings().setLayerFlags(3, true);
        QWidget parent;
        QWidget* layers =
            ZMElementPropertiesEditorFactory::GetEditor(&parent, "layer", nullptr, false, {});
        ASSERT_NE(layers, nullptr);
        auto* list = layers->findChild<QComboBox*>();
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->itemText(1), QStringLiteral("Layer 3"));

        ZMElementPropertiesModel* model = sheet.PropertiesModel();
        ASSERT_TRUE(model->setData(cell(sheet, "visibility"), QStringLiteral("No"), Qt::EditRole));
        EXPECT_EQ(storedValue(*item, QStringLiteral("visibility")), QStringLiteral("false"));
        EXPECT_EQ(edited.Stack().undoCount(), 1);
        EXPECT_TRUE(project.Core().IsModified());

        ASSERT_TRUE(
            model->setData(cell(sheet, "border_color"), QStringLiteral("#80112233"), Qt::EditRole));
        EXPECT_EQ(storedValue(*item, QStringLiteral("border_color")), QStringLiteral("#80112233"));
        ASSERT_EQ(edited.Stack().undoCount(), 2);
        ASSERT_TRUE(edited.Stack().undo());
        EXPECT_EQ(storedValue(*item, QStringLiteral("border_color")), QStringLiteral("#FF000000"));
        ASSERT_TRUE(edited.Stack().redo());
        EXPECT_EQ(storedValue(*item, QStringLiteral("border_color")), QStringLiteral("#80112233"));

        ASSERT_TRUE(model->setData(cell(sheet, "border_style"), QStringLiteral("3"), Qt::EditRole));
        EXPECT_EQ(edited.Stack().undoCount(), 3);
        sheet.Reset();
        ASSERT_TRUE(project.Save(file));
    }
    releaseCoreSingletons();
    const auto core = reopen(file);
    auto* item =
        dynamic_cast<ZMScreenBaseGraphicsItemElement*>(ZMCoreIDContainer::instance()->Get(id));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(storedValue(*item, QStringLiteral("visibility")), QStringLiteral("false"));
    EXPECT_EQ(storedValue(*item, QStringLiteral("border_color")), QStringLiteral("#80112233"));
    EXPECT_EQ(storedValue(*item, QStringLiteral("border_style")), QStringLiteral("3"));
}

// A variable dropped on a linkable row of a screen item: both ends linked, one step on the
// editor's stack, and undo and redo take both ends back and forth.
TEST_F(SheetScreenEditsTest, ADroppedVariableLinksBothEndsInOneUndoStep)
{
    ItemProject project;
    ZMScreenBaseGraphicsItemElement* item = project.Add(200); // rectangle
    EditedItem edited(*item);
    ZMCoreScreenElement_Variable variable(nullptr, ZMElementType::Screen_Variable, 99001,
                                          QStringLiteral("V"));
    ZMElementPropertiesWidget sheet;
    sheet.SetCore(&project.Core());
    sheet.SetProperties(item->GetProperties(QFlags<GetPropertiesFlag>()));
    sheet.SetIHandler(item);
    ZMElementPropertiesModelItem* row = nullptr;
    for (const auto& group : sheet.Rows())
        for (const auto& child : group->Children())
            if (!row && child->IsLinkable())
                row = child.data();
    ASSERT_NE(row, nullptr);
    const QString guid = row->GetLinkGUID();
    const QString subname = row->GetSubName();
    const int steps = edited.Stack().undoCount();

    sheet.OnAddPropertiesLink(row, item->GetID(), variable.GetID(), &variable);
    ASSERT_EQ(edited.Stack().undoCount(), steps + 1);
    ZMLinkBase* link = item->GetLink(guid);
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(link->GetLinkRecords().size(), 1);
    EXPECT_EQ(link->GetLinkRecords().first().external_id, variable.GetID());
    ASSERT_EQ(variable.GetLinks().GetLinkRecords().size(), 1);
    EXPECT_EQ(variable.GetLinks().GetLinkRecords().first().subname, subname);

    ASSERT_TRUE(edited.Stack().undo());
    EXPECT_TRUE(item->GetLink(guid)->GetLinkRecords().isEmpty());
    EXPECT_FALSE(variable.GetLinks().IsLinks());
    ASSERT_TRUE(edited.Stack().redo());
    EXPECT_EQ(item->GetLink(guid)->GetLinkRecords().size(), 1);
    EXPECT_EQ(variable.GetLinks().GetLinkRecords().size(), 1);
    sheet.Reset();
}

} // namespace
