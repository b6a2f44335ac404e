// The six message dictionary kinds as project-tree elements: made by the factory with their
// standard rows, saved and reopened through the project file, shown with the base rows only, and
// refusing to be deleted while a driver or a system message variable names them.

#include "core/elements/zm_core_message_dictionary_elements.h"

#include "core/base/izm_element_editor.h"
#include "core/base/izm_filter_and_message_log_element.h"
#include "core/base/zm_core.h"
#include "core/base/zm_core_checking_delete.h"
#include "core/base/zm_core_group_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_arm_element.h"
#include "tests/core/zm_core_test_support.h"
#include "tests/core/zm_project_test_support.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace zm_test;
using T = ZMElementType;

// The rows of any dictionary element; none for the system dictionary.
ZMDictionaryMessageList rowsOf(ZMCoreBaseElement* element)
{
    // The three classes are tried in turn because each has its own settings object. The rows are
    // returned as a list of their own, so callers can keep them after the element is gone.
    if (auto* plain = dynamic_cast<ZMCoreMessageDictionaryElement*>(element))
        return plain->GetSettings()->GetMessagesList();
    if (auto* bit = dynamic_cast<ZMCoreMessageDictionaryBitElement*>(element))
        return bit->GetSettings()->GetMessagesList();
    if (auto* border = dynamic_cast<ZMCoreMessageDictionaryBorderCrossingElement*>(element))
        return border->GetSettings()->GetMessagesList();
    // A null element ends here too, since dynamic_cast of null gives null. An empty result
    // therefore does not prove that the element was a dictionary; the tests check the class
    // separately.
    return {};
}

struct Kind
{
    T type;
    const char* editorKey;
    // A class cannot be stored as a value, so each row keeps a function that tries the cast to its
    // class.
    std::function<bool(ZMCoreBaseElement*)> isClass;
    // The number of rows in a newly made dictionary. The bit kinds have two rows for each bit, so
    // 8 bits give 16 rows and 32 bits give 64.
    int newRows;
    int bits; // 0 for the kinds without bits
};

template <class Element> bool is(ZMCoreBaseElement* e)
{
    return dynamic_cast<Element*>(e) != nullptr;
}

// The order matters. The save and open test compares this list by position with the project's
// dictionaries, where the system dictionary comes first and the others follow in the order they
// were added. The indexes 1, 3 and 5 used there also rely on it.
const std::vector<Kind>& kinds()
{
    static const std::vector<Kind> list = {
        {T::Message_System_Dictionary, "ZMMessageSystemDictionaryEditorWidget",
         is<ZMCoreMessageSystemDictionaryElement>, 0, 0},
        {T::Message_Dictionary, "ZMMessageDictionaryEditorWidget",
         is<ZMCoreMessageDictionaryElement>, 0, 0},
        {T::Message_Dictionary_Bit8, "ZMMessageDictionaryBitEditorWidget",
         is<ZMCoreMessageDictionaryBitElement>, 16, 8},
        {T::Message_Dictionary_Bit16, "ZMMessageDictionaryBitEditorWidget",
         is<ZMCoreMessageDictionaryBitElement>, 32, 16},
        {T::Message_Dictionary_Bit32, "ZMMessageDictionaryBitEditorWidget",
         is<ZMCoreMessageDictionaryBitElement>, 64, 32},
        {T::Message_Dictionary_Border_Crossings, "ZMMessageDictionaryBorderCrossingEditorWidget",
         is<ZMCoreMessageDictionaryBorderCrossingElement>, 7, 0},
    };
    return list;
}

// A tag, register or system message variable that names a message dictionary as its log.
class MessageLogUser : public ZMCoreGroupElement, public IZMFilterAndMessageLogElement
{
public:
    MessageLogUser(ZMCoreBaseElement* parent, T type, long id)
        : ZMCoreGroupElement(parent, type, id, QStringLiteral("user %1").arg(id), -1, QString())
    {
    }
    // A user names a message log and no filter, so a refusal in these tests can come only from the
    // message log question.
    bool isSuchFilter(long) override { return false; }
    bool isSuchMessageLog(long id) override { return id == m_lLog; }

    // Public so that a test can point the same user at one dictionary after another. The value -1
    // names none of them.
    long m_lLog = -1;
};

class MessageDictionaryElementsTest : public CoreTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to be called by hand because this override replaces it, and it runs
        // first so the process-wide state is ready before the test goes on.
        CoreTest::SetUp();
        ASSERT_TRUE(m_Dir.isValid());
    }

    QString path(const char* name) const { return m_Dir.filePath(QString::fromLatin1(name)); }

    // A project as the environment starts one; returns its "Message Dictionaries" folder.
    static ZMCoreBaseElement* newProject(ZMCore& core)
    {
        ZMCoreBaseElement* objects = zm_test::addTopLevel(core, T::Objects);
        // Adding the ARM element also creates its standard folders, among them the dictionaries
        // folder with the system dictionary already inside. The tests therefore add only the other
        // five kinds.
        const auto arm = ZMCoreARMElement::AddNew(core.GetCoreElements(), objects);
        for (const auto& child : std::as_const(*arm).GetChildren()) {
            if (child->GetType() == T::Message_Dictionaries)
                return child.data();
        }
        // ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded here and null is returned for the caller to assert on.
        ADD_FAILURE() << "no message dictionaries folder";
        return nullptr;
    }

    static ZMCoreBaseElement* folderOf(ZMCore& core)
    {
        // Finds the folder through the first dictionary's parent, so it gives null for a project
        // that has no dictionaries.
        const ChildElements_sp_t dictionaries = core.GetDictionaryElementsList();
        return dictionaries.isEmpty() ? nullptr : dictionaries.first()->GetParent();
    }

    QTemporaryDir m_Dir;
};

TEST_F(MessageDictionaryElementsTest, TheFactoryMakesEveryKindNewWithItsRowsAndLoadedWithout)
{
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(GetElementTypeName(kind.type));
        // Each kind is made both ways. A new element gets its standard rows, while one being
        // loaded starts empty, so that what it ends up with is decided by the file.
        for (bool isNew : {true, false}) {
            std::unique_ptr<ZMCoreBaseElement> element(
                ZMTreeNodeElementsFactory::GetTreeNodeElement(
                    nullptr, kind.type, 40, QStringLiteral("D"), 2, QStringLiteral("p"), isNew));
            ASSERT_TRUE(kind.isClass(element.get()));
            EXPECT_EQ(element->GetType(), kind.type);
            EXPECT_EQ(element->GetID(), 40);
            EXPECT_EQ(element->GetName(), QStringLiteral("D"));
            EXPECT_EQ(element->GetSubtype(), 2);
            EXPECT_EQ(element->GetElementPosition(), QStringLiteral("p"));
            EXPECT_TRUE(element->IsEditable());
            EXPECT_STREQ(dynamic_cast<ZMCoreEditableElementBase*>(element.get())->EditorKey(),
                         kind.editorKey);
            EXPECT_EQ(rowsOf(element.get()).size(), isNew ? kind.newRows : 0) << isNew;
            // The system dictionary is never deleted, so it has no deletion check.
            EXPECT_EQ(dynamic_cast<IZMCheckingDeleteElement*>(element.get()) != nullptr,
                      kind.type != T::Message_System_Dictionary);
            // Checked for the loaded form too: the bit count comes from the element kind and must
            // be right even while the dictionary has no rows.
            if (kind.bits) {
                auto* bit = dynamic_cast<ZMCoreMessageDictionaryBitElement*>(element.get());
                EXPECT_EQ(bit->GetBitsCount(), kind.bits);
            }
        }
    }
}

// The rows are edited in the editor; the sheet shows what a plain element of the kind shows, and
// an edit there refreshes an open editor without repainting it.
TEST_F(MessageDictionaryElementsTest, ThePropertySheetShowsOnlyTheBaseRows)
{
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(GetElementTypeName(kind.type));
        std::unique_ptr<ZMCoreBaseElement> element(ZMTreeNodeElementsFactory::GetTreeNodeElement(
            nullptr, kind.type, 41, QStringLiteral("D"), -1, QString(), true));
        // The plain element needs an id of its own because both exist at the same time. 42 has as
        // many digits as 41, so the XML sizes can still be compared directly.
        ZMCoreGroupElement plain(nullptr, kind.type, 42, QStringLiteral("D"), -1, QString());
        ptree expected = plain.GetProperties({});
        ptree shown = element->GetProperties({});
        EXPECT_EQ(toXml(shown).size(), toXml(expected).size());
        // Only the id differs.
        EXPECT_EQ(QString::fromStdString(toXml(shown)).replace(QStringLiteral("41"), "42"),
                  QString::fromStdString(toXml(expected)));

        // A new editor for each kind, so its counters start from zero and the expected count is 1
        // every time.
        zm_test::FakeEditor editor;
        ZMCoreIDEServices::instance()->RegisterEditor(
            QString::fromLatin1(kind.editorKey),
            [&editor](ZMCoreBaseElement*, QWidget*) -> IZMElementEditor* { return &editor; });
        ASSERT_NE(element->GetEditor(nullptr, nullptr), nullptr);
        const ZMDictionaryMessageList rows = rowsOf(element.get());
        // The sheet is passed back unchanged. Even so the open editor is refreshed once, and the
        // dictionary rows, which the sheet does not contain, must come through untouched.
        element->UpdateProperties(shown, QVariant());
        EXPECT_EQ(editor.m_iUpdates, 1);
        EXPECT_EQ(editor.m_iRepaints, 0);
        EXPECT_EQ(rowsOf(element.get()), rows);
        // The registered function refers to this round's editor, which is about to go out of
        // scope. Releasing the services removes it, which also matters because the three bit kinds
        // share one editor key.
        ZMCoreIDEServices::releaseInstance();
    }
}

TEST_F(MessageDictionaryElementsTest, EveryKindKeepsItsRowsAcrossSavingAndOpening)
{
    ZMCore core;
    ZMCoreBaseElement* folder = newProject(core);
    ASSERT_NE(folder, nullptr);
    for (const Kind& kind : kinds()) {
        // newProject() has already put a system dictionary in the folder, so adding one here would
        // give seven instead of the six asserted below.
        if (kind.type != T::Message_System_Dictionary)
            zm_test::addNew(folder, kind.type);
    }
    ChildElements_sp_t before = core.GetDictionaryElementsList();
    ASSERT_EQ(before.size(), 6);
    // Edits as the editors and the fire-alarm dialogs make them.
    auto* plain = dynamic_cast<ZMCoreMessageDictionaryElement*>(before[1].data());
    // A new plain dictionary has no rows, so two are added before rows[1] is used. The list is
    // then changed as a copy and takes effect only when it is set back.
    plain->GetSettings()->AddNewRows(2);
    ZMDictionaryMessageList rows = plain->GetSettings()->GetMessagesList();
    rows[1].value = -7;
    rows[1].message = QStringLiteral("Авария насоса");
    rows[1].tempDisable = true;
    plain->GetSettings()->SetMessagesList(rows);
    // Index 3 is the 16-bit dictionary. Only its row 3 is changed, so the other rows must come
    // back with their standard texts.
    dynamic_cast<ZMCoreMessageDictionaryBitElement*>(before[3].data())
        ->GetSettings()
        ->setMessage(QStringLiteral("Valve 2 open"), 3);
    // A border-crossing dictionary from the file holds exactly its stored rows.
    auto* border = dynamic_cast<ZMCoreMessageDictionaryBorderCrossingElement*>(before[5].data());
    // Keeps two of the seven standard rows, those at index 2 and 3. If loading filled the
    // dictionary up again, the comparison after reopening would fail.
    border->GetSettings()->SetMessagesList(border->GetSettings()->GetMessagesList().mid(2, 2));

    std::vector<ZMDictionaryMessageList> saved;
    for (const auto& dictionary : before)
        saved.push_back(rowsOf(dictionary.data()));
    ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, path("d.zm_scada_prj"), false))
        << core.GetLastSError().toStdString();
    // The list holds shared pointers, so it would keep the old elements alive after Clear(). It is
    // emptied first; the rows needed later are already copied into saved.
    before.clear();
    core.Clear();

    const auto again = zm_test::reopen(path("d.zm_scada_prj"));
    const ChildElements_sp_t after = again->GetDictionaryElementsList();
    ASSERT_EQ(after.size(), 6);
    EXPECT_EQ(folderOf(*again)->Get(0), after[0].data()); // the system dictionary comes first
    for (int n = 0; n < after.size(); ++n) {
        // Position n must be the same kind before saving, after opening and in kinds(), so this
        // also checks that the order of the folder is kept.
        const Kind& kind = kinds()[n];
        SCOPED_TRACE(GetElementTypeName(kind.type));
        EXPECT_EQ(after[n]->GetType(), kind.type);
        EXPECT_TRUE(kind.isClass(after[n].data()));
        EXPECT_EQ(rowsOf(after[n].data()), saved[n]);
        if (kind.bits) {
            auto* bit = dynamic_cast<ZMCoreMessageDictionaryBitElement*>(after[n].data());
            EXPECT_EQ(bit->GetBitsCount(), kind.bits);
        }
    }
    EXPECT_EQ(saved[3].size(), 32);
    // Rows run in pairs, off then on, so the On row of bit 15 is 2 * 15 + 1 = 31, the last of the
    // 32. Its standard text shows that the edit of row 3 did not spread.
    EXPECT_EQ(saved[3][31].message, QStringLiteral("<Bit_15_On>"));
    EXPECT_EQ(saved[5].size(), 2);
}

// A damaged file must not give a bit dictionary with fewer rows than the runtime addresses.
TEST_F(MessageDictionaryElementsTest, ADamagedProjectOpensWithCompleteBitDictionaries)
{
    // The project file is built from a fixture because the settings classes would not produce such
    // incomplete dictionaries themselves.
    writeProject(path("damaged.zm_scada_prj"),
                 fixture("message_dictionaries/project_with_damaged_bit_dictionaries.xml"));
    ZMCore core;
    ASSERT_TRUE(core.ZMOpen(path("damaged.zm_scada_prj"), false, nullptr))
        << core.GetLastSError().toStdString();
    const ChildElements_sp_t dictionaries = core.GetDictionaryElementsList();
    ASSERT_EQ(dictionaries.size(), 3);
    // The 16-bit dictionary must have 32 rows again. Row 0 keeps the text from the file, while
    // rows 1 and 31 are filled with the standard row for their own index, so a repair does not
    // discard what could be read.
    const ZMDictionaryMessageList valves = rowsOf(dictionaries[1].data());
    ASSERT_EQ(valves.size(), 32);
    EXPECT_EQ(valves[0].message, QStringLiteral("Valve 1 closed"));
    EXPECT_EQ(valves[1], ZMMessageDictionaryBitSettings::StandardRow(1));
    EXPECT_EQ(valves[31], ZMMessageDictionaryBitSettings::StandardRow(31));
    // The other bit dictionary must end up equal to a complete new one of 8 bits, which has 16
    // standard rows.
    EXPECT_EQ(rowsOf(dictionaries[2].data()),
              ZMMessageDictionaryBitSettings(8, true).GetMessagesList());
}

TEST_F(MessageDictionaryElementsTest, ADictionaryInUseRefusesToBeDeletedWithTheExactText)
{
    const QString drivers =
        QStringLiteral("You cannot remove this message log because it is used in drivers.");
    const QString systemVariables = QStringLiteral(
        "You cannot remove this message log because it is used in system variables.");
    // A marker that no check produces. If deletion is allowed, the reason must still hold it,
    // which shows that the text is written only on a refusal.
    const QString untouched = QStringLiteral("untouched");
    struct Case
    {
        const char* what;
        bool byTag;
        bool bySystemVariable;
        bool deletable;
        QString reason;
    };
    // The last case fixes the priority: when a tag and a system message variable both name the
    // dictionary, the text about drivers is the one reported.
    const std::vector<Case> cases = {
        {"unused", false, false, true, untouched},
        {"named by a driver's tag", true, false, false, drivers},
        {"named by a system message variable", false, true, false, systemVariables},
        {"named by both", true, true, false, drivers},
    };

    ZMCore core;
    ZMCoreBaseElement* folder = newProject(core);
    ASSERT_NE(folder, nullptr);
    ZMCoreBaseElement* arm = folder->GetParent();
    ZMCoreBaseElement* diagnostics = nullptr;
    for (const auto& child : std::as_const(*arm).GetChildren()) {
        if (child->GetType() == T::Diagnostics_And_Service)
            diagnostics = child.data();
    }
    ASSERT_NE(diagnostics, nullptr);
    auto* variable = new MessageLogUser(diagnostics, T::Sys_Var_Message, 9001);
    diagnostics->Add(variable);
    // The sources branch is built by hand as a second top-level element and appended to the
    // project, because the check looks for users in the whole project it is given.
    QSharedPointer<ZMCoreBaseElement> sources(new ZMCoreGroupElement(
        nullptr, T::Sources_Destinations, 9002, QStringLiteral("S"), -1, QString()));
    core.GetCoreElements().append(sources);
    ZMCoreBaseElement* custom = zm_test::addNew(sources.data(), T::Custom_Drivers);
    ZMCoreBaseElement* driver = zm_test::addNew(custom, T::Read_Write_Driver);
    // The tag sits below a driver inside the custom drivers folder, the place where the search for
    // drivers has to find it. The variable above sits under diagnostics in the same way.
    auto* tag = new MessageLogUser(driver, T::Read_Write_Driver_Tag, 9003);
    driver->Add(tag);

    for (const Kind& kind : kinds()) {
        if (kind.type == T::Message_System_Dictionary)
            continue;
        ZMCoreBaseElement* dictionary = zm_test::addNew(folder, kind.type);
        auto* check = dynamic_cast<IZMCheckingDeleteElement*>(dictionary);
        ASSERT_NE(check, nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(GetElementTypeName(kind.type)) + ": " + c.what);
            // When the tag should not match, it names another id instead of -1. A check that only
            // asked whether some log is set, without comparing ids, would then fail the "unused"
            // case.
            tag->m_lLog = c.byTag ? dictionary->GetID() : dictionary->GetID() + 1000;
            variable->m_lLog = c.bySystemVariable ? dictionary->GetID() : -1;
            QString reason = untouched;
            EXPECT_EQ(check->EnableDeleteElement(&core, reason), c.deletable);
            EXPECT_EQ(reason, c.reason);
            // Deleting the folder that holds it is refused as a whole, or allowed, alike.
            reason = untouched;
            // Starts from the ARM element, two levels above the dictionary, so the answer has to
            // come up from a nested child. Dictionaries of earlier rounds are still in the folder
            // and are covered by the same call.
            EXPECT_EQ(ZMCheckingDelete::EnableDeleteChildren(arm, &core, reason), c.deletable);
            EXPECT_EQ(reason, c.reason);
        }
        // Both users are released before the next kind, so none of the dictionaries left in the
        // folder stays in use.
        tag->m_lLog = -1;
        variable->m_lLog = -1;
    }
}

} // namespace
