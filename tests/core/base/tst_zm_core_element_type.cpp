// The element-type table and the default names of new elements.

#include "core/base/zm_core_element_type.h"

#include "core/base/zm_core_element_type_bimap.h"
#include "core/base/zm_core_group_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "tests/core/zm_core_test_support.h"

#include <QSet>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace zm_test;

// Numbers run from kFirstElementType to kLastElementType without gaps. Since the first is 1, the
// table size equals the last number. Looking each name up again also proves the names distinct: if
// two kinds shared one, one of them would come back as the other.
TEST(ElementTypeTable, EveryKindHasOneTypeNameBothWays)
{
    const ZMElementTypeBimap& table = GetElementTypeBimap();
    EXPECT_EQ(kFirstElementType, 1);
    EXPECT_EQ(table.size(), std::size_t(kLastElementType));
    for (int number = kFirstElementType; number <= kLastElementType; ++number) {
        const auto type = static_cast<ZMElementType>(number);
        const std::string name = GetElementTypeName(type);
        EXPECT_FALSE(name.empty()) << number;
        EXPECT_EQ(GetElementTypeByName(name), type) << name;
        EXPECT_FALSE(GetElementDisplayName(type).isEmpty()) << number;
    }
    // The numbers on both sides of the range give empty text, so a caller with a number out of
    // range gets an empty name and must handle it.
    EXPECT_EQ(GetElementTypeName(static_cast<ZMElementType>(0)), "");
    EXPECT_EQ(GetElementTypeName(static_cast<ZMElementType>(kLastElementType + 1)), "");
    EXPECT_TRUE(GetElementDisplayName(static_cast<ZMElementType>(kLastElementType + 1)).isEmpty());
}

// Pins number, stored name and display text together. Type names are unique, but display names may
// repeat: 15 and 16 are both "Functional Block", and several kinds are "Group". A display name
// therefore cannot lead back to a kind.
TEST(ElementTypeTable, StoredSpellingsAreKept)
{
    struct Row
    {
        int number;
        const char* typeName;
        QString displayName;
    };
    const Row rows[] = {
        {1, "objects", "Objects"},
        {2, "arm", "ARM"},
        {15, "fbd", "Functional Block"},
        {16, "header", "Functional Block"},
        {20, "channels", "Variables"},
        {21, "channel", "Variable"},
        // The "С" is the Cyrillic capital Es.
        {28, "message_dictionary_border_crossings",
         QStringLiteral("Message Dictionary (Border \u0421rossings)")},
        {53, "net_rs_protocols", "Net/RS Protocols"},
        {62, "generator", "Saw_Signal"},
        {66, "generator3", "Random Number"},
        {68, "dezedo_a_1", "Dezedo-A"},
        {83, "sql_database", "SQL query"},
        {85, "undefined", "Undefined"},
        // The data-source families' kinds, whose rows are their families'.
        {50, "read_write_driver", "Read/Write Driver"},
        {51, "read_write_driver_tag", "Read/Write Tag"},
        {52, "group_read_write_driver", "Group"},
        {54, "modbus", "MODBUS TCP"},
        {55, "modbus_rtu", "MODBUS RTU"},
        {56, "modbus_failure", "Failure"},
        {57, "modbus_error", "Error"},
        {58, "modbus_register", "MODBUS Register"},
        {59, "group_modbus", "Group"},
        {61, "group_generators", "Group"},
        {63, "generator0", "Triangle"},
        {64, "generator1", "Sine"},
        {65, "generator2", "Meander"},
        {82, "database", "Database"},
        {84, "group_database", "Group"},
    };
    for (const Row& row : rows) {
        const auto type = static_cast<ZMElementType>(row.number);
        EXPECT_EQ(GetElementTypeName(type), row.typeName);
        EXPECT_EQ(GetElementDisplayName(type), row.displayName);
    }
}

// A name of no kind reads as undefined, and is one this program does not know; the table's own
// "undefined" (which this program stores) and no name at all are not.
TEST(ElementTypeTable, UnknownTypeNamesAreUndefined)
{
    // Each name misses a table entry by little: a capital, a trailing space, a plural "s" or
    // another digit. The lookup is exact, unlike the test for taken names, which ignores case.
    for (const char* name : {"Objects", "objects ", "screen_graphics_items", "dezedo_a_2"}) {
        EXPECT_EQ(GetElementTypeByName(name), ZMElementType::Undefined) << name;
        EXPECT_TRUE(IsUnknownElementTypeName(name)) << name;
    }
    // Undefined alone does not tell an unknown name from an empty one or a stored "undefined".
    // Code that must tell them apart has to ask IsUnknownElementTypeName.
    EXPECT_EQ(GetElementTypeByName(""), ZMElementType::Undefined);
    for (const char* name : {"", "undefined", "objects", "screen_graphics_item"})
        EXPECT_FALSE(IsUnknownElementTypeName(name)) << name;
}

// --- Default names

class ElementNameTest : public CoreTest
{
protected:
    // Makes a group element whatever the type asked for, so an element of any kind can hold
    // children here. The name is taken as given and no naming rule runs. The parent's list holds
    // the element from then on, and the returned pointer serves only while the element stays in
    // the tree.
    ZMCoreBaseElement* add(ZMCoreBaseElement* parent, ZMElementType type, const char* name)
    {
        auto* element = new ZMCoreGroupElement(parent, type, ++m_lNextId, QString::fromUtf8(name),
                                               -1, QString());
        parent->Add(element);
        return element;
    }
    // The factory names the element from the parent's present state but does not put it into the
    // list. That is left to Add, so a second element made before the Add would not see the first
    // one.
    ZMCoreBaseElement* addNew(ZMCoreBaseElement* parent, ZMElementType type)
    {
        ZMCoreBaseElement* element =
            ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, type, -1, QString());
        parent->Add(element);
        return element;
    }

    void SetUp() override
    {
        CoreTest::SetUp();
        m_pRoot = std::make_unique<ZMCoreGroupElement>(nullptr, ZMElementType::Objects, 1,
                                                       QStringLiteral("Objects"), -1, QString());
    }
    // The tree goes first, so its elements are destroyed while what CoreTest set up is still in
    // place.
    void TearDown() override
    {
        m_pRoot.reset();
        CoreTest::TearDown();
    }

    // Incremented before use, so the ids given by add() start at 1001, well clear of the root's 1.
    long m_lNextId = 1000;
    std::unique_ptr<ZMCoreGroupElement> m_pRoot;
};

// With two variables in the list, the search starts at 3. The group "variable 3" does not raise
// the count of variables, but it takes the name, so the answer moves on to 4.
TEST_F(ElementNameTest, NumberedKindsCountTheScopeAndSkipNamesOfDirectChildren)
{
    ZMCoreBaseElement* arm = add(m_pRoot.get(), ZMElementType::ARM, "ARM 1");
    ZMCoreBaseElement* channels = add(arm, ZMElementType::Channels, "Variables");
    add(channels, ZMElementType::Channel, "Variable 1");
    add(channels, ZMElementType::Channel, "Variable 2");
    EXPECT_EQ(GetElementName(channels, ZMElementType::Channel), "Variable 3");

    add(channels, ZMElementType::Group, "variable 3"); // another kind, other case
    EXPECT_EQ(GetElementName(channels, ZMElementType::Channel), "Variable 4");

    // A plain folder is no scope: the name is made in the group of variables it lies in.
    ZMCoreBaseElement* folder = add(channels, ZMElementType::Group, "Folder");
    EXPECT_EQ(GetElementName(folder, ZMElementType::Channel), "Variable 4");
}

// All the children are groups, so the count of variables stays 0 and the search starts at 1.
// "variable 1" and "VARIABLE 2" take their numbers; "03", "3x" and "+3" do not take 3. Later the
// double space, the trailing space and the missing space leave 4 free in the same way.
TEST_F(ElementNameTest, OnlyTheExactSpellingOfANumberTakesIt)
{
    ZMCoreBaseElement* channels = add(m_pRoot.get(), ZMElementType::Channels, "Variables");
    for (const char* name :
         {"variable 1", "VARIABLE 2", "Variable 03", "Variable 3x", "Variable +3", "Variable  4",
          "Variable 4 ", "Variable4", "Variable 99999999999"})
        add(channels, ZMElementType::Group, name);
    EXPECT_EQ(GetElementName(channels, ZMElementType::Channel), "Variable 3");
    add(channels, ZMElementType::Group, "Variable 3");
    EXPECT_EQ(GetElementName(channels, ZMElementType::Channel), "Variable 4");
}

// The two variables in the folder make the count 2, so the search starts at 3. Only the direct
// children are tested for names, and the sole one is "Folder". The result may therefore equal the
// name of a nested element.
TEST_F(ElementNameTest, NestedElementsCountButAreNotTestedForTheirNames)
{
    ZMCoreBaseElement* channels = add(m_pRoot.get(), ZMElementType::Channels, "Variables");
    ZMCoreBaseElement* folder = add(channels, ZMElementType::Group, "Folder");
    add(folder, ZMElementType::Channel, "Variable 3");
    add(folder, ZMElementType::Channel, "Variable 4");
    EXPECT_EQ(GetElementName(channels, ZMElementType::Channel), "Variable 3");
}

TEST_F(ElementNameTest, FixedRulesForPlainKindsWorkstationsAndTheRest)
{
    ZMCoreBaseElement* resources = add(m_pRoot.get(), ZMElementType::Resources, "Resources");
    ZMCoreBaseElement* texts = add(resources, ZMElementType::Library_Resources_Texts, "Texts");
    add(texts, ZMElementType::Resources_Library_Text, "Text");
    add(m_pRoot.get(), ZMElementType::Group, "a");

    struct Case
    {
        ZMCoreBaseElement* parent;
        ZMElementType type;
        QString expected;
    };
    // The root has two children, the resources and the group "a", hence "ARM 3"; the resources
    // have one, hence "ARM 2". The root is of kind Objects, which is no numbering scope, so a
    // variable directly below it gets no number.
    const Case cases[] = {
        // Not numbered: the display name alone, taken or not.
        {texts, ZMElementType::Resources_Library_Text, "Text"},
        {m_pRoot.get(), ZMElementType::Message_System_Dictionary, "Message System Dictionary"},
        // Workstations: the parent's child count plus one, no uniqueness test.
        {m_pRoot.get(), ZMElementType::ARM, "ARM 3"},
        {resources, ZMElementType::ARM, "ARM 2"},
        // Without parent, and without any numbering scope above: the display name.
        {nullptr, ZMElementType::Channel, "Variable"},
        {nullptr, ZMElementType::ARM, "ARM"},
        {m_pRoot.get(), ZMElementType::Channel, "Variable"},
        // The library is numbered in the resources it lies in.
        {resources, ZMElementType::Library_Resources_Texts, "Text Library 2"},
        {texts, ZMElementType::Library_Resources_Texts, "Text Library 2"},
        // A kind outside the table.
        {m_pRoot.get(), static_cast<ZMElementType>(99), "Error"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetElementName(c.parent, c.type), c.expected) << static_cast<int>(c.type);
}

// The naming rule computed from scratch, to check the incremental naming data against.
class ReferenceNaming
{
public:
    // Walks the tree anew on every call and keeps nothing but the two constant sets, so no rename,
    // move or removal can leave it out of date. That makes it slow, but a fair measure for
    // GetElementName.
    static QString name(ZMCoreBaseElement* parent, ZMElementType type)
    {
        // Kinds that get a number, by their ZMElementType value: 2 is ARM and 21 a variable. The
        // list is written out here and not taken from the code under test, so a change to the
        // naming rule must be entered here as well.
        static const QSet<int> numbered = {2,  4,  10, 12, 21, 24, 25, 26, 27, 28, 30, 32, 34,
                                           36, 39, 40, 41, 47, 49, 50, 51, 52, 53, 54, 55, 58,
                                           59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 70, 71, 73,
                                           74, 75, 77, 78, 79, 80, 81, 82, 83, 84};
        // Kinds whose elements open a numbering scope. 20, the list of variables, is one; 1, the
        // root's kind, is not. Some kinds, such as 59, are in both sets: they are numbered and
        // also number what lies in them.
        static const QSet<int> scopes = {3,  8,  20, 22, 29, 39, 40, 41, 43, 44, 45, 46, 48, 49, 50,
                                         52, 53, 54, 55, 59, 60, 61, 69, 74, 76, 81, 82, 83, 84};
        const QString display = GetElementDisplayName(type);
        if (!parent || !numbered.contains(int(type)))
            return display;
        // Must come before the search for a scope: workstations are numbered by all the parent's
        // children, of whatever kind, and the result may be a name already in use.
        if (type == ZMElementType::ARM)
            return display + " " + QString::number(parent->ChildrenCount() + 1);
        // The search begins at the parent itself, so a list of variables is its own scope, while a
        // plain folder passes the question up to the nearest scope above it.
        const ZMCoreBaseElement* scope = parent;
        while (scope && !scopes.contains(int(scope->GetType())))
            scope = scope->GetParent();
        if (!scope)
            return display;
        // GetCountOfChild adds to the value passed in, so it has to start at zero. It counts at
        // any depth and includes the scope itself if that is of the same kind: an empty group of
        // kind 59 asked for another such group gives "Group 2".
        long count = 0;
        GetCountOfChild(scope, type, count);
        // Starting above the count means freed lower numbers are not filled again: with variables
        // 1, 2 and 3, renaming the first still gives 4 next. The loop ends because a finite list
        // of children can take only finitely many numbers.
        for (long n = count + 1;; ++n) {
            const QString candidate = display + " " + QString::number(n);
            bool taken = false;
            // Children of every kind are compared, not only those of the kind being named.
            for (const auto& child : scope->GetChildren())
                taken = taken || child->GetName().compare(candidate, Qt::CaseInsensitive) == 0;
            if (!taken)
                return candidate;
        }
    }
};

// Changes the tree at random, through its methods and behind their backs, and compares
// GetElementName with the reference before each change. Naming data kept between calls must notice
// every one of these changes.
TEST_F(ElementNameTest, NamesStayRightWhateverChangesTheTree)
{
    ZMCoreBaseElement* arm = add(m_pRoot.get(), ZMElementType::ARM, "ARM 1");
    ZMCoreBaseElement* channels = add(arm, ZMElementType::Channels, "Variables");
    ZMCoreBaseElement* programs = add(arm, ZMElementType::Programs, "Programs");
    // A folder that moves between the lists of channels and programs, keeping its parent.
    ZMCoreBaseElement* mover = add(channels, ZMElementType::Group, "Mover");
    ZMCoreBaseElement* moverList = channels;
    // These raw pointers are used until the last step, so none of the five elements may leave the
    // tree.
    std::vector<ZMCoreBaseElement*> folders = {channels, programs, mover,
                                               add(channels, ZMElementType::Group, "Folder"),
                                               add(channels, ZMElementType::Group_Channels, "G")};
    const ZMElementType kinds[] = {ZMElementType::Channel, ZMElementType::Group_Channels,
                                   ZMElementType::Program_ST, ZMElementType::Group};

    // A fixed seed repeats the same run, so a reported step can be reached again. The standard
    // fixes the generator's output but not the distribution's, so the steps may differ between
    // standard libraries.
    std::mt19937 random(20240301);
    // The size must not be 0: size - 1 would wrap to the largest value. That is why the cases
    // below check HasChildren() first.
    const auto pick = [&random](std::size_t size) {
        return std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
    };
    for (int step = 0; step < 3000; ++step) {
        ZMCoreBaseElement* folder = folders[pick(folders.size())];
        const ZMElementType kind = kinds[pick(std::size(kinds))];
        // The check comes before the step's own change, so a mismatch at step n was caused by an
        // earlier one. ASSERT stops there, as the following steps would start from a tree already
        // named wrongly.
        ASSERT_EQ(GetElementName(folder, kind), ReferenceNaming::name(folder, kind))
            << "step " << step;
        switch (pick(8)) {
        case 0:
        case 1:
        case 2: // the common case: a new element with its default name
            addNew(folder, kind);
            break;
        case 3: // a name that collides with what the next one would get
            // The buffer behind qPrintable lives to the end of this statement, which is enough
            // because add() turns it into a QString at once.
            add(folder, kind, qPrintable(ReferenceNaming::name(folder, kind).toUpper()));
            break;
        case 4:
            if (folder->HasChildren())
                folder->Get(int(pick(std::size_t(folder->ChildrenCount()))))
                    ->SetName(QStringLiteral("Variable %1").arg(step % 7));
            break;
        // The working folders lie directly in the two lists, so removing another child cannot take
        // one of them along with its subtree.
        case 5: { // any child but the folders the test works in
            ZMCoreBaseElement* child =
                folder->HasChildren() ? folder->Get(int(pick(std::size_t(folder->ChildrenCount()))))
                                      : nullptr;
            if (child && std::find(folders.begin(), folders.end(), child) == folders.end())
                folder->Remove(child);
            break;
        }
        // Goes past Add(), so naming data updated only there would miss this element. Putting it
        // first also shifts the index of every other child.
        case 6: { // straight into the list
            auto* element = new ZMCoreGroupElement(folder, kind, ++m_lNextId,
                                                   QStringLiteral("Program ST 2"), -1, QString());
            folder->GetChildren().prepend(QSharedPointer<ZMCoreBaseElement>(element));
            break;
        }
        // The mover's parent pointer still names the list of channels when it lies among the
        // programs. Names asked for in it are then made in the channels, while its contents are
        // counted in the programs. The shared pointer returned by takeAt keeps it alive between
        // the lists.
        case 7: { // move between lists without changing the parent pointer
            ZMCoreBaseElement* to = moverList == channels ? programs : channels;
            const int index = moverList->IndexOf(mover);
            to->GetChildren().append(moverList->GetChildren().takeAt(index));
            moverList = to;
            break;
        }
        }
    }
}

// Named, renamed and removed elements in two scopes used in turn, as a project is built: after
// every step the next default name of each scope is the one computed from scratch.
TEST_F(ElementNameTest, NamesFollowRenamesAdditionsAndRemovalsInScopesUsedInTurn)
{
    ZMCoreBaseElement* arm = add(m_pRoot.get(), ZMElementType::ARM, "ARM 1");
    ZMCoreBaseElement* channels = add(arm, ZMElementType::Channels, "Variables");
    ZMCoreBaseElement* programs = add(arm, ZMElementType::Programs, "Programs");
    ZMCoreBaseElement* folder = add(channels, ZMElementType::Group, "Folder");
    enum Op
    {
        AddDefault,
        MadeRenamedAdded,
        RenamedUnadded,
        Rename,
        Remove,
        AddInFolder
    };
    struct Step
    {
        Op op;
        ZMCoreBaseElement* scope;
        int index; // the child renamed or removed, from the end of the list when negative
        const char* name;
    };
    // The order matters, since each index refers to the list as the earlier steps left it. At
    // first the channels hold only "Folder", at index 0. After four additions -2 is "Variable 2",
    // and renaming it leaves the count at 3, so the next default is "Variable 4", not 2.
    const Step steps[] = {
        {AddDefault, channels, 0, ""},
        {AddDefault, channels, 0, ""},
        {AddDefault, programs, 0, ""},                   // the other scope in between
        {MadeRenamedAdded, channels, 0, "Pump level"},   // the demo writer's way
        {MadeRenamedAdded, programs, 0, "Program ST 9"}, // takes a number later names skip
        {Rename, channels, -2, "Pump speed"},            // frees a number below the count
        {AddDefault, channels, 0, ""},
        {Rename, channels, 1, "VARIABLE 7"}, // takes one above, other case
        {AddDefault, channels, 0, ""},
        {AddDefault, channels, 0, ""},
        {RenamedUnadded, channels, 0, "Variable 9"}, // not in the list: takes nothing
        {Rename, channels, -1, "variable 5"},        // two children on one number
        {Rename, channels, 2, "Variable 5"},
        {Remove, channels, -1, ""}, // one of the two goes: 5 stays taken
        {AddDefault, channels, 0, ""},
        {Remove, channels, 1, ""}, // a smaller count: names start lower
        {AddDefault, channels, 0, ""},
        {AddInFolder, channels, 0, "Variable 12"}, // counts, its name does not
        {Rename, folder, -1, "Variable 2"},        // nested: its name never counts
        {AddDefault, programs, 0, ""},
        {Remove, programs, 0, ""},
        {Rename, programs, -1, "Program ST 1"},
        {AddDefault, programs, 0, ""},
        {AddDefault, channels, 0, ""},
    };
    // A negative index counts from the end: in a list of four, -2 gives 2. The index must lie
    // within the list.
    const auto child = [](ZMCoreBaseElement* parent, int index) {
        return parent->Get(index < 0 ? parent->ChildrenCount() + index : index);
    };
    const ZMElementType channel = ZMElementType::Channel;
    const ZMElementType program = ZMElementType::Program_ST;
    // Owns the elements that never enter the tree. They live until the end of the test, so their
    // names exist during all later checks, and they are freed before TearDown destroys the tree
    // that holds their parent.
    std::vector<std::unique_ptr<ZMCoreBaseElement>> unadded;
    int number = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(++number);
        const ZMElementType kind = step.scope == programs ? program : channel;
        switch (step.op) {
        case AddDefault:
            addNew(step.scope, kind);
            break;
        case MadeRenamedAdded:
        // The new name is set before Add(), so the default name made by the factory never appears
        // in the list and must not count as taken.
        case RenamedUnadded: {
            ZMCoreBaseElement* element =
                ZMTreeNodeElementsFactory::GetNewTreeNodeElement(step.scope, kind, -1, QString());
            element->SetName(QString::fromUtf8(step.name));
            if (step.op == MadeRenamedAdded)
                step.scope->Add(element);
            else
                unadded.emplace_back(element);
            break;
        }
        case Rename:
            child(step.scope, step.index)->SetName(QString::fromUtf8(step.name));
            break;
        case Remove:
            step.scope->Remove(child(step.scope, step.index));
            break;
        // Works on the folder whatever scope the step names; the channels in the table only select
        // the kind.
        case AddInFolder:
            add(folder, channel, step.name);
            break;
        }
        // Asking for both scopes after every step makes GetElementName switch between them each
        // time. The folder is no scope, so its answer has to equal that of the channels.
        EXPECT_EQ(GetElementName(channels, channel), ReferenceNaming::name(channels, channel));
        EXPECT_EQ(GetElementName(programs, program), ReferenceNaming::name(programs, program));
        EXPECT_EQ(GetElementName(folder, channel), ReferenceNaming::name(folder, channel));
    }
    // What the steps made, so a wrong reference cannot pass unseen.
    EXPECT_EQ(GetElementName(channels, channel), QStringLiteral("Variable 9"));
    // The programs end as 9, 1 and 3: the count of 3 starts the search at 4, which is free. The
    // channels hold seven variables and the folder one more, which gives 9; the "Variable 9" never
    // added does not block it.
    EXPECT_EQ(GetElementName(programs, program), QStringLiteral("Program ST 4"));
}

// The groups G, G2 and G3 give 3, as the starting element counts too. The second call starts from
// 10 and gives 11: the function adds to its argument, so the caller must reset it.
TEST_F(ElementNameTest, CountOfChildIncludesTheElementItself)
{
    ZMCoreBaseElement* group = add(m_pRoot.get(), ZMElementType::Group, "G");
    add(add(group, ZMElementType::Group, "G2"), ZMElementType::Group, "G3");
    add(group, ZMElementType::Channel, "V");
    long count = 0;
    GetCountOfChild(group, ZMElementType::Group, count);
    EXPECT_EQ(count, 3);
    count = 10;
    GetCountOfChild(m_pRoot.get(), ZMElementType::Channel, count);
    EXPECT_EQ(count, 11);
}

} // namespace
