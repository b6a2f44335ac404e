#pragma once

// The screen editor tab over a real project, as the tests of the editor open it: ScreenEditorTab
// opens a project's 800 x 600 screen in the tab with the element palette beside it and closes
// them again, in the steps a test puts its own set-up between; ScreenEditorTest is the tab over
// three rectangles, shown with its palette wired as the main window wires it: the canvas, its
// undo stack and the screen's children by index.

#include "core/base/zm_core_change_container.h"
#include "core/elements/zm_core_screen_element.h"
#include "screens/base/zm_screen_base_graphics_rect_item.h"
#include "tests/screens/base/zm_screen_item_test_support.h"
#include "tests/screens/graphics_items_settings/zm_item_settings_test_support.h"
#include "tests/zm_singleton_reset.h"
#include "zm_ide/editors/screen/zm_screen_editor_graphics_element_settings.h"
#include "zm_ide/editors/screen/zm_screen_editor_graphics_view.h"
#include "zm_ide/editors/screen/zm_screen_editor_screen_widget.h"
#include "zm_ide/editors/screen/zm_screen_editor_widget.h"
#include "zm_ide/editors/screen/zm_screen_editor_widget_undo_redo.h"
#include "zm_ide/widget_controls/zm_icons_view_container.h"
#include "zm_ide/widgets/zm_screen_graphic_elements_container_widget.h"

#include <QTableWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zm_screen_editor_test {

using namespace zm_test;

constexpr int kRectangle = 200;

class ScreenEditorTab : public CoreTest
{
protected:
    ZMSingletonReset<ZMScreenGraphicElementsContainerWidgetContainer, ZMIconsViewContainer>
        m_paletteSingletons;

    // A project whose screen is 800 x 600; the test adds its items before it opens the editor.
    void openProject()
    {
        m_pProject = std::make_unique<ItemProject>();
        m_pScreen = dynamic_cast<ZMCoreScreenElement*>(m_pProject->Screen());
        ASSERT_NE(m_pScreen, nullptr);
        m_pScreen->GetSettings().setSize(QSize(800, 600));
    }
    // The palette and the screen's editor tab, 1000 x 760 and shown; whileOpening runs once the
    // editor is ready, before the palette takes the screen.
    void openEditor(const std::function<void()>& whileOpening = {})
    {
        m_pPalette = new ZMScreenGraphicElementsContainerWidget();
        m_pPalette->Init(false);
        ZMScreenGraphicElementsContainerWidgetContainer::instance()->m_pWidget = m_pPalette;
        zm_ide::RegisterScreenEditors();
        bool existed = false;
        m_pEditor = dynamic_cast<ZMScreenEditorWidget*>(m_pScreen->GetEditor(nullptr, &existed));
        ASSERT_NE(m_pEditor, nullptr);
        m_pEditor->SetCore(&m_pProject->Core());
        m_pEditor->SetOwner(m_pScreen);
        m_pEditor->resize(1000, 760);
        m_pEditor->show();
        m_pEditor->Init(QVariant());
        if (whileOpening)
            whileOpening();
        m_pPalette->SetOwner(m_pScreen, &m_pProject->Core());
        runQueued();
    }
    // The editor and the palette gone; nothing when none is open.
    void closeEditor()
    {
        if (m_pEditor) {
            m_pEditor->ReleaseAll();
            m_pEditor->DestroyEditor();
            m_pEditor = nullptr;
        }
        runQueued();
        // Before the palette it points at goes, so that nothing reaches the palette meanwhile.
        ZMScreenGraphicElementsContainerWidgetContainer::releaseInstance();
        delete m_pPalette;
        m_pPalette = nullptr;
    }
    void closeProject()
    {
        m_pProject.reset();
        m_pScreen = nullptr;
        runQueued();
    }

    ZMScreenEditorScreenWidget* canvas() const { return m_pEditor->Canvas(); }
    ZMScreenEditorWidgetUndoRedo* stack() const { return m_pEditor->UndoRedo(); }

    std::unique_ptr<ItemProject> m_pProject;
    ZMCoreScreenElement* m_pScreen = nullptr;
    ZMScreenGraphicElementsContainerWidget* m_pPalette = nullptr;
    ZMScreenEditorWidget* m_pEditor = nullptr;
};

class ScreenEditorTest : public ScreenEditorTab
{
protected:
    void SetUp() override
    {
        screenTestApplication();
        CoreTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(openProject());
        for (int i = 0; i < 3; ++i) {
            ZMScreenBaseGraphicsItemElement* item = m_pProject->Add(kRectangle);
            item->SetLeft(100 + 150 * i);
            item->SetTop(50 + 30 * i);
            item->SetWidth(100 + 20 * i);
            item->SetHeight(60);
        }
        ASSERT_NO_FATAL_FAILURE(openEditor());
        connect();
    }
    void TearDown() override
    {
        closeEditor();
        closeProject();
        CoreTest::TearDown();
    }
    // The palette's requests reach the editor as the main tab view passes them on, and the
    // change notifier reaches the palette as the main window connects it.
    void connect()
    {
        QObject::connect(ZMCoreChangeContainer::instance(), &ZMCoreChangeContainer::onChanged,
                         m_pPalette, &ZMScreenGraphicElementsContainerWidget::OnChanged);
        using Palette = ZMScreenGraphicElementsContainerWidget;
        QObject::connect(
            m_pPalette, &Palette::onBeginItemMove, m_pEditor,
            [this](ZMScreenGraphicsElementSettings* s) { m_pScreen->DoBeginGEItemCreate(s); });
        QObject::connect(m_pPalette, &Palette::onListElementsDoubleClicked, m_pEditor,
                         [this](ZMCoreBaseElement* e) { m_pScreen->DoSelectGraphicsItem(e); });
        QObject::connect(
            m_pPalette, &Palette::onListElementsBlockedClicked, m_pEditor,
            [this](ZMCoreBaseElement* e, bool on) { m_pScreen->DoBlockElement(e, on); });
    }

    ZMScreenBaseGraphicsItemElement* child(int index) const
    {
        return dynamic_cast<ZMScreenBaseGraphicsItemElement*>(m_pScreen->Get(index));
    }
    QGraphicsItem* itemOf(int index) const { return child(index)->GetGraphicsItem(); }
    void select(std::initializer_list<int> indexes)
    {
        canvas()->getView()->unselectAll();
        for (int index : indexes)
            itemOf(index)->setSelected(true);
    }
    QList<long> ids() const
    {
        QList<long> list;
        for (const auto& c : std::as_const(*m_pScreen).GetChildren())
            list << c->GetID();
        return list;
    }
    QRectF geometry(int index) const
    {
        ZMScreenBaseGraphicsItemElement* e = child(index);
        return QRectF(e->GetLeft(), e->GetTop(), e->GetWidth(), e->GetHeight());
    }
    // The first palette entry that is wanted.
    template <class Wanted> ZMTreeWidgetItem* paletteEntryWhere(const Wanted& wanted) const
    {
        QTreeWidget* tree = m_pPalette->ElementsTree();
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j)
                if (auto* entry = dynamic_cast<ZMTreeWidgetItem*>(tree->topLevelItem(i)->child(j)))
                    if (wanted(entry))
                        return entry;
        return nullptr;
    }
    ZMTreeWidgetItem* paletteEntry(const QString& caption) const
    {
        return paletteEntryWhere([&](ZMTreeWidgetItem* e) { return e->text(0) == caption; });
    }
    ZMTreeWidgetItem* paletteEntry(int typeId) const
    {
        return paletteEntryWhere(
            [&](ZMTreeWidgetItem* e) { return e->m_pSettings->m_iTypeId == typeId; });
    }
};

} // namespace zm_screen_editor_test
