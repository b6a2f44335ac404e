// Caption rows, bookmarks, comments and link elements of a diagram: records, texts, per-view
// selection and items, clones; and the link undo record.

#include "fbd/model/qzm_fs_bookmarks.h"
#include "fbd/model/qzm_fs_comments.h"
#include "fbd/model/qzm_fs_headers.h"
#include "fbd/model/qzm_fs_links.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks captions, comments, bookmarks and links against a Diagram that counts its modification
// marks and an Item that counts its repaints, so that one notification can be told from two or
// none. The fixture's four lists share one Diagram, so marks adds up over all of them. Selection
// and graphics items are kept per view name, such as "g" or "g1", and the tests check that clones
// take over the record but neither of these.
struct Diagram : IZMDiagram
{
    int marks = 0;
    bool IsModified(bool) override { return marks > 0; }
    void SetModified() override { ++marks; }
    bool ResetModified() override { return std::exchange(marks, 0) > 0; }
};

struct Item : IZMDiagramGraphicsItem
{
    int updates = 0;
    void Update() override { ++updates; }
    // The pointer serves only as a distinct address to compare; Item is no QGraphicsItem, so
    // nothing may be called through it.
    QGraphicsItem* GetQGraphicsItem() override { return reinterpret_cast<QGraphicsItem*>(this); }
};

class FBDAnnotations : public ::testing::Test
{
protected:
    CZMHeader* header(const std::string& text)
    {
        Zm::CZMHeaderSettings record;
        record.text = text;
        auto* h = new CZMHeader(&host, &headers, record);
        // Added unselected and without a mark, so a test that uses this helper starts with marks
        // at 0.
        headers.Add("g", h, false, false);
        return h;
    }

    QObject host;
    // Declared before the lists, so it is destroyed after them and their pointers to it stay
    // valid.
    Diagram diagram;
    CZMHeadersList headers{&diagram};
    CZMCommentsList comments{&diagram};
    CZMBookmarksList bookmarks{&diagram};
    CZMLinksList links{&diagram};
};

TEST_F(FBDAnnotations, TextChangesRepaintAndMarkOnlyWhenDifferent)
{
    CZMHeader* h = header("Pumpe");
    Item a, b;
    h->SetGraphicsItem("g1", &a);
    h->SetGraphicsItem("g2", &b);
    EXPECT_EQ(h->GetGraphicsItem("g3"), nullptr);

    // Setting the text it already has must neither repaint nor mark.
    h->SetHeaderText("Pumpe");
    EXPECT_EQ(diagram.marks, 0);
    EXPECT_EQ(a.updates, 0);

    // Characters outside ASCII have to come back unchanged.
    const QString text = QString::fromUtf8("Ölpumpe ™ №2");
    h->SetHeaderText(text);
    EXPECT_EQ(h->GetHeaderText(), text);
    EXPECT_EQ(a.updates, 1);
    EXPECT_EQ(b.updates, 1);
    // Two views repaint, but the change marks the diagram once, not once per view.
    EXPECT_EQ(diagram.marks, 1);
}

TEST_F(FBDAnnotations, SelectionAndIndexThroughTheList)
{
    header("a");
    header("b");
    CZMHeader* third = header("c");
    EXPECT_EQ(third->GetIndex(), 2);
    EXPECT_FALSE(third->IsSelected("g"));
    EXPECT_TRUE(third->Select("g", true));
    // Select answers whether the state changed, so repeating it gives false.
    EXPECT_FALSE(third->Select("g", true));
    // One selected, not the first, but the last of the three.
    EXPECT_EQ(headers.GetSelectedInfo("g"), ZMSelectedInfo(1, false, true));

    Item item;
    third->SetGraphicsItem("g", &item);
    // Releasing the view drops the selection and the item, and the list's summary follows without
    // a further call.
    third->ReleaseDiagram("g");
    EXPECT_FALSE(third->IsSelected("g"));
    EXPECT_EQ(third->GetGraphicsItem("g"), nullptr);
    EXPECT_EQ(headers.GetSelectedInfo("g"), ZMSelectedInfo(0, false, false));

    // It names the list as its parent but was never added, so it has no index and the unique_ptr
    // has to free it.
    std::unique_ptr<CZMHeader> outside(new CZMHeader(nullptr, &headers, {}));
    EXPECT_EQ(outside->GetIndex(), -1);
}

TEST_F(FBDAnnotations, CommentClonesAreSelectedNowhere)
{
    Zm::CZMCommentSettings record("note");
    auto* c = new CZMComment(&host, &comments, record);
    comments.Add("g", c, true, true);
    EXPECT_EQ(diagram.marks, 1);
    Item item;
    c->SetGraphicsItem("g", &item);
    // The original is selected and has an item at this point, so a clone that copied either would
    // show it.
    std::unique_ptr<CZMComment> copy(c->Clone(&host, &comments));
    EXPECT_FALSE(copy->IsSelected("g"));
    EXPECT_EQ(copy->GetGraphicsItem("g"), nullptr);
    EXPECT_EQ(copy->GetCommentText(), "note");
    c->SetCommentText("other");
    EXPECT_EQ(copy->GetCommentText(), "note");
    // One repaint, from the change of the original's text; cloning caused none.
    EXPECT_EQ(item.updates, 1);
}

TEST_F(FBDAnnotations, BookmarksAndLinksKeepTheirRecords)
{
    auto* mark = new CZMBookmark(&host, &bookmarks, Zm::CZMBookmarkSettings(3, 1, 2));
    Zm::CZMBookmarkSettings out;
    mark->GetBookmarkSettings(out);
    EXPECT_EQ(out.number, 3);
    // The bookmark was never added, so the single mark comes from this call, passed on to the
    // diagram.
    mark->SetModified();
    EXPECT_EQ(diagram.marks, 1);

    Zm::CZMLinkSettings record;
    record.value = 42;
    CZMLink link(&host, &links, record);
    std::unique_ptr<CZMLink> copy(link.Clone(nullptr, &links));
    Zm::CZMLinkSettings copied;
    copy->GetLinkSettings(copied);
    EXPECT_EQ(copied.value, 42);
    // Neither the constructor nor Clone enters a link into the list.
    EXPECT_EQ(links.GetCount(), 0);
}

TEST(FBDLinkUndo, ClonesAreIndependent)
{
    auto* undo = new CZMLinkUndo(nullptr, 4, tdOUT, 1, CZMLinkType::FBDOut, 2, 3, true);
    CZMLinkUndo* copy = undo->Clone();
    // The original goes before the copy is read, so the copy must hold its own values. Each of the
    // two needs its own Release.
    undo->Release();
    EXPECT_EQ(copy->GetFBDIndex(), 4);
    EXPECT_EQ(copy->GetDirection(), tdOUT);
    EXPECT_EQ(copy->GetEntryIndex(), 1);
    EXPECT_EQ(copy->GetEntryLinkType(), CZMLinkType::FBDOut);
    EXPECT_EQ(copy->GetLinkIndex0(), 2);
    EXPECT_EQ(copy->GetLinkIndex1(), 3);
    EXPECT_TRUE(copy->GetSelected());
    copy->Release();
}

} // namespace
