// The maintenance verbs of link fields, with real link ends in the real registry.

#include "core/link_fields/zm_link_fields.h"

#include "core/base/zm_core_settings_item_element.h"
#include "core/elements/zm_core_screen_element.h"
#include "tests/core/base/zm_settings_item_test_fixtures.h"
#include "tests/core/link_fields/zm_link_test_elements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <utility>

using namespace zm_test;

// Readable records in failure messages.
void PrintTo(const LinkRecord& r, std::ostream* out)
{
    *out << "{" << r.self_id << " -> " << r.external_id << " kind " << static_cast<int>(r.link_type)
         << " dir " << static_cast<int>(r.direction) << " dim " << static_cast<int>(r.dimension)
         << (r.is_event ? " event" : "") << " '" << r.subname.toStdString() << "' params '"
         << r.params.toStdString() << "'}";
}

namespace {

// Drives the maintenance verbs that a link field takes through UpdateLink, each a text with an
// optional argument: snapshots, dropping records whose far end is gone, re-creating the missing
// half at the far end, and rewriting ids, subnames or parameters. The field tests set up one half
// by hand and then look at the records, the repaint count and the recorded change announcements.
// Later tests chain the verbs as undo and paste need them: save to a tree, load, renumber if the
// element is a copy, drop dead records, then restore the far halves. The last fixture repeats that
// chain with real screen elements.
const QString kFill = QStringLiteral("Filling | Color");
// A single announcement leaves two entries, one before the change and one after it. Comparing
// whole lists therefore also catches a second announcement.
const QStringList kAnnouncedOnce = {"about", "changed"};

class LinkMaintenanceTest : public LinkTest
{
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        screen = std::make_unique<LinkEnd>(nullptr, 1, "Screen 1", ZMElementType::Screen);
        item = std::make_unique<ScreenItem>(screen.get(), 2, "Rect");
        var = std::make_unique<LinkEnd>(nullptr, 10, "Level");
        // Created last, so its list starts empty after the elements are set up. The teardown
        // removes it first for the same reason.
        recorder = std::make_unique<ChangeRecorder>();
    }
    void TearDown() override
    {
        recorder.reset();
        item.reset();
        var.reset();
        screen.reset();
        LinkTest::TearDown();
    }

    // A half held by the screen item's fill, pointing at externalId.
    static void addFill(ZMLinkBase& field, long externalId, const QString& guid = QString())
    {
        // This writes the near half only; the variable gets nothing, which is the state the
        // restore verbs have to mend. The self id is 2, the item's id, and the final true forces
        // the append even for an equal record.
        field.AddLink(2, externalId, ZMLinkType::property, tdIN, dtCOLOR, false, kFill, "p", guid,
                      true);
    }

    std::unique_ptr<LinkEnd> screen;
    std::unique_ptr<ScreenItem> item;
    std::unique_ptr<LinkEnd> var;
    std::unique_ptr<ChangeRecorder> recorder;
};

TEST_F(LinkMaintenanceTest, OnlyTheNineVerbsAreAnswered)
{
    addFill(item->m_Fill, 10);
    const QList<LinkRecord> before = item->m_Fill.GetLinkRecords();
    // Verbs match as whole texts with their case: a capital letter or a trailing space makes them
    // unknown. An unknown verb returns false and leaves the records alone.
    for (const QVariant& verb : {QVariant(), QVariant("Save"), QVariant("save "),
                                 QVariant("restore items"), QVariant(5)}) {
        EXPECT_FALSE(item->m_Fill.UpdateLink(verb, QVariant())) << verb.toString().toStdString();
        EXPECT_EQ(item->m_Fill.GetLinkRecords(), before);
    }
    // A known verb can be refused too. An invalid argument holds no id, and the records must keep
    // theirs instead of being renumbered to 0.
    EXPECT_FALSE(item->m_Fill.UpdateLink("update self id", QVariant()));
    EXPECT_EQ(item->m_Fill.GetLinkRecords(), before);
    EXPECT_TRUE(recorder->events().isEmpty());
}

TEST_F(LinkMaintenanceTest, SaveAndRestoreGiveTheSnapshotBackOnce)
{
    ZMLinkBase& field = item->m_Fill;
    addFill(field, 10);
    const QList<LinkRecord> saved = field.GetLinkRecords();
    EXPECT_TRUE(field.UpdateLink("save", QVariant()));
    addFill(field, 11);
    EXPECT_TRUE(field.UpdateLink("restore", QVariant()));
    // The snapshot replaces the whole list, so the record to 11 added after saving is gone.
    EXPECT_EQ(field.GetLinkRecords(), saved);

    addFill(field, 12);
    const QList<LinkRecord> current = field.GetLinkRecords();
    // The verb still returns true when there is no snapshot to give back; only the unchanged list
    // shows that nothing was restored.
    EXPECT_TRUE(field.UpdateLink("restore", QVariant()));
    EXPECT_EQ(field.GetLinkRecords(), current) << "the snapshot is used once";

    // Saving an empty field forgets the older snapshot and keeps none.
    ZMLinkBase copy = field;
    // The copy takes a snapshot of its own. Restoring the copy further down must not disturb the
    // list of the field it was copied from.
    EXPECT_TRUE(copy.UpdateLink("save", QVariant()));
    field.Clear();
    EXPECT_TRUE(field.UpdateLink("save", QVariant()));
    addFill(field, 13);
    const QList<LinkRecord> afterEmptySave = field.GetLinkRecords();
    EXPECT_TRUE(copy.UpdateLink("restore", QVariant()));
    // The field was empty when last saved, so there is nothing to give back and the record to 13
    // stays. An older snapshot left in place would bring its records back here.
    EXPECT_TRUE(field.UpdateLink("restore", QVariant()));
    EXPECT_EQ(field.GetLinkRecords(), afterEmptySave);
    EXPECT_TRUE(recorder->events().isEmpty());
}

TEST_F(LinkMaintenanceTest, RemoveFailKeepsOnlyRecordsToTheLinkEndsTheyWereMadeWith)
{
    ZMLinkBase field(ZMLinkBase::multiple);
    const QString varGuid = var->m_Links.GetLinkGUID();
    struct Case
    {
        const char* name;
        long externalId;
        QString guid;
        bool kept;
    };
    // Being alive is not enough: the item with id 2 exists but is dropped, as it is no link end
    // like a variable or a screen. If the record stores a GUID, the far element's field must have
    // that GUID; an empty one is accepted as unknown.
    const QList<Case> cases = {
        {"far element deleted", 99, QString(), false},
        {"far element is a screen item", 2, QString(), false},
        {"variable whose field has that GUID", 10, varGuid, true},
        {"variable, GUID not known", 10, QString(), true},
        {"variable now holds another field", 10, "{00000000-0000-0000-0000-000000000000}", false},
        {"screen: a link end too", 1, screen->m_Links.GetLinkGUID(), true},
    };
    for (const Case& c : cases) {
        // The case name doubles as the subname. It keeps the three records to id 10 distinct, so
        // they are added without force, and it names the survivors afterwards.
        field.AddLink(5, c.externalId, ZMLinkType::property, tdIN, dtDINT, false,
                      QString::fromLatin1(c.name), "", c.guid, false);
    }
    EXPECT_TRUE(field.UpdateLink("remove fail", QVariant()));
    QStringList kept;
    for (const LinkRecord& r : field.GetLinkRecords())
        kept << r.subname;
    QStringList expected;
    for (const Case& c : cases) {
        if (c.kept)
            expected << QString::fromLatin1(c.name);
    }
    // Comparing lists checks the order as well: the third, fourth and sixth cases stay, in that
    // order.
    EXPECT_EQ(kept, expected);
    EXPECT_TRUE(recorder->events().isEmpty());
}

TEST_F(LinkMaintenanceTest, RestoreLinksRecreatesTheFarHalfOfAVariableOnce)
{
    addFill(item->m_Fill, 10);
    EXPECT_TRUE(item->m_Fill.UpdateLink("restore links", QVariant()));
    ASSERT_EQ(var->m_Links.GetLinkRecords().size(), 1);
    const LinkRecord& half = var->m_Links.GetLinkRecords().at(0);
    // The near half 2 -> 10 with tdIN has to give 10 -> 2 with tdOUT, while kind, dimension,
    // subname and parameters carry over unchanged. Equality leaves out the far GUID and the copies
    // of the other half, so these are not checked here.
    EXPECT_EQ(half, [] {
        LinkRecord r;
        r.self_id = 10;
        r.external_id = 2;
        r.link_type = ZMLinkType::property;
        r.direction = tdOUT;
        r.dimension = dtCOLOR;
        r.subname = kFill;
        r.params = "p";
        return r;
    }());
    // The variable is repainted because its own list changed, and only once for the one half
    // added.
    EXPECT_EQ(var->m_iRepaints, 1);
    EXPECT_EQ(recorder->events(), kAnnouncedOnce);

    // The half is there now: nothing is added, repainted or announced.
    EXPECT_TRUE(item->m_Fill.UpdateLink("restore links", QVariant()));
    EXPECT_EQ(var->m_Links.GetLinkRecords().size(), 1);
    EXPECT_EQ(var->m_iRepaints, 1);
    EXPECT_EQ(recorder->events(), kAnnouncedOnce);
}

TEST_F(LinkMaintenanceTest, RestoreLinksDropsRecordsToDeletedElementsAndAnnouncesOnce)
{
    ZMLinkBase field(ZMLinkBase::multiple);
    // Neither id belongs to an element. Two records go in one call, but the announcement must not
    // be repeated for each.
    addFill(field, 98);
    addFill(field, 99);
    EXPECT_TRUE(field.UpdateLink("restore links", QVariant()));
    EXPECT_FALSE(field.IsLinks());
    EXPECT_EQ(recorder->events(), kAnnouncedOnce);
}

TEST_F(LinkMaintenanceTest, RestoreLinksRecreatesAScreenItemHalfInTheFieldOfTheStoredGuid)
{
    LinkRecord r;
    // This is the variable's half, so the item with id 2 is now the far end that lacks its record.
    r.self_id = 10;
    r.external_id = 2;
    r.link_type = ZMLinkType::event_link;
    r.is_event = true;
    r.direction = tdOUT;
    r.dimension = dtCOLOR;
    r.subname = kFill;
    r.params = "var side";
    // The subname names the fill, while the GUID is that of the transparency field. This shows
    // that the GUID alone picks the field to restore into.
    r.external_guid = item->m_Transparency.GetLinkGUID();
    LinkRecord copied = r;
    // The copies differ from the record's own kind, dimension and parameters, so each value
    // checked below tells which source it came from.
    copied.external_link_type = ZMLinkType::property;
    copied.external_dimension = dtDINT;
    copied.external_params = "item side";

    struct Case
    {
        const char* name;
        LinkRecord record;
        ZMLinkType type;
        CZMDataDimension dimension;
        bool isEvent;
        QString params;
    };
    const QList<Case> cases = {
        {"from the copies of the other half", copied, ZMLinkType::property, dtDINT, false,
         "item side"},
        // A record read back from a file (undone deletion, paste) has no copies.
        {"without copies: as the record", r, ZMLinkType::event_link, dtCOLOR, true, "var side"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own recorder, so announcements from an earlier case do not count.
        ChangeRecorder changes;
        // The half restored by the case before has to go, or this case would have nothing to
        // re-create.
        item->m_Transparency.Clear();
        var->m_Links.SetLinkRecords({c.record});
        EXPECT_TRUE(var->m_Links.UpdateLink("restore links", QVariant()));
        EXPECT_FALSE(item->m_Fill.IsLinks());
        ASSERT_EQ(item->m_Transparency.GetLinkRecords().size(), 1);
        const LinkRecord& half = item->m_Transparency.GetLinkRecords().at(0);
        EXPECT_EQ(half.self_id, 2);
        EXPECT_EQ(half.external_id, 10);
        EXPECT_EQ(half.direction, tdIN);
        EXPECT_EQ(half.subname, kFill);
        EXPECT_EQ(half.link_type, c.type);
        EXPECT_EQ(half.dimension, c.dimension);
        // The event flag has no copy of its own among those set above: it is false with the copied
        // property kind and true with the record's event kind.
        EXPECT_EQ(half.is_event, c.isEvent);
        EXPECT_EQ(half.params, c.params);
        EXPECT_EQ(changes.events(), kAnnouncedOnce);
    }

    // A GUID that the screen item does not hold leaves the record and re-creates nothing.
    ChangeRecorder changes;
    item->m_Transparency.Clear();
    // The item exists, so the variable's record is not dropped as dead, but no field matches the
    // GUID. Guessing a field by subname would put the half in the fill.
    r.external_guid = "{unknown}";
    var->m_Links.SetLinkRecords({r});
    EXPECT_TRUE(var->m_Links.UpdateLink("restore links", QVariant()));
    EXPECT_EQ(var->m_Links.GetLinkRecords().size(), 1);
    EXPECT_FALSE(item->m_Transparency.IsLinks());
    EXPECT_TRUE(changes.events().isEmpty());
}

TEST_F(LinkMaintenanceTest, RestoreEventsLinksGivesTheFarVariableAnEventLink)
{
    addFill(item->m_Fill, 10); // kind 1 in the record
    EXPECT_TRUE(item->m_Fill.UpdateLink("restore events links", QVariant()));
    ASSERT_EQ(var->m_Links.GetLinkRecords().size(), 1);
    // Here the verb decides the kind: the near record is a property link without the event flag,
    // yet the new far half gets both the event kind and the flag.
    EXPECT_EQ(var->m_Links.GetLinkRecords().at(0).link_type, ZMLinkType::event_link);
    EXPECT_TRUE(var->m_Links.GetLinkRecords().at(0).is_event);
    EXPECT_EQ(recorder->events(), kAnnouncedOnce);
}

TEST_F(LinkMaintenanceTest, CreateCloneDropsRecordsToDeletedElementsAndAnnouncesWhenItDid)
{
    struct Case
    {
        const char* name;
        QList<long> farIds;
        QList<long> kept;
        QStringList events;
    };
    // Only the existence of the far element counts here. Id 2, the screen item that "remove fail"
    // drops, stays. An announcement comes only if a record went, so a field without records causes
    // none.
    const QList<Case> cases = {
        {"no records: nothing changed", {}, {}, {}},
        {"far element deleted", {99}, {}, kAnnouncedOnce},
        {"far elements of any kind stay", {2, 10}, {2, 10}, {}},
        {"mixed", {10, 99}, {10}, kAnnouncedOnce},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChangeRecorder changes;
        ZMLinkBase field(ZMLinkBase::multiple);
        for (long id : c.farIds)
            addFill(field, id);
        EXPECT_TRUE(field.UpdateLink("create clone", QVariant()));
        QList<long> kept;
        for (const LinkRecord& r : field.GetLinkRecords())
            kept << r.external_id;
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(changes.events(), c.events);
    }
}

// A parameter edit changes the field's first record, the one the property sheet shows; its undo
// and redo put back that record's text and leave the others (an older file's field may hold
// several) as they are.
TEST_F(LinkMaintenanceTest, ConfigLinkUndoRedoSetsTheParametersOfTheEditedRecordOnly)
{
    struct Case
    {
        const char* name;
        QString argument; // %1 is the field's GUID
        bool result;
        QString params; // of the first record afterwards; the second keeps "second"
    };
    // True means that the argument could be read, not that something changed: another field's GUID
    // gives true and leaves "old". Splitting must give exactly two parts, so "%1~a~b" with its two
    // separators is refused, while a joined text has its inner "~" escaped and passes.
    const QList<Case> cases = {
        {"own GUID", JoinLinkVerbArgument("%1", "6;5;0;0;0;0=0"), true, "6;5;0;0;0;0=0"},
        {"own GUID, empty parameters", "%1~", true, ""},
        {"parameters holding the separator", JoinLinkVerbArgument("%1", "6;12;3;0;a~b;0=x~y"), true,
         "6;12;3;0;a~b;0=x~y"},
        {"another field's GUID", "{other}~1;2", true, "old"},
        {"unescaped separator in the parameters", "%1~a~b", false, "old"},
        {"no separator", "%1", false, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZMLinkBase field(ZMLinkBase::multiple);
        field.AddLink(1, 2, ZMLinkType::property, tdIN, dtDINT, false, "a", "old", {}, false);
        field.AddLink(1, 3, ZMLinkType::property, tdIN, dtDINT, false, "b", "second", {}, false);
        // The GUID is new for each field, so it can only be put into the argument once the field
        // exists.
        const QString argument = QString(c.argument).replace("%1", field.GetLinkGUID());
        EXPECT_EQ(field.UpdateLink("config_link_undo_redo", argument), c.result);
        ASSERT_EQ(field.GetLinkRecords().size(), 2);
        EXPECT_EQ(field.GetLinkRecords().at(0).params, c.params);
        EXPECT_EQ(field.GetLinkRecords().at(1).params, QStringLiteral("second"));
    }
    // A field without records has nothing to set.
    ZMLinkBase empty(ZMLinkBase::multiple);
    // The GUID matches and the argument is well formed, so the call succeeds, but it must not
    // create a record to hold the parameters.
    EXPECT_TRUE(empty.UpdateLink("config_link_undo_redo",
                                 JoinLinkVerbArgument(empty.GetLinkGUID(), "1;2")));
    EXPECT_TRUE(empty.GetLinkRecords().isEmpty());
}

TEST_F(LinkMaintenanceTest, UpdateSubnameReplacesOnlyWholeComponents)
{
    struct Case
    {
        QString argument;
        QString before;
        QString after;
    };
    const QString rename = JoinLinkVerbArgument("Item 1", "Item 2");
    // Components are the parts between " | ". "Item 1" must therefore not match inside "Item 12"
    // or "My Item 1", though it matches at the start, middle or end of a path and each time it
    // occurs. An old text of several components, such as "Group | Item 1", has to match a run of
    // whole ones.
    const QList<Case> cases = {
        {rename, "Item 1", "Item 2"},
        {rename, "Item 12", "Item 12"},
        {rename, "Item 1 | Color", "Item 2 | Color"},
        {rename, "Items | Item 1 | Color", "Items | Item 2 | Color"},
        {rename, "My Item 1 | Color", "My Item 1 | Color"},
        {rename, "Item 1 | Item 1", "Item 2 | Item 2"},
        {JoinLinkVerbArgument("Group | Item 1", "Group | Item 3"), "Group | Item 1 | Color",
         "Group | Item 3 | Color"},
        {JoinLinkVerbArgument("Group | Item 1", "Group | Item 3"), "Group | Item 12",
         "Group | Item 12"},
        {JoinLinkVerbArgument("a~b", "c"), "x | a~b", "x | c"},
        {"Item 1", "Item 1", "Item 1"},          // no separator
        {"Item 1~Item 2~x", "Item 1", "Item 1"}, // two separators
        {"~Item 2", "", ""},                     // an empty old text matches nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.argument + " on " + c.before).toStdString());
        ZMLinkBase field(ZMLinkBase::multiple);
        field.AddLink(1, 2, ZMLinkType::property, tdIN, dtDINT, false, c.before, "", {}, false);
        // Unlike "config_link_undo_redo", this verb returns true even for an argument it cannot
        // split, so only the subname shows that nothing was renamed.
        EXPECT_TRUE(field.UpdateLink("update subname", c.argument));
        EXPECT_EQ(field.GetLinkRecords().at(0).subname, c.after);
    }
}

TEST_F(LinkMaintenanceTest, UpdateSelfIdRenumbersEveryRecord)
{
    ZMLinkBase field(ZMLinkBase::multiple);
    addFill(field, 10);
    addFill(field, 11);
    EXPECT_TRUE(field.UpdateLink("update self id", QVariant(qlonglong(57))));
    for (const LinkRecord& r : field.GetLinkRecords())
        EXPECT_EQ(r.self_id, 57);
    // This id is larger than 32 bits can hold. Cut down to 32 bits it would come back as
    // 410065408, so the whole path from the argument to the record has to keep 64 bits.
    EXPECT_TRUE(field.UpdateLink("update self id", QVariant(qlonglong(9000000000))));
    EXPECT_EQ(field.GetLinkRecords().at(1).self_id, 9000000000L);
}

TEST_F(LinkMaintenanceTest, PastingAnItemLinksTheCopyToTheSameVariable)
{
    linkFieldTo(*item, item->m_Fill, kFill, *var, dtCOLOR, "p");
    ptree copy;
    item->m_Fill.Save(copy, "filling_color", "save guid");

    ScreenItem pasted(screen.get(), 3, "Rect");
    // The loaded records still say self id 2, and the pasted field takes over the original's GUID.
    // The renumbering has to come before "restore links": with id 2 the variable would already
    // hold the matching half, and the copy would get none.
    pasted.m_Fill.Load(copy, "filling_color", "restore guid");
    EXPECT_TRUE(pasted.m_Fill.UpdateLink("update self id", QVariant(qlonglong(3))));
    // Dropping dead records comes before restoring. The variable still has the field GUID that was
    // saved with the link, so the record stays.
    EXPECT_TRUE(pasted.m_Fill.UpdateLink("remove fail", QVariant()));
    EXPECT_TRUE(pasted.m_Fill.UpdateLink("restore links", QVariant()));

    // Each item holds its own link; the variable holds one half for each of them.
    ASSERT_EQ(pasted.m_Fill.GetLinkRecords().size(), 1);
    EXPECT_EQ(pasted.m_Fill.GetLinkRecords().at(0).self_id, 3);
    EXPECT_EQ(item->m_Fill.GetLinkRecords().size(), 1);
    QList<long> halves;
    for (const LinkRecord& r : var->m_Links.GetLinkRecords())
        halves << r.external_id;
    // The original's half stays first and the copy's is added after it; a restored half must not
    // replace that of another element.
    EXPECT_EQ(halves, QList<long>({2, 3}));
}

TEST_F(LinkMaintenanceTest, UndoingADeletionBringsBothHalvesBack)
{
    linkFieldTo(*item, item->m_Fill, kFill, *var, dtCOLOR, "p");
    ptree kept;
    // The tree has to be written while the item still holds its link, and with GUIDs, so that the
    // item made later gets the same field GUID back.
    item->m_Fill.Save(kept, "filling_color", "save guid");
    const QString guid = item->m_Fill.GetLinkGUID();
    item.reset();
    ASSERT_FALSE(var->m_Links.IsLinks());

    // The new item takes the old id 2, since the saved record names it as its own end and the
    // variable's new half will point to it.
    item = std::make_unique<ScreenItem>(screen.get(), 2, "Rect");
    item->m_Fill.Load(kept, "filling_color", "restore guid");
    EXPECT_EQ(item->m_Fill.GetLinkGUID(), guid);
    item->m_Fill.UpdateLink("remove fail", QVariant());
    item->m_Fill.UpdateLink("restore links", QVariant());

    // One record on each side: restoring must neither double the loaded half nor leave the
    // variable without its own.
    ASSERT_EQ(item->m_Fill.GetLinkRecords().size(), 1);
    ASSERT_EQ(var->m_Links.GetLinkRecords().size(), 1);
    const LinkRecord& near = item->m_Fill.GetLinkRecords().at(0);
    const LinkRecord& far = var->m_Links.GetLinkRecords().at(0);
    EXPECT_EQ(far.self_id, near.external_id);
    EXPECT_EQ(far.external_id, near.self_id);
    EXPECT_EQ(far.direction, tdOUT);
    EXPECT_EQ(far.subname, near.subname);
    EXPECT_EQ(far.params, "p");
}

TEST(LinkVerbArgumentTest, JoinAndSplitRoundTripAnyTexts)
{
    // The texts include the separator "~", the escapes "#tilde#" and "#hash#" written out as plain
    // text, and lone "#" marks. An escaping that skipped "#" itself would turn a literal "#tilde#"
    // into "~" on the way back.
    const QList<QStringList> cases = {
        {"{guid}", "6;5;0;0;0;0=0"},
        {"", ""},
        {"a~b", "~"},
        {"~~", "x~"},
        // The escapes themselves, and marks that start none, come back as written.
        {"#tilde#", "x"},
        {"#hash#", "#tilde#~#hash#"},
        {"#", "a#b##"},
        {"1=a#comma#b", "#tilde"},
        // The three texts of a link-configuration request.
        {"{guid}", "0=a~b", ""},
        {"{guid}", "", "#tilde#"},
        {"", "", ""},
        {"{guid}", "~", "~~#~"},
    };
    for (const QStringList& texts : cases) {
        SCOPED_TRACE(texts.join(" | ").toStdString());
        const QString argument = JoinLinkVerbArguments(texts);
        // Every "~" inside a text has to be escaped, so the joined argument holds only the
        // separators: {"~~", "x~"} contains three of them but gives an argument with one.
        EXPECT_EQ(argument.count('~'), texts.size() - 1) << argument.toStdString();
        QStringList back;
        ASSERT_TRUE(SplitLinkVerbArguments(argument, texts.size(), back));
        EXPECT_EQ(back, texts);
        // The helpers for two texts have to give the same result as the list form, so these pairs
        // go through both.
        if (texts.size() == 2) {
            QString first;
            QString second;
            ASSERT_TRUE(
                SplitLinkVerbArgument(JoinLinkVerbArgument(texts[0], texts[1]), first, second));
            EXPECT_EQ(QStringList({first, second}), texts);
        }
    }
}

TEST(LinkVerbArgumentTest, ArgumentsOfAnotherPartCountAreRefusedAndChangeNothing)
{
    const struct
    {
        const char* argument;
        int count;
    } cases[] = {
        {"", 2}, {"abc", 2}, {"a~b~c", 2}, {"a~b", 3}, {"g~a~b~c", 3}, {"", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        // The outputs start with a marker text, so a split that fails halfway and leaves a partial
        // result behind is noticed.
        QStringList texts = {"unchanged"};
        EXPECT_FALSE(SplitLinkVerbArguments(c.argument, c.count, texts));
        EXPECT_EQ(texts, QStringList({"unchanged"}));
        if (c.count == 2) {
            QString first = "unchanged";
            QString second = "unchanged";
            EXPECT_FALSE(SplitLinkVerbArgument(c.argument, first, second));
            EXPECT_EQ(first, "unchanged");
            EXPECT_EQ(second, "unchanged");
        }
    }
    // Written without escapes: a "#" that starts no escape reads as it is.
    QStringList texts;
    // "#comma#" is no escape of this format and stays as written. The closing "~" yields a third
    // part that is empty, not a count of two.
    ASSERT_TRUE(SplitLinkVerbArguments("{g}~1=a#comma#b~", 3, texts));
    EXPECT_EQ(texts, QStringList({"{g}", "1=a#comma#b", ""}));
}

// --- A screen's half of a link, through a real screen and a real screen item element.

using FixtureItem = ZMScreenSettingsGraphicsItemElement<FixtureSettings>;

// A button on the screen "Main" that opens the screen "Pumps" (an event link) and whose fill
// follows a property of it (a property link), each linked in both halves as the screen editor
// links them, with converter texts.
class ScreenHalfRestoreTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        main = std::make_unique<ZMCoreScreenElement>(nullptr, ZMElementType::Screen, 50, "Main",
                                                     false, -1, QString());
        pumps = std::make_unique<ZMCoreScreenElement>(nullptr, ZMElementType::Screen, 70, "Pumps",
                                                      false, -1, QString());
        FixtureItem* button = addButton(60);
        // The event link is held by the action's parameter, not by the action itself, so the
        // parameter is what has to be fetched here.
        ZMEvent& open = parameterOf(addAction(button->GetSettings().m_Events, ZMEventID::MousePress,
                                              ZMEventAction::OpenScreen),
                                    ZMEventAction::OpenScreen);
        const QString screenName = open.GetEventSubName();
        // Both halves are written by hand and have to agree: ids exchanged, the button's tdOUT
        // against the screen's tdIN, and the same kind, dimension, subname and converter text.
        open.GetLinks().AddLink(60, 70, ZMLinkType::event_link, tdOUT, dtDINT, true, screenName,
                                "6;5;0;0;0;0=0", QString(), false);
        pumps->AddLink(60, ZMLinkType::event_link, tdIN, dtDINT, true, screenName, "6;5;0;0;0;0=0",
                       false);
        // The second link runs the other way: the fill reads (tdIN) what the screen gives (tdOUT).
        // The same two elements are thus joined by links of different kinds, which a restore must
        // not mix up.
        button->GetSettings().m_Fill.AddLink(60, 70, ZMLinkType::property, tdIN, dtCOLOR, false,
                                             kFill, "3;13;0;0;0;1=#FF00FF00", QString(), false);
        pumps->AddLink(60, ZMLinkType::property, tdOUT, dtCOLOR, false, kFill,
                       "3;13;0;0;0;1=#FF00FF00", false);
        // The tests compare with this later, so it is taken before anything is removed or copied.
        linked = halves();
        ASSERT_EQ(linked.size(), 2);
    }
    void TearDown() override
    {
        // The button's screen goes first, while the screen that the button's links point to still
        // exists.
        main.reset();
        pumps.reset();
        CoreTest::TearDown();
    }

    FixtureItem* addButton(long id)
    {
        // The button gets its screen as parent and is then also added to that screen's list, where
        // the tests find it by index.
        auto* button = new FixtureItem(main.get(), ZMElementType::Screen_Graphics_Item, id,
                                       "Button", 10, QString(), std::any());
        main->Add(button);
        return button;
    }
    // The screen editor's way back for an element made from its stored tree.
    static void restoreLinks(ZMCoreBaseElement& element)
    {
        // The order matters. Dead records go first, so nothing is restored from them. On a field,
        // "restore events links" makes an event half even from a property record, so it follows
        // "restore links", which has by then put back the halves with their own kinds.
        for (const char* verb : {"remove fail", "restore links", "restore events links"})
            element.UpdateLink(QString::fromLatin1(verb), QVariant());
    }
    // The halves the screen "Pumps" holds, in a fixed order.
    QList<LinkRecord> halves() const
    {
        QList<LinkRecord> records = pumps->GetLinks().GetLinkRecords();
        std::sort(records.begin(), records.end(), [](const LinkRecord& a, const LinkRecord& b) {
            // The restored halves need not come in the order in which they were first made. Two
            // halves of one button share the far id, so the subname decides between them.
            return std::make_pair(a.external_id, a.subname) <
                   std::make_pair(b.external_id, b.subname);
        });
        return records;
    }

    std::unique_ptr<ZMCoreScreenElement> main;
    std::unique_ptr<ZMCoreScreenElement> pumps;
    QList<LinkRecord> linked; // the screen's halves as the editor made them
};

TEST_F(ScreenHalfRestoreTest, UndoingADeletionGivesTheScreenItsHalvesBackAsTheyWere)
{
    ptree kept;
    // Saved before the links are removed, because RemoveLinks empties the button's fields and a
    // later save would hold no records to restore from.
    main->Get(0)->Save(kept, "save guid");
    main->Get(0)->RemoveLinks();
    main->Remove(main->Get(0));
    ASSERT_FALSE(pumps->IsLinks());

    // Id 60 again: the screen's old halves pointed to it, and the comparison below includes the
    // far id.
    auto* back = new FixtureItem(main.get(), ZMElementType::Screen_Graphics_Item, 60, "Button", 10,
                                 QString(), std::any());
    back->Load(kept, "restore guid");
    main->Insert(0, back);
    restoreLinks(*back);

    // Kind, event flag, dimension, direction and converter text: the link works as before.
    EXPECT_EQ(halves(), linked);
    EXPECT_TRUE(back->GetSettings().m_Fill.IsLinks());
}

TEST_F(ScreenHalfRestoreTest, APastedCopyLinksTheScreenWithHalvesLikeTheOriginals)
{
    ptree copied;
    main->Get(0)->Save(copied, "save guid");
    FixtureItem* copy = addButton(61);
    copy->Load(copied, "restore guid");
    // The loaded records still carry self id 60, so they are renumbered before the halves are
    // restored. The id is given as text here, where the field tests pass a number; both forms have
    // to work.
    copy->UpdateLink(QStringLiteral("update self id"), QStringLiteral("61"));
    restoreLinks(*copy);

    // Four halves are expected: the two for id 60 unchanged, then the same two with far id 61.
    // Appending them in this order fits the sorting in halves(), which puts the far id first.
    QList<LinkRecord> expected = linked;
    // The loop takes each record by value, so changing its id leaves the stored originals as they
    // were.
    for (LinkRecord record : linked) {
        record.external_id = 61;
        expected << record;
    }
    EXPECT_EQ(halves(), expected);
}

} // namespace
