// The fire-alarm dialogs as the FBD editor runs them for a block, through the one entry point:
// which dialog each block tag opens, the ids OK hands back for the block (a panel's eleven
// registers in order, a detector's register, a controller's three, a zone's, an annunciator's
// controller registers with its output number, a loop's register), that nothing is linked to a
// block, that Cancel leaves project and block as they were, and the loop dialog's lists and its
// preselection from a block's stored list.

#include "zm_ide/dialogs/zm_dezedo_a_block_dialogs.h"
#include "zm_ide/dialogs/zm_dezedo_a_device_elements.h"
#include "zm_ide/dialogs/zm_dezedo_a_notifier_config_dialog.h"
#include "zm_ide/dialogs/zm_dezedo_a_panel_elements.h"
#include "zm_ide/dialogs/zm_dezedo_a_shleif_config_dialog.h"

#include "core/base/zm_core_config_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/elements/izm_screen_editor.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"
#include "screens/graphics_items_settings/zm_dezedo_a_items_settings.h"
#include "tests/screens/base/zm_screen_factory_test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <functional>

namespace zm_test {
namespace {

using T = ZMElementType;
using Register = ZMCoreDriverModbusRegisterElement;
using Shared = QSharedPointer<ZMCoreBaseElement>;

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

bool hasLinks(const ZMCoreBaseElement& root)
{
    if (auto* reg = dynamic_cast<const Register*>(&root))
        if (!reg->GetSettings().GetLinks().GetLinkRecords().isEmpty())
            return true;
    for (const Shared& c : root.GetChildren())
        if (hasLinks(*c))
            return true;
    return false;
}

Register* registerOf(const QString& id)
{
    return dynamic_cast<Register*>(ZMCoreIDContainer::instance()->Get(id.toLong()));
}

class BlockDialogTest : public FactoryTest
{
protected:
    void SetUp() override
    {
        FactoryTest::SetUp();
        ZMCoreConfigContainer::instance()->m_pSourcesDestinations = &m_Sources;
        ZMCoreConfigContainer::instance()->m_pMessageDictionaries = &m_Dictionaries;
        ZMNotifierConfigDialog::s_notifierInfo.clear();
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
        ZMNotifierConfigDialog::s_notifierInfo.clear();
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

    ZMCoreBaseElement m_Sources{nullptr, T::Sources_Destinations, 1, QStringLiteral("Sources")};
    ZMCoreBaseElement m_Dictionaries{nullptr, T::Message_Dictionaries, 2,
                                     QStringLiteral("Dictionaries")};
    ZMCoreBaseElement* m_pP1 = nullptr;
    ZMCoreBaseElement* m_pP2 = nullptr;
    std::function<void(QDialog&)> m_fAnswer;
    int m_iRuns = 0;
};

TEST_F(BlockDialogTest, EachCreatingBlockGetsItsRegistersInOrderAndNoLinks)
{
    // A new panel: its eleven registers in the panel block's order.
    zm_ide::FireAlarmBlockData panel;
    m_fAnswer = [](QDialog& d) {
        child<QLineEdit>(d, "leName")->setText(QStringLiteral("P3"));
        // A block names no model: all ten loops are offered.
        child<QCheckBox>(d, "cbShleif10")->setChecked(true);
        clickOK(d);
    };
    ASSERT_TRUE(zm_ide::RunFireAlarmBlockDialog(QStringLiteral("PPKP"), nullptr, panel));
    ASSERT_EQ(panel.ids.size(), 11);
    for (int i = 0; i < 11; ++i) {
        Register* reg = registerOf(panel.ids[i]);
        ASSERT_NE(reg, nullptr) << i;
        EXPECT_EQ(reg->GetName(),
                  QStringLiteral("P3") + zm_fire_alarm_panel::RegisterSuffixes().at(i));
    }
    ZMCoreBaseElement* p3 = m_Sources.Get(0)->Get(2);
    EXPECT_FALSE(hasLinks(*p3));
    ASSERT_NE(panel.added, nullptr);
    panel.added->undo();
    EXPECT_EQ(m_Sources.Get(0)->ChildrenCount(), 2);
    panel.added->redo();
    EXPECT_EQ(m_Sources.Get(0)->Get(2), p3);

    struct Case
    {
        const char* tag;
        int address;
        QStringList suffixes; // of the registers' names after the device name, in list order
        int registerAddress;  // of the first register
    };
    const QStringList kdrn = {QString(), QStringLiteral(" Оффсет 400"),
                              QStringLiteral(" Оффсет 600")};
    const Case cases[] = {
        {"Fumo", 7, {QString()}, 1007},         {"Themal", 8, {QString()}, 1008},
        {"KDRN-02", 9, kdrn, 1009},             {"KDRN-06/220V", 10, kdrn, 1010},
        {"Zone", 3, {QString()}, 12003},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        m_fAnswer = [&c](QDialog& d) {
            child<QSpinBox>(d, "sbAdressIP")->setValue(c.address);
            clickOK(d);
        };
        zm_ide::FireAlarmBlockData block;
        ASSERT_TRUE(zm_ide::RunFireAlarmBlockDialog(QLatin1String(c.tag), nullptr, block));
        ASSERT_EQ(block.ids.size(), c.suffixes.size());
        EXPECT_EQ(block.notifierNumber, 0);
        EXPECT_NE(block.added, nullptr);
        Register* first = registerOf(block.ids.value(0));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetSettings().RegisterAddress(), c.registerAddress);
        for (int i = 0; i < block.ids.size(); ++i) {
            Register* reg = registerOf(block.ids[i]);
            ASSERT_NE(reg, nullptr);
            EXPECT_EQ(reg->GetName(), first->GetName() + c.suffixes[i]);
            EXPECT_FALSE(hasLinks(*reg));
        }
    }
}

TEST_F(BlockDialogTest, AnAnnunciatorBlockGetsItsControllersRegistersAndOutput)
{
    zm_fire_alarm_device::Place place{QStringLiteral("P1"), kLoop1, 0, 5};
    ASSERT_NE(zm_fire_alarm_device::CreateKDRN(place, QStringLiteral("K1"), 1, {}).step, nullptr);
    ZMCoreBaseElement* k1 = zm_fire_alarm_device::Kdrns(QStringLiteral("P1"), kLoop1,
                                                         QStringLiteral("K1"))
                                .value(0);
    ASSERT_NE(k1, nullptr);
    m_fAnswer = &clickOK;
    for (const char* tag : {"LightDetector", "VoiceDetector", "CombinedDetector"}) {
        SCOPED_TRACE(tag);
        zm_ide::FireAlarmBlockData block;
        ASSERT_TRUE(zm_ide::RunFireAlarmBlockDialog(QLatin1String(tag), nullptr, block));
        EXPECT_EQ(block.ids, QStringList({idOf(k1->Get(0)), idOf(k1->Get(1))}));
        EXPECT_EQ(block.notifierNumber, 1);
        EXPECT_EQ(block.added, nullptr);
    }
    // Blocks take no place in the registry of the controller's annunciators.
    EXPECT_TRUE(ZMNotifierConfigDialog::s_notifierInfo.isEmpty());
    EXPECT_FALSE(hasLinks(*k1));
}

TEST_F(BlockDialogTest, CancelLeavesProjectAndBlockAsTheyWere)
{
    m_fAnswer = &clickCancel;
    const int before = countBelow(m_Sources);
    const int dictionaries = m_Dictionaries.ChildrenCount();
    for (const char* tag : {"PPKP", "Shleif", "Zone", "LightDetector", "LightDetectorS", "Button",
                            "Fumo", "Manual", "Launch", "Combi", "Themal", "KDRN-01", "KDRN-05",
                            "KDRN-06/24", "KDRN-06/220V"}) {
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

    // A loop group without its register: accepted with an empty list.
    ZMCoreBaseElement* reg = loopRegister(m_pP1, kLoop1);
    ZMCoreBaseElement* group = reg->GetParent();
    ASSERT_EQ(group->GetChildren().first(), reg);
    Shared kept = group->GetChildren().takeFirst();
    m_fAnswer = &clickOK;
    zm_ide::FireAlarmBlockData unbound;
    ASSERT_TRUE(zm_ide::RunFireAlarmBlockDialog(QStringLiteral("Shleif"), nullptr, unbound));
    EXPECT_TRUE(unbound.ids.isEmpty());
    group->GetChildren().prepend(kept);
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
        // The loop list keeps the first panel's loops, which have no loop 3.
        {"loop 3 of the second panel", {idOf(loopRegister(m_pP2, kLoop3))}, p2, kLoop1},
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

} // namespace
} // namespace zm_test
