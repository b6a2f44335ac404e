// The element list template: positions, insertion, deletion and the per-view selection summary.

#include "fbd/model/qzm_fs_baselist.h"

#include <QApplication>
#include <QGraphicsRectItem>
#include <QGraphicsScene>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Exercises CZMBaseList through a small List whose Owner counts modification marks and whose Items
// count their deaths. The selection itself lives in each Item per view, while the list stores a
// summary per view: how many are selected, and whether the first and the last are. Selecting an
// Item directly does not reach that summary, so the tests call _UpdateSelectedInfo afterwards; Add
// with selection and DeleteOne bring it up to date themselves.
struct Owner : IZMDiagram
{
    int modified = 0;
    bool IsModified(bool) override { return modified > 0; }
    void SetModified() override { ++modified; }
    bool ResetModified() override { return std::exchange(modified, 0) > 0; }
};

// A diagram element that counts its destruction and keeps its selection per view.
struct Item : IZMDiagramElement, IZMSelectInterface
{
    // Items on the stack pass no counter, so their normal end is not taken for a deletion by the
    // list.
    explicit Item(int* deaths = nullptr) : deaths(deaths) {}
    ~Item() override
    {
        if (deaths)
            ++*deaths;
    }
    QObject* GetQParent() const override { return nullptr; }
    IZMDiagramElement* GetParentElementList() const override { return nullptr; }
    // The list releases its elements, so whatever is added must come from new; an Item on the
    // stack must stay outside.
    void Release() override { delete this; }
    bool IsModified(bool) override { return false; }
    void SetModified() override {}
    bool ResetModified() override { return false; }
    // An unknown view reads as not selected, and value() adds no entry for it.
    bool IsSelected(const QString& view) override { return selected.value(view); }
    bool Select(const QString& view, bool on) override
    {
        const bool changed = selected.value(view) != on;
        selected[view] = on;
        return changed;
    }
    // One drawing answers for all views; the name is ignored.
    QGraphicsItem* GetGraphicsItem(const QString&) { return graphics; }

    int* deaths;
    QMap<QString, bool> selected;
    QGraphicsItem* graphics = nullptr;
};

struct List : CZMBaseList<Owner, Item, int>
{
    using CZMBaseList::CZMBaseList;
    void Release() override { delete this; }
    // m_pQParent is the Owner given to the constructor, so marks on the list end up in its
    // counter.
    void SetModified() override { m_pQParent->SetModified(); }
    // Opens the protected storage so that a test can compare the whole order at once.
    QList<Item*>& items() { return m_List; }
};

const QString V = "view-1";
const QString W = "view-2";

class FBDBaseList : public ::testing::Test
{
protected:
    void fill(int n)
    {
        // Neither selects nor marks, so tests start with an empty summary and modified at 0.
        for (int i = 0; i < n; ++i)
            list.Add(V, new Item(&deaths), false, false);
    }
    // deaths is declared after list and so ends before it; the elements must go while the counter
    // they point to still exists.
    void TearDown() override { list.Clear(); }

    Owner owner;
    List list{&owner};
    int deaths = 0;
};

ZMSelectedInfo info(long n, bool first, bool last)
{
    return ZMSelectedInfo(n, first, last);
}

TEST_F(FBDBaseList, EmptyListAnswersNothingAndIsNotMarked)
{
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.Get(0), nullptr);
    EXPECT_EQ(list.Get(-1), nullptr);
    Item stray;
    EXPECT_EQ(list._IndexOf(&stray), -1);
    // On an empty list this returns without marking the owner, and stray, being on the stack, must
    // not be released.
    list.DeleteOne(V, &stray, nullptr, true);
    EXPECT_EQ(owner.modified, 0);
    list._UpdateSelectedInfo(V, false);
    EXPECT_EQ(list.GetSelectedInfo(V), info(0, false, false));
    EXPECT_EQ(list.GetSelectPrev(V), nullptr);
}

TEST_F(FBDBaseList, SelectionSummaryPerView)
{
    fill(3);
    list.Get(0)->Select(V, true);
    list.Get(2)->Select(V, true);
    list._UpdateSelectedInfo(V, false);
    EXPECT_EQ(list.GetSelectedInfo(V), info(2, true, true));
    EXPECT_EQ(list.GetSelectedInfo(W), info(0, false, false));

    list.Get(2)->Select(V, false);
    list._UpdateSelectedInfo(V, false);
    EXPECT_EQ(list.GetSelectedInfo(V), info(1, true, false));

    // Drops only the stored summary: element 0 is still selected in itself, yet the list answers
    // 0.
    list._RemoveSelectedInfo(V);
    EXPECT_EQ(list.GetSelectedInfo(V), info(0, false, false));
}

TEST_F(FBDBaseList, AddSelectsAndMarksTheOwner)
{
    list.Add(V, new Item(&deaths), true, true);
    EXPECT_EQ(list.GetSelectedInfo(V), info(1, true, true));
    // The selected element is at index 0, so none comes before it.
    EXPECT_EQ(list.GetSelectPrev(V), nullptr);
    EXPECT_EQ(list.Add(V, new Item(&deaths), true, false), 2);
    // Adding a second selected element leaves the first one selected.
    EXPECT_EQ(list.GetSelectedInfo(V), info(2, true, true));
    // Only the first Add asked for a mark.
    EXPECT_EQ(owner.modified, 1);
}

TEST_F(FBDBaseList, PreviousOfTheOneSelected)
{
    fill(3);
    list.Get(1)->Select(V, true);
    list._UpdateSelectedInfo(V, false);
    EXPECT_EQ(list.GetSelectedInfo(V), info(1, false, false));
    EXPECT_EQ(list.GetSelectPrev(V), list.Get(0));
    EXPECT_EQ(list.toSelectedIndexesList(V), QList<long>{1});
    EXPECT_EQ(list.toSelectedElementsList(V), QList<IZMDiagramElement*>{list.Get(1)});

    list.Get(2)->Select(V, true);
    list._UpdateSelectedInfo(V, false);
    EXPECT_EQ(list.GetSelectPrev(V), nullptr); // two selected
}

TEST_F(FBDBaseList, InsertAtAPositionOrAppend)
{
    fill(3);
    Item* a = list.Get(0);
    Item* b = list.Get(1);
    Item* c = list.Get(2);
    auto* x = new Item(&deaths);
    // Despite the method's name, 1 is the index the new element gets: x lands before b. The answer
    // is the new count.
    EXPECT_EQ(list.InsertAfter(1, x), 4);
    EXPECT_EQ(list.items(), (QList<Item*>{a, x, b, c}));
    auto* y = new Item(&deaths);
    // Position 7 lies beyond the four elements, so y is appended at index 4.
    EXPECT_EQ(list.InsertAfter(7, y), 5);
    EXPECT_EQ(list.Get(4), y);
    // InsertAfter leaves marking the owner to its caller.
    EXPECT_EQ(owner.modified, 0);
}

TEST_F(FBDBaseList, DeleteOneTakesTheDrawingOffTheSceneAndDeletes)
{
    fill(2);
    int argc = 1;
    char name[] = "tst";
    char* argv[] = {name, nullptr};
    // Graphics items and scenes need a running application. It keeps references to argc and argv,
    // which therefore have to outlive it.
    QApplication app(argc, argv);
    QGraphicsScene scene;
    // The unique_ptr keeps ownership although the scene holds the item; if DeleteOne deleted the
    // drawing too, it would be freed twice.
    auto drawing = std::make_unique<QGraphicsRectItem>(0, 0, 1, 1);
    scene.addItem(drawing.get());
    Item* first = list.Get(0);
    first->graphics = drawing.get();
    first->Select(V, true);
    list._UpdateSelectedInfo(V, false);

    list.DeleteOne(V, first, &scene, true);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(drawing->scene(), nullptr); // removed, not deleted
    EXPECT_EQ(list.GetSelectedInfo(V), info(0, false, false));
    EXPECT_EQ(owner.modified, 1);

    // Unlike the empty list, a filled one marks the owner even when the element is not found,
    // while its count stays.
    Item stray;
    list.DeleteOne(V, &stray, &scene, false); // not in the list: still marks the diagram
    EXPECT_EQ(owner.modified, 2);
    EXPECT_EQ(list.GetCount(), 1);
}

TEST_F(FBDBaseList, ClearReleasesEveryElement)
{
    fill(3);
    list.Clear();
    // Each element dies exactly once; TearDown then clears an already empty list.
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(list.GetCount(), 0);
}

} // namespace
