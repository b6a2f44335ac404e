// The project-tree base element: identity, children, the subtree, storage of its own texts and
// its property-sheet description.

#include "core/base/zm_core_base_element.h"

#include "core/base/zm_core_group_element.h"
#include "core/base/zm_core_property_tree.h"
#include "tests/core/zm_core_test_support.h"

#include <QBuffer>
#include <QColor>

#include <memory>

namespace {

using namespace zm_test;

// Records the calls the tree makes on it.
class Probe : public ZMCoreGroupElement
{
public:
    // Passes an explicit id and name, so a probe does not draw on the id counter, and an empty
    // palette position, so FakeIcons never finds it in its palette.
    Probe(ZMCoreBaseElement* parent, long id, const QString& name,
          ZMElementType type = ZMElementType::Group, int subtype = -1)
        : ZMCoreGroupElement(parent, type, id, name, subtype, QString())
    {
    }
    // Whether the element was still its parent's child when asked to release.
    void ReleaseAll() override
    {
        // Looked up during the call, since afterwards the parent may already have dropped the
        // element. The base class's ReleaseAll is not called.
        m_bReleasedWhileChild = GetParent() && GetParent()->IndexOf(this) >= 0;
        ++m_iReleases;
    }
    // A null image until a test sets m_Picture, which stands for an item that has nothing to draw.
    QImage GetScreenItemIconPicture() override { return m_Picture; }

    int m_iReleases = 0;
    bool m_bReleasedWhileChild = false;
    QImage m_Picture;
};

// Palette and project-tree pictures as the environment would give them.
class FakeIcons : public IZMCoreElementIcons
{
public:
    QImage GetProjectTreeIcon(ZMCoreBaseElement*, ZMElementType type) override
    {
        // Each source of pictures has its own colour, so the colour of the caption icon tells
        // which source was used: yellow or green for the tree, blue for the palette, magenta for a
        // resource.
        return solid(type == ZMElementType::Screen_Graphics_Item ? Qt::yellow : Qt::green);
    }
    QString GetPaletteName(int subtype, const QString& position, bool* found) override
    {
        *found = subtype == 101 && position == QLatin1String("lib");
        return *found ? QStringLiteral("Pump") : QString();
    }
    QImage GetPaletteIcon(int subtype, const QString& position, bool* found) override
    {
        *found = subtype == 101 && position == QLatin1String("lib");
        return *found ? solid(Qt::blue) : QImage();
    }
    QImage GetResourceIcon(const QString& path) override
    {
        m_sAskedFor = path;
        return solid(Qt::magenta);
    }
    // One colour all over, so the centre pixel is still that colour if the picture is scaled.
    static QImage solid(Qt::GlobalColor color)
    {
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(color);
        return image;
    }
    QString m_sAskedFor;
};

class BaseElementTest : public CoreTest
{
protected:
    // The caption carries its icon as a PNG in base64 text. An empty or unreadable text gives an
    // invalid QColor, which equals none of the colours expected, so a missing icon fails the
    // comparison.
    static QColor iconColor(const ptree& description)
    {
        const std::string text =
            zm_ptree::AttributeText(description.get_child("caption"), "pixmap");
        QImage image;
        image.loadFromData(QByteArray::fromBase64(QByteArray::fromStdString(text)), "PNG");
        return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
    }
};

TEST_F(BaseElementTest, NewElementsTakeTheNextIdAndTheirDefaultName)
{
    // The counter holds the next id to give out: the variable gets 41 and the counter moves to 42.
    // The parent, made with the explicit id 5, does not move it.
    ZMIDCountContainer::instance()->SetCurrentID(41);
    ZMCoreGroupElement channels(nullptr, ZMElementType::Channels, 5, QStringLiteral("Variables"),
                                -1, QString());
    // This constructor takes no id and no name; the 3 is the subtype and the text the position.
    auto* variable =
        new ZMCoreGroupElement(&channels, ZMElementType::Channel, 3, QStringLiteral("here"));
    channels.Add(variable);
    EXPECT_EQ(variable->GetID(), 41);
    EXPECT_EQ(ZMIDCountContainer::instance()->GetCurrentID(), 42);
    EXPECT_EQ(variable->GetName(), QStringLiteral("Variable 1"));
    EXPECT_EQ(variable->GetSubtype(), 3);
    EXPECT_EQ(variable->GetElementPosition(), QStringLiteral("here"));
    EXPECT_EQ(variable->GetParentID(), 5);
    // -1 stands for having no parent.
    EXPECT_EQ(channels.GetParentID(), -1);
    EXPECT_EQ(int(variable->GetDirection()), 2);
    EXPECT_EQ(ZMCoreIDContainer::instance()->Get(41), variable);
}

TEST_F(BaseElementTest, ChildrenKeepTheirOrderAndRemovalReleasesFirst)
{
    Probe parent(nullptr, 1, QStringLiteral("P"));
    auto* a = new Probe(&parent, 2, QStringLiteral("A"));
    auto* b = new Probe(&parent, 3, QStringLiteral("B"));
    auto* c = new Probe(&parent, 4, QStringLiteral("C"));
    // B goes in first, then an index below zero is taken as the front and one past the end as the
    // back, which gives A, B, C. Get does not clamp in this way: it returns null outside 0 to 2.
    parent.Add(b);
    parent.Insert(-5, a);
    parent.Insert(99, c);
    EXPECT_EQ(parent.Get(0), a);
    EXPECT_EQ(parent.Get(2), c);
    EXPECT_EQ(parent.Get(3), nullptr);
    EXPECT_EQ(parent.Get(-1), nullptr);
    EXPECT_EQ(parent.IndexOf(b), 1);
    EXPECT_EQ(parent.IndexOf(&parent), -1);

    // The parent holds its children by shared pointer. Without this second reference Remove would
    // destroy B, and reading its counters below would touch freed memory.
    QSharedPointer<ZMCoreBaseElement> keep = parent.GetChildren().at(1);
    parent.Remove(b);
    EXPECT_EQ(b->m_iReleases, 1);
    EXPECT_TRUE(b->m_bReleasedWhileChild);
    EXPECT_EQ(parent.ChildrenCount(), 2);
    // Removing an element that is not a child must not release it a second time, so the count
    // stays at 1.
    parent.Remove(b); // no longer a child
    EXPECT_EQ(b->m_iReleases, 1);

    // A and C lose their last reference here and leave the id container as they are destroyed.
    parent.Clear();
    EXPECT_FALSE(parent.HasChildren());
    EXPECT_TRUE(ZMCoreIDContainer::instance()->Contains(3)); // still held by keep
    EXPECT_FALSE(ZMCoreIDContainer::instance()->Contains(2));
    EXPECT_FALSE(ZMCoreIDContainer::instance()->Contains(4));
}

TEST_F(BaseElementTest, DestroyingAnElementUnregistersItsSubtree)
{
    auto root = std::make_unique<ZMCoreGroupElement>(nullptr, ZMElementType::Group, 1,
                                                     QStringLiteral("R"), -1, QString());
    // Once added, an element belongs to its parent, so the test deletes neither the child nor the
    // grandchild; resetting the root has to take down all three.
    auto* child = new ZMCoreGroupElement(root.get(), ZMElementType::Group, 2, "C", -1, QString());
    root->Add(child);
    child->Add(new ZMCoreGroupElement(child, ZMElementType::Group, 3, "G", -1, QString()));
    root.reset();
    for (long id : {1, 2, 3})
        EXPECT_FALSE(ZMCoreIDContainer::instance()->Contains(id)) << id;
}

TEST_F(BaseElementTest, SubtreeAndPaths)
{
    // The tree is First > Second > (Third > A1, B). B is a sibling of Third, which lets the list
    // below tell a depth-first walk from one level by level.
    ZMCoreGroupElement first(nullptr, ZMElementType::Objects, 1, "First", -1, QString());
    auto* second = new ZMCoreGroupElement(&first, ZMElementType::Group, 2, "Second", -1, QString());
    first.Add(second);
    auto* third = new ZMCoreGroupElement(second, ZMElementType::Group, 3, "Third", -1, QString());
    second->Add(third);
    auto* a1 = new ZMCoreGroupElement(third, ZMElementType::Group, 4, "A1", -1, QString());
    third->Add(a1);
    auto* b = new ZMCoreGroupElement(second, ZMElementType::Group, 5, "B", -1, QString());
    second->Add(b);

    // The element itself comes first, then each child followed at once by its own subtree: A1
    // stands before B although it lies deeper.
    EXPECT_EQ(second->GetThisAndChildElements(), (QList<ZMCoreBaseElement*>{second, third, a1, b}));
    EXPECT_EQ(third->GetPath(), QStringLiteral("First.Second.Third"));
    // The path stops below the nearest ancestor of the given type and leaves that ancestor out. If
    // there is none of that type, as with Screen, it runs from the root. The starting element is
    // always named, even when it has the type itself, as First does.
    EXPECT_EQ(third->GetPath(ZMElementType::Objects), QStringLiteral("Second.Third"));
    EXPECT_EQ(third->GetPath(ZMElementType::Screen), QStringLiteral("First.Second.Third"));
    EXPECT_EQ(first.GetPath(ZMElementType::Objects), QStringLiteral("First"));
}

TEST_F(BaseElementTest, OwnTextsAreStoredAsTitledPropertiesAndReadBack)
{
    ZMCoreGroupElement saved(nullptr, ZMElementType::Group, 1, "S", -1, QString());
    saved.SetComment(QStringLiteral("Ком & ment"));
    saved.SetDescription(QStringLiteral("desc"));
    ptree node;
    saved.Save(node, std::string());
    EXPECT_EQ(toXml(node), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                           "<property name=\"comment\" title=\"Comment\" value=\"Ком &amp; "
                           "ment\"/><property name=\"description\" title=\"Description\" "
                           "value=\"desc\"/>");

    ZMCoreGroupElement loaded(nullptr, ZMElementType::Group, 2, "L", -1, QString());
    // Starts with another text, to show that loading replaces a description that is already there.
    loaded.SetDescription(QStringLiteral("present"));
    // A second comment entry, lacking its value attribute, must not wipe out the text read from
    // the first.
    node.add_child("property", ptree()).put("<xmlattr>.name", "comment"); // later, no value
    EXPECT_TRUE(loaded.Load(node, std::string()));
    EXPECT_EQ(loaded.GetComment(), QStringLiteral("Ком & ment"));
    EXPECT_EQ(loaded.GetDescription(), QStringLiteral("desc"));

    ZMCoreGroupElement untouched(nullptr, ZMElementType::Group, 3, "U", -1, QString());
    untouched.SetComment(QStringLiteral("kept"));
    // A tree without the properties is not an error: Load returns true and the present texts stay.
    EXPECT_TRUE(untouched.Load(ptree(), std::string()));
    EXPECT_EQ(untouched.GetComment(), QStringLiteral("kept"));
}

TEST_F(BaseElementTest, DescriptionHasTheIdRowAndTheGeneralGroup)
{
    ZMCoreGroupElement group(nullptr, ZMElementType::Group, 7, "G", -1, QString());
    group.SetComment(QStringLiteral("c"));
    // No icon source is registered in this test, so the pixmap is empty. The id row has the editor
    // "none", which makes it read-only.
    EXPECT_EQ(toXml(group.GetProperties({})),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<options events=\"false\"/><caption title=\"G\" pixmap=\"\"/>"
              "<property name=\"id\" title=\"ID\" editor=\"none\" value=\"7\"/>"
              "<group title=\"General\"><property name=\"comment\" title=\"Comment\" "
              "editor=\"text\" value=\"c\"/></group>");

    // Only the workstation shows its description.
    ZMCoreGroupElement arm(nullptr, ZMElementType::ARM, 8, "ARM 1", -1, QString());
    arm.SetDescription(QStringLiteral("d"));
    const ptree tree = arm.GetProperties({});
    QStringList rows;
    zm_ptree::ForEachProperty(
        tree.get_child("group"), [&](const std::string& name, const ptree& row) {
            // The comment has a row even when it is empty, so that it can be filled in on the
            // sheet.
            rows << QString::fromStdString(name + "=" + zm_ptree::AttributeText(row, "value"));
        });
    EXPECT_EQ(rows, QStringList({"comment=", "description=d"}));
}

TEST_F(BaseElementTest, EditedCommentAndDescriptionComeBackFromTheSheet)
{
    ZMCoreGroupElement arm(nullptr, ZMElementType::ARM, 8, "ARM 1", -1, QString());
    ptree edited = arm.GetProperties({});
    // Edits the values inside the description the element itself gave, as a sheet would, and hands
    // the same tree back.
    for (auto& row : edited.get_child("group")) {
        const std::string name = zm_ptree::AttributeText(row.second, "name");
        row.second.put("<xmlattr>.value", name == "comment" ? "new comment" : "new description");
    }
    edited.put("property.<xmlattr>.value", "999"); // the read-only id row is not taken
    arm.UpdateProperties(edited, QVariant());
    EXPECT_EQ(arm.GetComment(), QStringLiteral("new comment"));
    EXPECT_EQ(arm.GetDescription(), QStringLiteral("new description"));
    EXPECT_EQ(arm.GetID(), 8);

    // Undo takes a description made before the edit. One from a fresh element has an empty
    // comment, so applying it must clear the edited text. The tree is a value of its own and
    // outlives the temporary element.
    ptree before =
        ZMCoreGroupElement(nullptr, ZMElementType::ARM, 9, "x", -1, QString()).GetProperties({});
    arm.UndoUpdateProperties(before, QVariant());
    EXPECT_TRUE(arm.GetComment().isEmpty());
}

TEST_F(BaseElementTest, ShowPropertiesHandsTheDescriptionAndItselfToTheSheet)
{
    ZMCoreGroupElement group(nullptr, ZMElementType::Group, 7, "G", -1, QString());
    group.ShowProperties({}); // no sheet registered: nothing happens
    group.ResetProperties();

    FakeSheet sheet;
    ZMCoreIDEServices::instance()->SetPropertiesWidget(&sheet);
    group.ShowProperties({});
    EXPECT_EQ(sheet.m_iShown, 1);
    EXPECT_EQ(sheet.m_pHandler, &group);
    // The element's description is built anew for the comparison, which holds because nothing
    // changed the element in between.
    EXPECT_EQ(toXml(sheet.m_Shown), toXml(group.GetProperties({})));
    group.ResetProperties();
    EXPECT_EQ(sheet.m_iResets, 1);
}

TEST_F(BaseElementTest, CaptionIconsComeFromTheTreeThePaletteOrTheItem)
{
    FakeIcons icons;
    // Must come before the pump is made and asked for its name, since the name "Pump" comes from
    // the palette and replaces the "stored" one given to the constructor.
    ZMCoreIDEServices::instance()->SetElementIcons(&icons);

    Probe group(nullptr, 1, "G");
    EXPECT_EQ(iconColor(group.GetProperties({})), QColor(Qt::green));

    // A screen item known to the palette is named and pictured by it, also when loaded.
    auto* pump = new ZMCoreGroupElement(nullptr, ZMElementType::Screen_Graphics_Item, 2,
                                        QStringLiteral("stored"), 101, QStringLiteral("lib"));
    // The pump has no parent to own it, so the pointer deletes it at the end of the test.
    std::unique_ptr<ZMCoreBaseElement> owner(pump);
    EXPECT_EQ(pump->GetName(), QStringLiteral("Pump"));
    const ptree pumpTree = pump->GetProperties({});
    EXPECT_EQ(zm_ptree::AttributeText(pumpTree.get_child("caption"), "title"), "Pump");
    EXPECT_EQ(iconColor(pumpTree), QColor(Qt::blue));

    // Subtype 102 is not in the palette, so the element keeps its own name and gets the project
    // tree's picture for a screen item.
    Probe unknown(nullptr, 3, QStringLiteral("Own"), ZMElementType::Screen_Graphics_Item, 102);
    EXPECT_EQ(unknown.GetName(), QStringLiteral("Own"));
    EXPECT_EQ(iconColor(unknown.GetProperties({})), QColor(Qt::yellow));

    // Library pictures are drawn over a white icon; texts have the resource picture.
    Probe image(nullptr, 4, QStringLiteral("I"), ZMElementType::Screen_Graphics_Item, 3000);
    // m_Picture is still null here, so only the white ground shows. Once the probe returns a red
    // picture, red covers the centre.
    EXPECT_EQ(iconColor(image.GetProperties({})), QColor(Qt::white));
    image.m_Picture = FakeIcons::solid(Qt::red);
    EXPECT_EQ(iconColor(image.GetProperties({})), QColor(Qt::red));
    Probe text(nullptr, 5, QStringLiteral("T"), ZMElementType::Screen_Graphics_Item, 3003);
    EXPECT_EQ(iconColor(text.GetProperties({})), QColor(Qt::magenta));
    // The fake paints any resource magenta, so the path asked for is checked apart from the
    // colour.
    EXPECT_EQ(icons.m_sAskedFor, QStringLiteral(":/Icons/texts.png"));
}

} // namespace
