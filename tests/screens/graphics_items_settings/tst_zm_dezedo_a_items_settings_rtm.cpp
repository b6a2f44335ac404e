// The fire-alarm settings and their holders as the runtime builds them: the holder factory's class
// for each library id (a plain element for ids outside the family), asked to configure it or
// not, the linkable fields each
// class registers, in the development environment's order and names, a reset that drops the
// fields' links, and the read stage carrying a linked state word into an element whose screen is
// not shown.

#include "screens/graphics_items_settings/zm_dezedo_a_items_settings.h"

#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_variable_element.h"
#include "core/settings/zm_attributes.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"
#include "tests/core/zm_core_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>
#include <typeindex>

namespace {

using namespace zm_test;

// Serves two ends of the checks: it is the library name handed to the factory, and the text an
// element is expected to give back from GetElementPosition.
const QString kLibrary = QString::fromLatin1(ZMScreenElementTypeIds::kFireAlarmLibraryName);

// QApplication keeps a reference to argc and uses argv for as long as it lives, so both are static
// here. The object is made once per process and is not deleted, so later calls find the existing
// instance.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "tst_zm_dezedo_a_items_settings_rtm";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

// Flattens the registry of S into "name:type" strings, so one list comparison checks the names,
// the types, their order and their number together. A field registered a second time would show as
// an extra entry.
template <class S> QStringList registryOf()
{
    QStringList out;
    for (const attributes::Attr& attr : attributes::GetAttributesArr<S>())
        out << attr.name + QLatin1Char(':') + attr.type;
    return out;
}

// Gives the type the tests compare with typeid of a dereferenced element, which for a polymorphic
// object is its run-time class. A holder of another settings class, or a plain base element,
// therefore compares unequal.
template <class S> std::type_index holderOf()
{
    return typeid(ZMScreenSettingsGraphicsItemElement<S>);
}

class FireAlarmSettingsRtmTest : public CoreTest
{
protected:
    void SetUp() override
    {
        ensureApplication();
        CoreTest::SetUp();
    }
    void TearDown() override
    {
        // The runner is static state of the factory and outlives a test. The one installed below
        // captures a local counter by reference, so it has to be replaced before another test
        // could call it.
        ZMTreeNodeGraphicsElementFactory::SetDialogRunner({});
        CoreTest::TearDown();
    }
    // The unique_ptr takes over the pointer the factory returns. The tests vary the library id,
    // the element id and the configure flag; the name "E" and the library name stay fixed.
    std::unique_ptr<ZMCoreBaseElement> make(int libraryId, long id, bool configure = false)
    {
        return std::unique_ptr<ZMCoreBaseElement>(
            ZMTreeNodeGraphicsElementFactory::GetScreenGraphicsItemHolder(
                nullptr, ZMElementType::Screen_Graphics_Item, id, QStringLiteral("E"), libraryId,
                kLibrary, {}, configure, nullptr));
    }
};

TEST_F(FireAlarmSettingsRtmTest, EachLibraryIdGetsTheHolderOfItsSettingsClass)
{
    // Maps each of the ids 1 to 23 to its expected holder. It is filled with emplace because
    // type_index has no default constructor, which operator[] would need.
    std::map<int, std::type_index> kinds;
    for (int id : {1, 2, 3, 4, 5})
        kinds.emplace(id, holderOf<ZMDezedoSettings>());
    kinds.emplace(6, holderOf<ZMThermalDetectorSettings>());
    kinds.emplace(7, holderOf<ZMFumeDetectorSettings>());
    kinds.emplace(8, holderOf<ZMManualDetectorSettings>());
    kinds.emplace(9, holderOf<ZMRemoteLaunchDetectorSettings>());
    kinds.emplace(10, holderOf<ZMCombiSettings>());
    for (int id = 11; id <= 17; ++id)
        kinds.emplace(id, holderOf<ZMKDRNSettings>());
    // The range is not continuous: 21 belongs to the zone class, so 22 is listed here by hand.
    for (int id : {18, 19, 20, 22})
        kinds.emplace(id, holderOf<ZMNotifierDetectorSettings>());
    kinds.emplace(21, holderOf<ZMZoneSettings>());
    kinds.emplace(23, holderOf<ZMPushButtonSettings_CustomizableButtonDezedo>());
    // The runtime configures nothing: asked to, it runs no dialog and gives the same element.
    int dialogs = 0;
    // Counts the calls instead of opening a window, and returns 0, the value of a rejected dialog.
    // The count is checked after both passes, so a single call with either flag fails the test.
    ZMTreeNodeGraphicsElementFactory::SetDialogRunner([&dialogs](QDialog&) {
        ++dialogs;
        return 0;
    });
    // Incremented before each use, so no two elements share an id: the first pass gives 101 to 123
    // to the family and 124 to 126 to the outsiders, and the second goes on from 127.
    long id = 100;
    for (bool configure : {false, true}) {
        for (const auto& [libraryId, kind] : kinds) {
            std::unique_ptr<ZMCoreBaseElement> element = make(libraryId, ++id, configure);
            ASSERT_NE(element, nullptr) << libraryId << " configure " << configure;
            EXPECT_EQ(std::type_index(typeid(*element)), kind) << libraryId;
            EXPECT_EQ(element->GetSubtype(), libraryId);
            EXPECT_EQ(element->GetElementPosition(), kLibrary);
            EXPECT_EQ(element->GetID(), id);
        }
        // Outside the family: an element of no settings class of the family, its subtype kept.
        for (int libraryId : {0, 24, -1}) {
            // 0 and 24 are the direct neighbours of the family's range 1 to 23, and -1 is a
            // negative id.
            std::unique_ptr<ZMCoreBaseElement> element = make(libraryId, ++id, configure);
            ASSERT_NE(element, nullptr) << libraryId;
            EXPECT_NE(dynamic_cast<ZMScreenBaseGraphicsItemElement*>(element.get()), nullptr);
            for (const auto& entry : kinds)
                EXPECT_NE(std::type_index(typeid(*element)), entry.second) << libraryId;
            EXPECT_EQ(element->GetSubtype(), libraryId);
            EXPECT_EQ(element->GetElementPosition(), kLibrary);
        }
    }
    EXPECT_EQ(dialogs, 0);
}

// The runtime finds a field by the name the development environment exported with its link.
TEST_F(FireAlarmSettingsRtmTest, EachClassRegistersItsLinkableFieldsOnceInOrder)
{
    const QStringList rotation{"Rotation | Rotation Start:ZMLinkBool",
                               "Rotation | Rotation Angle:ZMLinkDouble"};
    const QStringList common{"Transparency:ZMLinkInt", "Visibility:ZMLinkBool",
                             "Tooltip:ZMLinkString"};
    const QStringList detector =
        rotation + QStringList{"Value:ZMLinkInt", "Ethernet:ZMLinkInt"} + common;
    // The panel registers Ethernet before Value, the reverse of the detectors' order, so it cannot
    // reuse their list. With the nine names appended below and the common three it comes to 16
    // entries.
    QStringList panel = rotation + QStringList{"Ethernet:ZMLinkInt", "Value:ZMLinkInt"};
    for (const char* name :
         {"ValueOpeningCase", "LineControlValue1", "LineControlValue2", "LineControlValueRIP",
          "StatusValueEthernetPortA", "StatusValueEthernetPortB", "ValueMainPower220V",
          "ValueBackupPower220V", "ValueMainBackupPower220V"})
        panel << QString::fromLatin1(name) + QStringLiteral(":ZMLinkInt");
    panel += common;
    struct Row
    {
        const char* name;
        std::function<QStringList()> registry;
        QStringList expected;
    };
    // Each class made twice first: the second construction registers nothing more.
    const auto twice = [](auto tag) {
        using S = decltype(tag);
        // The tag only carries the type. The returned lambda captures nothing and builds its two
        // objects when the row is run, not while the table is being filled.
        return [] {
            S first;
            S second;
            return registryOf<S>();
        };
    };
    const std::vector<Row> rows = {
        {"thermal", twice(ZMThermalDetectorSettings()), detector},
        {"smoke", twice(ZMFumeDetectorSettings()), detector},
        {"manual", twice(ZMManualDetectorSettings()), detector},
        {"remote", twice(ZMRemoteLaunchDetectorSettings()), detector},
        {"combined", twice(ZMCombiSettings()), detector},
        {"annunciator", twice(ZMNotifierDetectorSettings()), detector},
        {"kdrn", twice(ZMKDRNSettings()),
         rotation +
             QStringList{"Value:ZMLinkInt", "Ethernet:ZMLinkInt", "Offset400Value:ZMLinkInt",
                         "Offset600Value:ZMLinkInt"} +
             common},
        {"panel", twice(ZMDezedoSettings()), panel},
        {"zone", twice(ZMZoneSettings()),
         QStringList{"Border | Color:ZMLinkColor", "Filling | Color:ZMLinkColor", "Value:ZMLinkInt",
                     "Ethernet:ZMLinkInt"} +
             rotation + common},
        {"button", twice(ZMPushButtonSettings_CustomizableButtonDezedo()),
         rotation + QStringList{"Button pressed:ZMLinkBool", "Button prohibited:ZMLinkBool"} +
             common},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.registry(), row.expected) << row.name;
}

TEST_F(FireAlarmSettingsRtmTest, AResetDropsTheFieldsLinksAndAZoneStartsNotConnected)
{
    ZMKDRNSettings kdrn;
    // A default-built record will do, because the check is that ToDefault empties the list and not
    // where the link leads.
    kdrn.m_InputValue.GetLinkRecords().append(LinkRecord());
    kdrn.setValue(0x41);
    kdrn.ToDefault();
    EXPECT_FALSE(kdrn.m_InputValue.IsLinks());
    EXPECT_EQ(kdrn.Value(), 0);
    EXPECT_EQ(ZMZoneSettings().Ethernet(), 1);
    EXPECT_EQ(ZMThermalDetectorSettings().Ethernet(), 0);
}

// The read stage writes a detector's linked state word while no item shows it.
TEST_F(FireAlarmSettingsRtmTest, TheReadStageFollowsTheLinkWithoutAnItem)
{
    ZMCoreVariableElement word(nullptr, ZMElementType::Channel, 40, QStringLiteral("IP 1.1"));
    word.setData(CZMData(dtDINT, zmdtValue, 0x42), false, true, true);
    std::unique_ptr<ZMCoreBaseElement> element = make(7, 41);
    auto* smoke =
        dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMFumeDetectorSettings>*>(element.get());
    ASSERT_NE(smoke, nullptr);
    LinkRecord record;
    // The ids tie the pieces together: 41 is the detector made above and 40 is the variable, so
    // the value 0x42 can reach the detector's Value only through this record.
    record.self_id = 41;
    record.external_id = 40;
    record.link_type = ZMLinkType::property;
    record.direction = tdIN;
    record.dimension = dtDINT;
    smoke->GetSettings().m_InputValue.GetLinkRecords().append(record);
    // The precondition of the test: with no graphics item present, the read below has to write
    // into the settings themselves.
    ASSERT_EQ(smoke->GetGraphicsElement(), nullptr);
    smoke->DoThreadRead(nullptr);
    EXPECT_EQ(smoke->GetSettings().Value(), 0x42);
}

} // namespace
