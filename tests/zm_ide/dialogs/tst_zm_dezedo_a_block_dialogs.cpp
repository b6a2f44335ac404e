// The fire-alarm dialogs as the FBD editor runs them for a block, through the one entry point:
// a block being placed binds what exists and gets its ids (a panel's eleven registers in order,
// a detector's register, a controller's three, a zone's, an annunciator's controller registers
// with its output number, a loop's register), nothing is linked to a block, a double-clicked
// block's stored device is preselected and may be replaced by a new one with "Delete the previous
// one" (an annunciator block, which stands for no element of its own, offers no deleting and
// leaves its previous controller whole), Cancel leaves project and block as they were, and the loop
// dialog's lists, its preselection of a block's stored panel and loop, and its refusal of a loop
// without its register.

#include "zm_ide/dialogs/zm_dezedo_a_block_dialogs.h"
#include "zm_ide/dialogs/zm_dezedo_a_device_elements.h"
#include "zm_ide/dialogs/zm_dezedo_a_notifier_config_dialog.h"
#include "zm_ide/dialogs/zm_dezedo_a_panel_elements.h"
#include "zm_ide/dialogs/zm_dezedo_a_shleif_config_dialog.h"

#include "core/base/zm_core_config_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_settings_item_element.h"
#include "core/elements/izm_screen_editor.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"
#include "screens/graphics_items_settings/zm_dezedo_a_items_settings.h"
#include "tests/screens/base/zm_screen_factory_test_support.h"
#include "tests/zm_ide/dialogs/zm_fire_alarm_names_test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <any>
#include <functional>

namespace zm_test {
namespace {

using T = ZMElementType;
using Register = ZMCoreDriverModbusRegisterElement;
using Shared = QSharedPointer<ZMCoreBaseElement>;
using Annunciator = ZMScreenSettingsGraphicsItemElement<ZMNotifierDetectorSettings>;
using Controller = ZMScreenSettingsGraphicsItemElement<ZMKDRNSettings>;

const QString kLibrary = QString::fromLatin1(ZMScreenElementTypeIds::kFireAlarmLibraryName);

const QString kLoop1 = QStringLiteral("Шлейф-1");
const QString kLoop2 = QStringLiteral("Шлейф-2");
const QString kLoop3 = QStringLiteral("Шлейф-3");

template <class W> W* child(QDialog& d, const char* name)
{
    W* widget = d.findChild<W*>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// OK after a tick of the dialog's check, which enables it.
void clickOK(QDialog& d)
{
    QMetaObject::invokeMethod(&d, "OnUpdateTimer");
    child<QPushButton>(d, "pbOK")->click();
}

void clickCancel(QDialog& d)
{
    child<QPushButton>(d, "pbCancel")->click();
}

// Every element below root, root first.
int countBelow(const ZMCoreBaseElement& root)
{
    int n = 1;
    for (const Shared& c : root.GetChildren())
        n += countBelow(*c);
    return n;
}

// The link records of every register below root.
int linkCount(const ZMCoreBaseElement& root)
{
    int n = 0;
    if (auto* reg = dynamic_cast<const Register*>(&root))
        n += reg->GetSettings().GetLinks().GetLinkRecords().size();
    for (const Shared& c : root.GetChildren())
        n += linkCount(*c);
    return n;
}

Register* registerOf(const QString& id)
{
    return dynamic_cast<Register*>(ZMCoreIDContainer::instance()->Find(id.toLong()));
}

class BlockDialogTest : public FactoryTest
{
protected:
    void SetUp() override
    {
        FactoryTest::SetUp();
        ZMCoreConfigContainer::instance()->m_pSourcesDestinations = &m_Sources;
        ZMCoreConfigContainer::instance()->m_pMessageDictionaries = &m_Dictionaries;
        // P1 with loops 1 and 2, P2 with loops 1 to 3.
        addPanel("P1", {1, 2});
        addPanel("P2", {1, 2, 3});
        m_pP1 = m_Sources.Get(0)->Get(0);
        m_pP2 = m_Sources.Get(0)->Get(1);
        zm_ide::SetFireAlarmBlockDialogRunner([this](QDialog& d) {
            ++m_iRuns;
            if (m_fAnswer)
                m_fAnswer(d);
            return d.result();
        });
    }
    void TearDown() override
    {
        zm_ide::SetFireAlarmBlockDialogRunner({});
        ZMTreeNodeGraphicsElementFactory::TakePlacementStep();
        m_Sources.Clear();
        m_Dictionaries.Clear();
        ZMCoreConfigContainer::instance()->m_pSourcesDestinations = nullptr;
        ZMCoreConfigContainer::instance()->m_pMessageDictionaries = nullptr;
        FactoryTest::TearDown();
    }
    void addPanel(const char* name, QList<int> loops)
    {
        zm_fire_alarm_panel::NewPanel panel;
        panel.name = QString::fromUtf8(name);
        panel.address1 = panel.address2 = QStringLiteral("10.0.0.1");
        panel.loops = loops;
        panel.withDictionaries = m_Dictionaries.ChildrenCount() == 0;
        ZMDezedoSettings settings;
        ASSERT_NE(zm_fire_alarm_panel::CreatePanel(settings, 900, panel), nullptr);
    }
    // The register named like the loop group inside it.
    ZMCoreBaseElement* loopRegister(ZMCoreBaseElement* panel, const QString& loop)
    {
        for (ZMCoreBaseElement* group : zm_fire_alarm_device::Loops(panel))
            if (group->GetName() == loop)
                for (const Shared& c : std::as_const(*group).GetChildren())
                    if (c->GetName() == loop)
                        return c.data();
        return nullptr;
    }
    QString idOf(ZMCoreBaseElement* element) { return QString::number(element->GetID()); }
    // Devices on loop 1 of P1 and a zone of P1, made by the family's element code.
    Register* makeDetector(const char* name, int address)
    {
        zm_fire_alarm_device::Place place{QStringLiteral("P1"), kLoop1, 0, address};
        auto result = zm_fire_alarm_device::CreateDetector(place, QLatin1String(name), {});
        EXPECT_EQ(result.ids.size(), 1);
        return registerOf(result.ids.value(0));
    }
    ZMCoreBaseElement* makeKdrn(const char* name, int address)
    {
        zm_fire_alarm_device::Place place{QStringLiteral("P1"), kLoop1, 0, address};
        auto result = zm_fire_alarm_device::CreateKDRN(place, QLatin1String(name), 2, {});
        EXPECT_EQ(result.ids.size(), 3);
        Register* main = registerOf(result.ids.value(0));
        return main ? main->GetParent() : nullptr;
    }
    Register* makeZone(const char* name, int address)
    {
        auto result = zm_fire_alarm_device::CreateZone(QStringLiteral("P1"), QLatin1String(name),
                                                       address, {});
        EXPECT_EQ(result.ids.size(), 1);
        return registerOf(result.ids.value(0));
    }

    ZMCoreBaseElement m_Sources{nullptr, T::Sources_Destinations, 1, QStringLiteral("Sources")};
    ZMCoreBaseElement m_Dictionaries{nullptr, T::Message_Dictionaries, 2,
                                     QStringLiteral("Dictionaries")};
    ZMCoreBaseElement* m_pP1 = nullptr;
    ZMCoreBaseElement* m_pP2 = nullptr;
    std::function<void(QDialog&)> m_fAnswer;
    int m_iRuns = 0;
};

TEST_F(BlockDialogTest, ABlockBeingPlacedIsBoundToWhatExistsAndLinksNothing)
{
    Register* d1 = makeDetector("D1", 7);
    ZMCoreBaseElement* k1 = makeKdrn("K1", 9);
    Register* z1 = makeZone("Z1", 3);
    const int before = countBelow(m_Sources);
    const int links = linkCount(m_Sources);
    struct Case
    {
        const char* tag;
        const char* choice; // the existing element picked
        QStringList ids;
    };
    const Case cases[] = {
        {"PPKP", "P2", zm_fire_alarm_panel::PanelRegisterIds(QStringLiteral("P2"))},
        {"Fumo", "D1", {idOf(d1)}},
        {"Combi", "D1", {idOf(d1)}},
        {"KDRN-02", "K1", {idOf(k1->Get(0)), idOf(k1->Get(1)), idOf(k1->Get(2))}},
        {"Zone", "Z1", {idOf(z1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        m_fAnswer = [&c](QDialog& d) {
            auto* newOld = child<QCheckBox>(d, "cbNewOld");
            EXPECT_TRUE(newOld->isChecked());
            EXPECT_TRUE(newOld->isHidden());
            child<QComboBox>(d, "cbExisting")->setCurrentText(QLatin1String(c.choice));
            clickOK(d);
        };
        zm_ide::FireAlarmBlockData block;
        ASSERT_TRUE(zm_ide::RunFireAlarmBlockDialog(QLatin1String(c.tag), nullptr, block));
        EXPECT_EQ(block.ids, c.ids);
        EXPECT_EQ(block.notifierNumber, 0);
        EXPECT_EQ(block.added, nullptr);
    }
    ASSERT_EQ(cases[0].ids.size(), 11);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(registerOf(cases[0].ids[i])->GetName(),
                  QStringLiteral("P2") + zm_fire_alarm_test::RegisterSuffixes().at(i));
    // Nothing was made and no link added: a block is no element to link to.
    EXPECT_EQ(countBelow(m_Sources), before);
    EXPECT_EQ(linkCount(m_Sources), links);
}

TEST_F(BlockDialogTest, AnAnnunciatorBlockGetsItsControllersRegistersAndOutput)
{
    ZMCoreBaseElement* k1 = makeKdrn("K1", 5);
    auto* reg400 = dynamic_cast<Register*>(k1->Get(1));
    ASSERT_NE(reg400, nullptr);
    // The controller's own element comes first on its register, then the annunciators.
    Controller controller(nullptr, T::Screen_Graphics_Item, 7001, QStringLiteral("k"), 11, kLibrary,
                          std::any());
    Annunciator annunciator(nullptr, T::Screen_Graphics_Item, 7002, QStringLiteral("a"), 18,
                            kLibrary, std::any());
    annunciator.GetSettings().setNameDevice(QStringLiteral("A1"));
    annunciator.GetSettings().setNotifierNumber(3);
    zm_fire_alarm_device::LinkField(&controller.GetSettings().m_InputValue, controller.GetID(),
                                    *reg400, "Value");
    zm_fire_alarm_device::LinkField(&annunciator.GetSettings().m_InputValue, annunciator.GetID(),
                                    *reg400, "Value");
    const int links = reg400->GetSettings().GetLinks().GetLinkRecords().size();
    QStringList offered;
    m_fAnswer = [&offered](QDialog& d) {
        EXPECT_TRUE(child<QCheckBox>(d, "cbNewOld")->isHidden());
        const auto existing = d.findChildren<QComboBox*>(QString(), Qt::FindDirectChildrenOnly);
        for (QComboBox* combo : existing)
            if (combo->objectName().isEmpty())
                for (int i = 0; i < combo->count(); ++i)
                    offered << combo->itemText(i);
        clickOK(d);
    };
    for (const char* tag : {"LightDetector", "VoiceDetector", "CombinedDetector"}) {
        SCOPED_TRACE(tag);
        offered.clear();
        zm_ide::FireAlarmBlockData block;
        ASSERT_TRUE(zm_ide::RunFireAlarmBlockDialog(QLatin1String(tag), nullptr, block));
        EXPECT_EQ(offered, QStringList{QStringLiteral("A1")});
        EXPECT_EQ(block.ids, QStringList({idOf(k1->Get(0)), idOf(k1->Get(1))}));
        EXPECT_EQ(block.notifierNumber, 3);
        EXPECT_EQ(block.added, nullptr);
    }
    // Blocks add no links.
    EXPECT_EQ(reg400->GetSettings().GetLinks().GetLinkRecords().size(), links);
    EXPECT_EQ(linkCount(*k1->Get(0)), 0);
}

// An annunciator block stands for an output of a controller and makes nothing, so a reopened one
// has nothing of its own to delete: the only element its stored list names is the previous
// controller's register, which that controller and its other annunciators still need. Rebound by
// the mouse to an annunciator of another controller, the block takes that one and the previous
// controller keeps its three registers.
TEST_F(BlockDialogTest, AReopenedAnnunciatorBlockLeavesThePreviousControllerWhole)
{
    ZMCoreBaseElement* k1 = makeKdrn("K1", 5);
    ZMCoreBaseElement* k2 = makeKdrn("K2", 9);
    Annunciator annunciator(nullptr, T::Screen_Graphics_Item, 7003, QStringLiteral("a"), 18,
                            kLibrary, std::any());
    annunciator.GetSettings().setNameDevice(QStringLiteral("A2"));
    annunciator.GetSettings().setNotifierNumber(2);
    zm_fire_alarm_device::LinkField(&annunciator.GetSettings().m_InputValue, annunciator.GetID(),
                                    *k2->Get(1), "Value");
    const QStringList k1Registers{idOf(k1->Get(0)), idOf(k1->Get(1)), idOf(k1->Get(2))};
    bool offered = false;
    m_fAnswer = [&offered](QDialog& d) {
        d.show();
        auto* kdrns = child<QComboBox>(d, "cbKDRNNumber");
        EXPECT_EQ(kdrns->currentText(), QStringLiteral("K1"));
        kdrns->setFocus();
        QTest::keyClick(kdrns, Qt::Key_Down);
        EXPECT_EQ(kdrns->currentText(), QStringLiteral("K2"));
        auto* existing = child<QCheckBox>(d, "cbNewOld");
        QTest::mouseClick(existing, Qt::LeftButton, {}, QPoint(8, existing->height() / 2));
        // Were the box there, ticking it is what an engineer replacing the binding would do.
        if (auto* box = d.findChild<QCheckBox*>(QStringLiteral("cbDeletePrevious"))) {
            offered = box->isVisibleTo(&d);
            box->setChecked(true);
        }
        QMetaObject::invokeMethod(&d, "OnUpdateTimer");
        QTest::mouseClick(child<QPushButton>(d, "pbOK"), Qt::LeftButton);
    };
    zm_ide::FireAlarmBlockData block;
    block.placed = true;
    block.ids = QStringList{idOf(k1->Get(0)), idOf(k1->Get(1))};
    ASSERT_TRUE(zm_ide::RunFireAlarmBlockDialog(QStringLiteral("LightDetector"), nullptr, block));
    EXPECT_FALSE(offered);
    EXPECT_EQ(block.ids, QStringList({idOf(k2->Get(0)), idOf(k2->Get(1))}));
    EXPECT_EQ(block.notifierNumber, 2);
    QStringList left;
    for (const Shared& c : k1->GetChildren())
        left << idOf(c.data());
    EXPECT_EQ(left, k1Registers);
}

// An annunciator block bound to a controller on a loop the first panel does not have opens on its
// own panel, loop and controller, so OK by the mouse keeps it bound there rather than to nothing.
TEST_F(BlockDialogTest, AReopenedAnnunciatorBlockShowsItsOwnLoopAndController)
{
    makeKdrn("K1", 7);
    const zm_fire_alarm_device::Place place{QStringLiteral("P2"), kLoop3, 2, 5};
    const QStringList stored =
        zm_fire_alarm_device::CreateKDRN(place, QStringLiteral("K9"), 2, {}).ids.mid(0, 2);
    ASSERT_EQ(stored.size(), 2);
    QString shown;
    m_fAnswer = [&shown](QDialog& d) {
        d.show();
        for (const char* list : {"cbPPKPUNumber", "cbShleifNumber", "cbKDRNNumber"})
            shown += child<QComboBox>(d, list)->currentText() + QLatin1Char('/');
        QMetaObject::invokeMethod(&d, "OnUpdateTimer");
        QTest::mouseClick(child<QPushButton>(d, "pbOK"), Qt::LeftButton);
    };
    zm_ide::FireAlarmBlockData block;
    block.placed = true;
    block.ids = stored;
    ASSERT_TRUE(zm_ide::RunFireAlarmBlockDialog(QStringLiteral("VoiceDetector"), nullptr, block));
    EXPECT_EQ(shown, QStringLiteral("P2/Шлейф-3/K9/"));
    EXPECT_EQ(block.ids, stored);
}

TEST_F(BlockDialogTest, APlacedBlockMayMakeANewDeviceAndDeleteThePreviousOne)
{
    Register* d1 = makeDetector("D1", 7);
    ZMCoreBaseElement* loop = d1->GetParent();
    m_fAnswer = [](QDialog& d) {
        EXPECT_FALSE(child<QCheckBox>(d, "cbNewOld")->isHidden());
        EXPECT_FALSE(child<QCheckBox>(d, "cbNewOld")->isChecked());
        EXPECT_EQ(child<QComboBox>(d, "cbPPKPUNumber")->currentText(), QStringLiteral("P1"));
        EXPECT_EQ(child<QComboBox>(d, "cbShleifNumber")->currentText(), kLoop1);
        EXPECT_EQ(child<QLineEdit>(d, "leName")->text(), QStringLiteral("D1"));
        EXPECT_EQ(child<QSpinBox>(d, "sbAdressIP")->value(), 7);
        // The stored name is taken, so OK waits for another.
        QMetaObject::invokeMethod(&d, "OnUpdateTimer");
        EXPECT_FALSE(child<QPushButton>(d, "pbOK")->isEnabled());
        child<QLineEdit>(d, "leName")->setText(QStringLiteral("D2"));
        child<QSpinBox>(d, "sbAdressIP")->setValue(8);
        child<QCheckBox>(d, "cbDeletePrevious")->setChecked(true);
        clickOK(d);
    };
    zm_ide::FireAlarmBlockData block;
    block.placed = true;
    block.ids = QStringList{idOf(d1)};
    const long d1Id = d1->GetID();
    ASSERT_TRUE(zm_ide::RunFireAlarmBlockDialog(QStringLiteral("Fumo"), nullptr, block));
    ASSERT_EQ(block.ids.size(), 1);
    Register* d2 = registerOf(block.ids[0]);
    ASSERT_NE(d2, nullptr);
    EXPECT_EQ(d2->GetName(), QStringLiteral("D2"));
    EXPECT_EQ(d2->GetSettings().RegisterAddress(), 1008);
    EXPECT_EQ(d2->GetParent(), loop);
    ZMCoreBaseElement* left = ZMCoreIDContainer::instance()->Find(d1Id);
    EXPECT_TRUE(!left || loop->IndexOf(left) < 0);
    EXPECT_NE(block.added, nullptr);

    // Rebinding to the same device with "Delete the previous one" keeps the device.
    m_fAnswer = [](QDialog& d) {
        child<QCheckBox>(d, "cbNewOld")->setChecked(true);
        child<QComboBox>(d, "cbExisting")->setCurrentText(QStringLiteral("D2"));
        child<QCheckBox>(d, "cbDeletePrevious")->setChecked(true);
        clickOK(d);
    };
    const QStringList d2Ids{idOf(d2)};
    ASSERT_TRUE(zm_ide::RunFireAlarmBlockDialog(QStringLiteral("Fumo"), nullptr, block));
    EXPECT_EQ(block.ids, d2Ids);
    ASSERT_EQ(loop->IndexOf(registerOf(d2Ids[0])), loop->ChildrenCount() - 1);

    // A controller's previous element is its group; a zone's its register.
    ZMCoreBaseElement* k1 = makeKdrn("K1", 9);
    Register* z1 = makeZone("Z1", 3);
    struct Case
    {
        const char* tag;
        ZMCoreBaseElement* stored;  // the first stored register
        ZMCoreBaseElement* removed; // what "Delete the previous one" removes
        const char* shownName;
        int shownAddress;
    };
    const Case cases[] = {
        {"KDRN-02", k1->Get(0), k1, "K1", 9},
        {"Zone", z1, z1, "Z1", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        ZMCoreBaseElement* parent = c.removed->GetParent();
        const int children = parent->ChildrenCount();
        m_fAnswer = [&c](QDialog& d) {
            EXPECT_EQ(child<QLineEdit>(d, "leName")->text(), QLatin1String(c.shownName));
            EXPECT_EQ(child<QSpinBox>(d, "sbAdressIP")->value(), c.shownAddress);
            child<QLineEdit>(d, "leName")->setText(QStringLiteral("New"));
            child<QCheckBox>(d, "cbDeletePrevious")->setChecked(true);
            clickOK(d);
        };
        zm_ide::FireAlarmBlockData placed;
        placed.placed = true;
        placed.ids = QStringList{idOf(c.stored)};
        ASSERT_TRUE(zm_ide::RunFireAlarmBlockDialog(QLatin1String(c.tag), nullptr, placed));
        EXPECT_EQ(parent->ChildrenCount(), children); // one made, one removed
        EXPECT_EQ(parent->IndexOf(c.removed), -1);
        EXPECT_EQ(registerOf(placed.ids.value(0))->GetName(), QStringLiteral("New"));
    }

    // A stored list that names nothing offers no deleting and preselects nothing.
    for (const QStringList& stored :
         {QStringList(), QStringList{QStringLiteral("x")}, QStringList{QStringLiteral("987654")}}) {
        m_fAnswer = [](QDialog& d) {
            EXPECT_EQ(d.findChild<QCheckBox*>(QStringLiteral("cbDeletePrevious")), nullptr);
            clickCancel(d);
        };
        zm_ide::FireAlarmBlockData placed;
        placed.placed = true;
        placed.ids = stored;
        for (const char* tag : {"Fumo", "Zone", "LightDetector"})
            EXPECT_FALSE(zm_ide::RunFireAlarmBlockDialog(QLatin1String(tag), nullptr, placed));
    }
}

// A reopened zone block whose ids lead to no zone proposes no "Пожарная зона": only a blank and
// the panel's next zone number, with no default button.
TEST_F(BlockDialogTest, AReopenedZoneBlockNamingNoZoneProposesOnlyTheNextNumber)
{
    makeZone("Z1", 3);
    for (const QStringList& stored :
         {QStringList(), QStringList{QStringLiteral("x")}, QStringList{QStringLiteral("987654")}}) {
        SCOPED_TRACE(stored.join(QLatin1Char(',')).toStdString());
        m_fAnswer = [](QDialog& d) {
            auto* name = child<QLineEdit>(d, "leName");
            EXPECT_EQ(name->text(), QStringLiteral(" 2"));
            EXPECT_EQ(child<QSpinBox>(d, "sbAdressIP")->value(), 2);
            EXPECT_FALSE(child<QPushButton>(d, "pbOK")->isDefault());
            clickCancel(d);
        };
        zm_ide::FireAlarmBlockData placed;
        placed.placed = true;
        placed.ids = stored;
        EXPECT_FALSE(zm_ide::RunFireAlarmBlockDialog(QStringLiteral("Zone"), nullptr, placed));
    }
}

TEST_F(BlockDialogTest, CancelLeavesProjectAndBlockAsTheyWere)
{
    m_fAnswer = &clickCancel;
    const int before = countBelow(m_Sources);
    const int dictionaries = m_Dictionaries.ChildrenCount();
    for (const char* tag :
         {"PPKP", "Shleif", "Zone", "LightDetector", "LightDetectorS", "Button", "Fumo", "Manual",
          "Launch", "Combi", "Themal", "KDRN-01", "KDRN-05", "KDRN-06/24", "KDRN-06/220V"}) {
        SCOPED_TRACE(tag);
        EXPECT_TRUE(zm_ide::IsFireAlarmBlockTag(QLatin1String(tag)));
        zm_ide::FireAlarmBlockData block;
        block.ids = QStringList{QStringLiteral("7")};
        block.notifierNumber = 3;
        const int runs = m_iRuns;
        EXPECT_FALSE(zm_ide::RunFireAlarmBlockDialog(QLatin1String(tag), nullptr, block));
        EXPECT_EQ(m_iRuns, runs + 1);
        EXPECT_EQ(block.ids, QStringList{QStringLiteral("7")});
        EXPECT_EQ(block.notifierNumber, 3);
        EXPECT_EQ(block.added, nullptr);
        EXPECT_EQ(countBelow(m_Sources), before);
        EXPECT_EQ(m_Dictionaries.ChildrenCount(), dictionaries);
    }
    // Tags of no fire-alarm block open nothing.
    for (const char* tag : {"", "ppkp", "KDRN-06/220v", "Pump"}) {
        SCOPED_TRACE(tag);
        EXPECT_FALSE(zm_ide::IsFireAlarmBlockTag(QLatin1String(tag)));
        zm_ide::FireAlarmBlockData block;
        const int runs = m_iRuns;
        EXPECT_FALSE(zm_ide::RunFireAlarmBlockDialog(QLatin1String(tag), nullptr, block));
        EXPECT_EQ(m_iRuns, runs);
    }
}

TEST_F(BlockDialogTest, TheLoopDialogListsLoopsAndHandsBackTheLoopRegister)
{
    QStringList panels, loops, loopsOfP2;
    m_fAnswer = [&](QDialog& d) {
        auto* panelList = child<QComboBox>(d, "cbPPKPUNumber");
        auto* loopList = child<QComboBox>(d, "cbShleifNumber");
        for (int i = 0; i < panelList->count(); ++i)
            panels << panelList->itemText(i);
        for (int i = 0; i < loopList->count(); ++i)
            loops << loopList->itemText(i);
        panelList->setCurrentIndex(1);
        emit panelList->activated(1);
        for (int i = 0; i < loopList->count(); ++i)
            loopsOfP2 << loopList->itemText(i);
        loopList->setCurrentText(kLoop3);
        clickOK(d);
    };
    zm_ide::FireAlarmBlockData block;
    ASSERT_TRUE(zm_ide::RunFireAlarmBlockDialog(QStringLiteral("Shleif"), nullptr, block));
    EXPECT_EQ(panels, QStringList({QStringLiteral("P1"), QStringLiteral("P2")}));
    // The zone folder is not offered as a loop.
    EXPECT_EQ(loops, QStringList({kLoop1, kLoop2}));
    EXPECT_EQ(loopsOfP2, QStringList({kLoop1, kLoop2, kLoop3}));
    EXPECT_EQ(block.ids, QStringList{idOf(loopRegister(m_pP2, kLoop3))});
    EXPECT_EQ(block.added, nullptr);

    // A loop group without its register: OK is refused, the label says why, and another loop
    // is then taken.
    ZMCoreBaseElement* reg = loopRegister(m_pP1, kLoop1);
    ZMCoreBaseElement* group = reg->GetParent();
    ASSERT_EQ(group->GetChildren().first(), reg);
    Shared kept = group->GetChildren().takeFirst();
    QString refusal;
    bool refused = false, goneOnChange = false;
    m_fAnswer = [&](QDialog& d) {
        clickOK(d);
        refused = d.result() == QDialog::Rejected;
        auto* label = child<QLabel>(d, "laRefusal");
        refusal = label->isHidden() ? QString() : label->text();
        child<QComboBox>(d, "cbShleifNumber")->setCurrentText(kLoop2);
        goneOnChange = label->isHidden();
        clickOK(d);
    };
    zm_ide::FireAlarmBlockData unbound;
    unbound.ids = QStringList{QStringLiteral("7")};
    ASSERT_TRUE(zm_ide::RunFireAlarmBlockDialog(QStringLiteral("Shleif"), nullptr, unbound));
    EXPECT_TRUE(refused);
    EXPECT_EQ(refusal, QStringLiteral("The loop \"Шлейф-1\" of \"P1\" holds no register named "
                                      "\"Шлейф-1\", which carries the loop's state: the block "
                                      "would be bound to nothing. Choose another loop, or add the "
                                      "register to the loop."));
    EXPECT_TRUE(goneOnChange);
    EXPECT_EQ(unbound.ids, QStringList{idOf(loopRegister(m_pP1, kLoop2))});
    // Cancel after the refusal leaves the block's list as it was.
    m_fAnswer = [](QDialog& d) {
        clickOK(d);
        clickCancel(d);
    };
    zm_ide::FireAlarmBlockData cancelled;
    cancelled.ids = QStringList{QStringLiteral("7")};
    EXPECT_FALSE(zm_ide::RunFireAlarmBlockDialog(QStringLiteral("Shleif"), nullptr, cancelled));
    EXPECT_EQ(cancelled.ids, QStringList{QStringLiteral("7")});
    group->GetChildren().prepend(kept);
}

// A detector stored on a loop the first panel does not have opens on its own panel and loop,
// and a new name typed, "Delete the previous one" and OK by the mouse put the new one in its
// place, at its register.
TEST_F(BlockDialogTest, AReopenedDetectorStaysOnItsPanelAndLoop)
{
    const zm_fire_alarm_device::Place place{QStringLiteral("P2"), kLoop3, 2, 5};
    Register* stored = registerOf(
        zm_fire_alarm_device::CreateDetector(place, QStringLiteral("D5"), {}).ids.value(0));
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->GetSettings().RegisterAddress(), 3005);
    ZMCoreBaseElement* loop = stored->GetParent();
    const long storedId = stored->GetID();
    QString shownPanel, shownLoop;
    m_fAnswer = [&](QDialog& d) {
        d.show();
        shownPanel = child<QComboBox>(d, "cbPPKPUNumber")->currentText();
        shownLoop = child<QComboBox>(d, "cbShleifNumber")->currentText();
        auto* name = child<QLineEdit>(d, "leName");
        QTest::mouseDClick(name, Qt::LeftButton);
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, "D6");
        // The new one takes the stored one's place and register.
        auto* replace = child<QCheckBox>(d, "cbDeletePrevious");
        QTest::mouseClick(replace, Qt::LeftButton, {}, QPoint(8, replace->height() / 2));
        EXPECT_TRUE(replace->isChecked());
        QMetaObject::invokeMethod(&d, "OnUpdateTimer");
        auto* ok = child<QPushButton>(d, "pbOK");
        EXPECT_TRUE(ok->isEnabled());
        QTest::mouseClick(ok, Qt::LeftButton);
    };
    zm_ide::FireAlarmBlockData block;
    block.placed = true;
    block.ids = QStringList{idOf(stored)};
    ASSERT_TRUE(zm_ide::RunFireAlarmBlockDialog(QStringLiteral("Fumo"), nullptr, block));
    EXPECT_EQ(shownPanel, QStringLiteral("P2"));
    EXPECT_EQ(shownLoop, kLoop3);
    ASSERT_EQ(block.ids.size(), 1);
    Register* made = registerOf(block.ids[0]);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName(), QStringLiteral("D6"));
    EXPECT_EQ(made->GetParent(), loop);
    EXPECT_EQ(made->GetSettings().RegisterAddress(), 3005);
    EXPECT_LT(loop->IndexOf(ZMCoreIDContainer::instance()->Find(storedId)), 0);
}

TEST_F(BlockDialogTest, AStoredLoopIsPreselectedWhenItStillLeadsToAPanel)
{
    struct Case
    {
        const char* what;
        QStringList stored;
        QString panel, loop;
    };
    const QString p1 = QStringLiteral("P1"), p2 = QStringLiteral("P2");
    const Case cases[] = {
        {"nothing stored", {}, p1, kLoop1},
        {"loop 2 of the second panel", {idOf(loopRegister(m_pP2, kLoop2))}, p2, kLoop2},
        // The second panel's own loops are listed, though the first panel has no loop 3.
        {"loop 3 of the second panel", {idOf(loopRegister(m_pP2, kLoop3))}, p2, kLoop3},
        {"not a number", {QStringLiteral("x12")}, p1, kLoop1},
        {"a later entry that is no element",
         {idOf(loopRegister(m_pP2, kLoop2)), QStringLiteral("987654321")},
         p1,
         kLoop1},
        {"an element of another class", {idOf(m_pP2)}, p1, kLoop1},
        {"a panel register", {idOf(m_pP2->Get(2))}, p1, kLoop1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZMShleifConfigDialog d("Shleif", c.stored, nullptr);
        EXPECT_EQ(child<QComboBox>(d, "cbPPKPUNumber")->currentText(), c.panel);
        EXPECT_EQ(child<QComboBox>(d, "cbShleifNumber")->currentText(), c.loop);
        // Only a new block's dialog makes OK the default button.
        EXPECT_FALSE(child<QPushButton>(d, "pbOK")->isDefault());
    }
    // OK on the reopened dialog keeps the block bound to its own loop.
    const QStringList stored{idOf(loopRegister(m_pP2, kLoop3))};
    m_fAnswer = &clickOK;
    zm_ide::FireAlarmBlockData block;
    block.placed = true;
    block.ids = stored;
    ASSERT_TRUE(zm_ide::RunFireAlarmBlockDialog(QStringLiteral("Shleif"), nullptr, block));
    EXPECT_EQ(block.ids, stored);
    ZMShleifConfigDialog fresh("Shleif", nullptr);
    EXPECT_TRUE(child<QPushButton>(fresh, "pbOK")->isDefault());

    // Without any panel both lists stay empty and OK disabled.
    ZMCoreBaseElement empty(nullptr, T::Sources_Destinations, 3, QStringLiteral("Empty"));
    ZMCoreConfigContainer::instance()->m_pSourcesDestinations = &empty;
    ZMShleifConfigDialog none("Shleif", nullptr);
    EXPECT_EQ(child<QComboBox>(none, "cbPPKPUNumber")->count(), 0);
    EXPECT_EQ(child<QComboBox>(none, "cbShleifNumber")->count(), 0);
    EXPECT_FALSE(child<QPushButton>(none, "pbOK")->isEnabled());
    ZMCoreConfigContainer::instance()->m_pSourcesDestinations = &m_Sources;
}

// A reopened device block whose stored list leads to no device proposes, as the zone's does, a
// blank and the loop's next number, not a name of the kind: what it stood for is not known.
TEST_F(BlockDialogTest, AReopenedDeviceBlockNamingNoDeviceProposesOnlyTheNextNumber)
{
    makeDetector("D1", 7);
    for (const char* tag : {"Fumo", "KDRN-02"})
        for (const QStringList& stored : {QStringList(), QStringList{QStringLiteral("x")},
                                          QStringList{QStringLiteral("987654")}}) {
            SCOPED_TRACE(tag + (" " + stored.join(QLatin1Char(',')).toStdString()));
            m_fAnswer = [](QDialog& d) {
                EXPECT_EQ(child<QLineEdit>(d, "leName")->text(), QStringLiteral(" 2"));
                EXPECT_EQ(child<QSpinBox>(d, "sbAdressIP")->value(), 2);
                EXPECT_FALSE(child<QPushButton>(d, "pbOK")->isDefault());
                clickCancel(d);
            };
            zm_ide::FireAlarmBlockData placed;
            placed.placed = true;
            placed.ids = stored;
            EXPECT_FALSE(zm_ide::RunFireAlarmBlockDialog(QLatin1String(tag), nullptr, placed));
        }
}

// The dialogs as the engineer meets them on the screen: Enter pressed as a block's dialog opens
// confirms the choice it offers (the panel dialog's fields before OK are all hidden, so a
// disabled OK at the opening gave Cancel the focus), and every caption stands 6 pixels above
// the field it names.
class ShownBlockDialogTest : public BlockDialogTest
{
protected:
    // Shows the tag's dialog and lets what presses hands the dialog as it stands on the screen.
    bool run(const char* tag, const std::function<void(QDialog&)>& presses)
    {
        zm_ide::SetFireAlarmBlockDialogRunner([&](QDialog& d) {
            d.show();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
            presses(d);
            d.hide();
            return d.result();
        });
        zm_ide::FireAlarmBlockData block;
        const bool accepted = zm_ide::RunFireAlarmBlockDialog(QLatin1String(tag), nullptr, block);
        m_lIds = block.ids;
        return accepted;
    }
    QStringList m_lIds;
};

TEST_F(ShownBlockDialogTest, EnterAtTheOpeningConfirmsTheOfferedChoice)
{
    Register* d1 = makeDetector("D1", 7);
    const struct
    {
        const char* tag;
        QStringList ids;
    } cases[] = {
        {"PPKP", zm_fire_alarm_panel::PanelRegisterIds(QStringLiteral("P1"))},
        {"Fumo", {idOf(loopRegister(m_pP1, kLoop1))}},
        {"Shleif", {idOf(loopRegister(m_pP1, kLoop1))}},
    };
    ASSERT_NE(d1, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        const bool accepted = run(c.tag, [](QDialog& d) {
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : &d, Qt::Key_Return);
        });
        EXPECT_TRUE(accepted);
        EXPECT_EQ(m_lIds, c.ids);
    }
}

TEST_F(ShownBlockDialogTest, EveryCaptionStandsApartFromItsField)
{
    makeDetector("D1", 7);
    makeZone("Z1", 3);
    for (const char* tag : {"PPKP", "Fumo", "KDRN-02", "Zone", "LightDetector"}) {
        SCOPED_TRACE(tag);
        int pairs = 0;
        run(tag, [&](QDialog& d) {
            for (QLabel* caption : d.findChildren<QLabel*>()) {
                QWidget* below = nullptr;
                for (QVBoxLayout* column : d.findChildren<QVBoxLayout*>()) {
                    const int at = column->indexOf(caption);
                    if (at >= 0 && at + 1 < column->count())
                        below = column->itemAt(at + 1)->widget();
                }
                if (!caption->isVisible() || !below || !below->isVisible())
                    continue;
                ++pairs;
                EXPECT_EQ(below->geometry().top() - caption->geometry().bottom() - 1, 6)
                    << caption->text().toStdString();
            }
            clickCancel(d);
        });
        EXPECT_GT(pairs, 0);
    }
}
} // namespace
} // namespace zm_test
