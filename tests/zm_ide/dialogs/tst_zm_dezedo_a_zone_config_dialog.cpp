// The fire zone configuration dialog, run headless for a zone element made by hand, on panels
// made by the control panel's own element code: the proposed name and address, the name check,
// the zone register OK adds as one undoable step with its address, dictionary and links, binding
// an existing zone, and nothing on Cancel.

#include "zm_ide/dialogs/zm_dezedo_a_dialogs_registration.h"
#include "zm_ide/dialogs/zm_dezedo_a_panel_elements.h"
#include "zm_ide/dialogs/zm_dezedo_a_zone_config_dialog.h"

#include "core/base/zm_core_config_container.h"
#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/izm_screen_editor.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"
#include "screens/graphics_items_settings/zm_dezedo_a_items_settings.h"
#include "tests/screens/base/zm_screen_factory_test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <any>
#include <functional>

namespace zm_test {
namespace {

using T = ZMElementType;
using Factory = ZMTreeNodeGraphicsElementFactory;
using Dialog = ZMZoneConfigDialog;
using Element = ZMScreenSettingsGraphicsItemElement<ZMZoneSettings>;
using Register = ZMCoreDriverModbusRegisterElement;

// Each test stores what the user would do in m_fAnswer, calls place() and then checks the element
// it gets back, the zones folder or the pending undo step. SetUp builds a small project of two
// alike panels under root elements that belong to the fixture, and the configuration container
// points at those roots while a test runs. place() makes a fresh element, opens the dialog for it
// and ticks its timer once before the stored actions run. A placement leaves its undo step in the
// factory until somebody takes it, so tests that place twice take the first step in between.
const QString kLibrary = QString::fromLatin1(ZMScreenElementTypeIds::kFireAlarmLibraryName);

// The container holds plain pointers to this fixture's root elements, so the fixture must outlive
// every dialog and must withdraw the pointers itself in TearDown.
class ZoneDialogTest : public FactoryTest
{
protected:
    void SetUp() override
    {
        FactoryTest::SetUp();
        // CreatePanel below is given no root to add to, so both pointers have to be in place
        // before the first panel is made.
        ZMCoreConfigContainer::instance()->m_pSourcesDestinations = &m_Sources;
        ZMCoreConfigContainer::instance()->m_pMessageDictionaries = &m_Dictionaries;
        zm_ide::RegisterFireAlarmDialogs();
        for (const char* name : {"P1", "P2"}) {
            zm_fire_alarm_panel::NewPanel panel;
            panel.name = QString::fromUtf8(name);
            panel.address1 = panel.address2 = QStringLiteral("10.0.0.1");
            panel.loops = {1};
            // True for P1, while the dictionary root is still empty. P1 fills that root, so P2
            // does not bring the same dictionaries a second time.
            panel.withDictionaries = m_Dictionaries.ChildrenCount() == 0;
            ZMDezedoSettings panelSettings;
            // A fatal failure here leaves SetUp at once, and the test body is then not run with
            // m_pDriver and m_pZones still null.
            ASSERT_NE(zm_fire_alarm_panel::CreatePanel(panelSettings, 900, panel), nullptr);
        }
        // Both panels lie under the first source: P1 is its child 0 and P2 its child 1.
        m_pDriver = m_Sources.Get(0)->Get(0);
        // The zones folder is found by position, as the driver's last child. The name check that
        // follows turns a changed folder order into a clear failure here instead of odd counts in
        // the tests.
        m_pZones = m_pDriver->Get(m_pDriver->ChildrenCount() - 1);
        ASSERT_EQ(m_pZones->GetName(), QStringLiteral("Зоны"));
    }
    void TearDown() override
    {
        // Drops a step that a test left behind before the tree it edits is cleared, and keeps the
        // next test from finding it.
        Factory::TakePlacementStep();
        m_Sources.Clear();
        m_Dictionaries.Clear();
        // The roots die with the fixture, while the container is a singleton that stays, so it
        // must not keep their addresses.
        ZMCoreConfigContainer::instance()->m_pSourcesDestinations = nullptr;
        ZMCoreConfigContainer::instance()->m_pMessageDictionaries = nullptr;
        FactoryTest::TearDown();
    }
    // Runs the dialog for a new zone element; the element when accepted.
    std::unique_ptr<Element> place()
    {
        // The element has no parent and gets a new id on each call, the first being 50001, so
        // links back to it can be told apart between two placements.
        auto element = std::make_unique<Element>(nullptr, T::Screen_Graphics_Item, ++m_lNextId,
                                                 QStringLiteral("zone"), 21, kLibrary, std::any());
        std::unique_ptr<QDialog> dialog = Dialog::ForElement(*element, nullptr);
        // ForElement returns a plain QDialog. The cast both proves that the zone dialog was chosen
        // and gives access to OnUpdateTimer and GetIPID.
        auto* d = dynamic_cast<Dialog*>(dialog.get());
        EXPECT_NE(d, nullptr);
        if (!d || !m_fAnswer)
            return nullptr;
        // The timer's first tick.
        d->OnUpdateTimer();
        // The dialog is neither shown nor run with exec() here, so the clicks in the answer act at
        // once and result() holds what they left. A new QDialog starts as Rejected, so an answer
        // that leaves the dialog open, as after a refused OK, also ends in a null element.
        m_fAnswer(*d);
        // Copied while the dialog is alive, since it is destroyed on return and some tests need
        // the ids later to find or reopen the zone.
        m_lIds = d->GetIPID();
        return d->result() == QDialog::Accepted ? std::move(element) : nullptr;
    }
    // Finds a widget by both type and object name, so renaming it in the form or changing its
    // class fails here with the name printed. It is static so that answers that capture nothing
    // can call it.
    template <class W> static W* child(Dialog& d, const char* name)
    {
        W* widget = d.findChild<W*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    ZMCoreBaseElement m_Sources{nullptr, T::Sources_Destinations, 1, QStringLiteral("Sources")};
    ZMCoreBaseElement m_Dictionaries{nullptr, T::Message_Dictionaries, 2,
                                     QStringLiteral("Dictionaries")};
    // These two point into the tree under m_Sources and own nothing; they are stale once TearDown
    // clears that tree.
    ZMCoreBaseElement* m_pDriver = nullptr;
    ZMCoreBaseElement* m_pZones = nullptr;
    // Stays set after place(), so a test that places again with other actions has to assign it
    // anew first.
    std::function<void(Dialog&)> m_fAnswer;
    QStringList m_lIds;
    long m_lNextId = 50000;
};

// Checks the three things an accepted dialog would have left: the element, a register in the zones
// folder and an undo step.
TEST_F(ZoneDialogTest, CancelAddsNothing)
{
    m_fAnswer = [](Dialog& d) { child<QPushButton>(d, "pbCancel")->click(); };
    EXPECT_EQ(place(), nullptr);
    EXPECT_EQ(m_pZones->ChildrenCount(), 0);
    EXPECT_EQ(Factory::TakePlacementStep(), nullptr);
}

// Follows one default placement from the proposal through the register, the element's settings and
// the links to undo and redo.
TEST_F(ZoneDialogTest, TheFirstZoneMakesItsRegisterAndLinks)
{
    QString proposed;
    int address = -1;
    // The proposals are read before OK is clicked, because the dialog no longer exists when
    // place() returns.
    m_fAnswer = [&](Dialog& d) {
        proposed = child<QLineEdit>(d, "leName")->text();
        address = child<QSpinBox>(d, "sbAdressIP")->value();
        child<QPushButton>(d, "pbOK")->click();
    };
    std::unique_ptr<Element> element = place();
    ASSERT_NE(element, nullptr);
    const QString name = QStringLiteral("Пожарная зона 1");
    EXPECT_EQ(proposed, name);
    EXPECT_EQ(address, 1);
    ASSERT_EQ(m_pZones->ChildrenCount(), 1);
    auto* reg = dynamic_cast<Register*>(m_pZones->Get(0));
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(reg->GetName(), name);
    // The register address is 12000 plus the zone's address, here 12000 + 1.
    EXPECT_EQ(reg->GetSettings().RegisterAddress(), 12001);
    EXPECT_EQ(reg->GetSettings().Direction(), 2);
    // The dictionary is looked up by its name, since its id is only given when the panel is
    // created.
    EXPECT_EQ(reg->GetSettings().MessageLogIndex(),
              zm_fire_alarm_panel::DictionaryId(QStringLiteral("Словарь сообщений зоны")));
    EXPECT_EQ(m_lIds, QStringList{QString::number(reg->GetID())});
    const ZMZoneSettings& s = element->GetSettings();
    EXPECT_EQ(s.NameDevice(), name);
    EXPECT_EQ(s.Tooltip(), name);
    EXPECT_EQ(s.AdressIP(), 1);
    EXPECT_EQ(s.RegisterIPadrress(), 12001);
    EXPECT_EQ(s.PPKPU(), QStringLiteral("P1"));
    // Element and register refer to each other: SpecialId and the input link lead to the register,
    // and the register's own link leads back to the element. A link in one direction only would
    // fail one of the checks below.
    EXPECT_EQ(s.SpecialId(), reg->GetID());
    ASSERT_EQ(s.m_InputValue.GetLinkRecords().size(), 1);
    EXPECT_EQ(s.m_InputValue.GetLinkRecords().at(0).external_id, reg->GetID());
    EXPECT_EQ(s.m_InputValue.GetLinkRecords().at(0).params, QStringLiteral("6;5;0;0;0;0=0"));
    // value(0) gives a default record when the list is empty, so a missing link fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(reg->GetSettings().GetLinks().GetLinkRecords().value(0).external_id,
              element->GetID());
    ASSERT_EQ(s.m_Ethernet.GetLinkRecords().size(), 1);
    // The Ethernet link goes to the second child of the panel's driver, not to the zone's
    // register.
    EXPECT_EQ(s.m_Ethernet.GetLinkRecords().at(0).external_id, m_pDriver->Get(1)->GetID());
    // Taking hands the step over to the test and empties the factory's place for it.
    std::unique_ptr<IZMScreenUndoStep> step = Factory::TakePlacementStep();
    ASSERT_NE(step, nullptr);
    step->undo();
    EXPECT_EQ(m_pZones->ChildrenCount(), 0);
    // Redo has to bring back the very same register object. A new one with equal settings would
    // have another address, and pointers held elsewhere would no longer match.
    step->redo();
    EXPECT_EQ(m_pZones->Get(0), reg);
}

// An address typed that the field cannot take makes no zone at what the keys left ("1e3" once
// made zone 13, "0x1F" zone 1, "-5" zone 5, "12,5" zone 125): OK says why below the field and
// shows the text again. One it reads is the zone's address.
TEST_F(ZoneDialogTest, ATypedAddressIsTakenAsItReadsOrRefusedWithTheReason)
{
    // An address of -1 marks a text that must be refused, and "why" is then the reason expected
    // within the message.
    const struct
    {
        const char* typed;
        int address;
        const char* why;
    } cases[] = {
        {"1e3", -1, "1e3 is not a number this field reads: it takes decimal digits"},
        {"0x1F", -1, "0x1F is not a number this field reads: it takes decimal digits"},
        {"12,5", -1, "12,5 is not a number this field reads: it takes decimal digits"},
        {"-5", -1, "-5 is outside the range 0 to 999"},
        // Read back modulo 1000, 1000 would come back as zone 0.
        {"1000", -1, "1000 is outside the range 0 to 999"},
        {"100001", -1, "100001 is outside the range 0 to 999"},
        {"999", 999, ""},
    };
    // All cases share one project. The refused ones leave the folder empty, which is why the
    // accepted 999 stands last: placed earlier, its register would break the zero counts of the
    // cases after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QString why, shown;
        m_fAnswer = [&](Dialog& d) {
            auto* address = child<QSpinBox>(d, "sbAdressIP");
            // Its comma separates thousands, whatever the machine's locale.
            address->setLocale(QLocale::c());
            // Selecting first makes the keys replace the proposed 1 instead of being added to it.
            address->selectAll();
            // Key events pass through the field's own input handling. setValue() would skip that
            // and clamp the number to the range, so a bad text could not be tried.
            QTest::keyClicks(address, QString::fromLatin1(c.typed));
            child<QPushButton>(d, "pbOK")->click();
            auto* refusal = child<QLabel>(d, "laRefusal");
            // The dialog is never shown, so isVisible() would be false for every child.
            // isVisibleTo() tells whether the label would be seen if the dialog were.
            why = refusal->isVisibleTo(&d) ? refusal->text() : QString();
            shown = address->text();
        };
        std::unique_ptr<Element> element = place();
        if (c.address < 0) {
            EXPECT_EQ(element, nullptr);
            EXPECT_EQ(m_pZones->ChildrenCount(), 0);
            // For "-5" the whole message is "The address is not taken: -5 is outside the range 0
            // to 999."
            EXPECT_EQ(why, QStringLiteral("The address is not taken: %1.").arg(c.why));
            EXPECT_EQ(shown, QString::fromLatin1(c.typed));
            continue;
        }
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(why, QString());
        EXPECT_EQ(element->GetSettings().AdressIP(), c.address);
        ASSERT_EQ(m_pZones->ChildrenCount(), 1);
        auto* reg = dynamic_cast<Register*>(m_pZones->Get(0));
        ASSERT_NE(reg, nullptr);
        EXPECT_EQ(reg->GetSettings().RegisterAddress(), 12000 + c.address);
    }
}

// A zone placed at the address typed opens again at that address: the address is read back from
// the register as its last three digits, so an address past 999 would come back as another zone
// (1000 as zone 0) and is not taken.
TEST_F(ZoneDialogTest, APlacedZoneOpensAgainAtTheAddressTyped)
{
    for (const char* typed : {"999", "1000", "5007"}) {
        SCOPED_TRACE(typed);
        m_fAnswer = [&](Dialog& d) {
            auto* address = child<QSpinBox>(d, "sbAdressIP");
            address->selectAll();
            QTest::keyClicks(address, QString::fromLatin1(typed));
            child<QPushButton>(d, "pbOK")->click();
        };
        std::unique_ptr<Element> element = place();
        // A refused address leaves nothing to reopen. Whether refusal is right is checked by the
        // test before this one; here only accepted addresses count.
        if (element == nullptr)
            continue;
        // Built from the ids of the placed zone, so the address shown comes from the register:
        // 12999 gives back 999.
        Dialog again(std::string("Zone"), m_lIds, nullptr);
        EXPECT_EQ(child<QSpinBox>(again, "sbAdressIP")->value(),
                  QString::fromLatin1(typed).toInt());
        Factory::TakePlacementStep();
    }
}

// Places "Z" on P1, then tries the same name on P1, where it is refused, and on P2, where it is
// accepted.
TEST_F(ZoneDialogTest, TheNameCheckAndThePanelChoice)
{
    m_fAnswer = [](Dialog& d) {
        child<QLineEdit>(d, "leName")->setText(QStringLiteral("Z"));
        child<QPushButton>(d, "pbOK")->click();
    };
    ASSERT_NE(place(), nullptr);
    Factory::TakePlacementStep();
    m_fAnswer = [](Dialog& d) {
        auto* name = child<QLineEdit>(d, "leName");
        auto* ok = child<QPushButton>(d, "pbOK");
        // The proposal is number 2 although the existing zone is called "Z", so the number does
        // not come from the names in use.
        EXPECT_EQ(name->text(), QStringLiteral("Пожарная зона 2"));
        name->setText(QStringLiteral("Z"));
        // The name check and the state of OK are refreshed by the timer. No event loop runs here,
        // so the test ticks it by hand after each change.
        d.OnUpdateTimer();
        EXPECT_FALSE(ok->isEnabled());
        auto* label = name->property("errorLabel").value<QLabel*>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QStringLiteral("The current device name already exists"));
        // On the other panel the name is free; picking it renumbers a proposal.
        auto* panels = child<QComboBox>(d, "cbPPKPUNumber");
        panels->setCurrentIndex(1);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user, so the test emits it to trigger the renumbering.
        emit panels->activated(1);
        // P2 has no zones yet, so counting starts at 1, and nothing of the typed "Z" stays in
        // front of the number.
        EXPECT_EQ(name->text(), QStringLiteral(" 1"));
        name->setText(QStringLiteral("Z"));
        child<QSpinBox>(d, "sbAdressIP")->setValue(999);
        d.OnUpdateTimer();
        EXPECT_TRUE(ok->isEnabled());
        ok->click();
    };
    std::unique_ptr<Element> element = place();
    ASSERT_NE(element, nullptr);
    // P2 is built like P1, so its zones folder has the same last index as P1's.
    ZMCoreBaseElement* otherZones = m_Sources.Get(0)->Get(1)->Get(m_pDriver->ChildrenCount() - 1);
    ASSERT_EQ(otherZones->ChildrenCount(), 1);
    EXPECT_EQ(dynamic_cast<Register*>(otherZones->Get(0))->GetSettings().RegisterAddress(), 12999);
    EXPECT_EQ(element->GetSettings().PPKPU(), QStringLiteral("P2"));
    EXPECT_EQ(m_pZones->ChildrenCount(), 1);
}

TEST_F(ZoneDialogTest, AnExistingZoneIsBoundWithoutANewRegister)
{
    m_fAnswer = [](Dialog& d) { child<QPushButton>(d, "pbOK")->click(); };
    ASSERT_NE(place(), nullptr);
    // Without this the step of the first zone would still be waiting and would be mistaken below
    // for one made by the binding.
    Factory::TakePlacementStep();
    QStringList offered;
    m_fAnswer = [&](Dialog& d) {
        // The name "Typed" and the address 8 are there to be ignored: neither may reach the
        // element once an existing zone is chosen.
        child<QLineEdit>(d, "leName")->setText(QStringLiteral("Typed"));
        child<QSpinBox>(d, "sbAdressIP")->setValue(8);
        child<QCheckBox>(d, "cbNewOld")->setChecked(true);
        auto* existing = child<QComboBox>(d, "cbExisting");
        for (int i = 0; i < existing->count(); ++i)
            offered << existing->itemText(i);
        // Back and forth restores the typed name.
        child<QCheckBox>(d, "cbNewOld")->setChecked(false);
        EXPECT_EQ(child<QLineEdit>(d, "leName")->text(), QStringLiteral("Typed"));
        child<QCheckBox>(d, "cbNewOld")->setChecked(true);
        d.OnUpdateTimer();
        child<QPushButton>(d, "pbOK")->click();
    };
    std::unique_ptr<Element> element = place();
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(offered, QStringList{QStringLiteral("Пожарная зона 1")});
    EXPECT_EQ(m_pZones->ChildrenCount(), 1);
    // Binding adds nothing to the tree, so there is nothing to undo.
    EXPECT_EQ(Factory::TakePlacementStep(), nullptr);
    const ZMZoneSettings& s = element->GetSettings();
    EXPECT_EQ(s.NameDevice(), QStringLiteral("Пожарная зона 1"));
    // The chosen zone's own address, not the hidden new-zone field's 8.
    EXPECT_EQ(s.AdressIP(), 1);
    EXPECT_EQ(s.RegisterIPadrress(), 12001);
    EXPECT_EQ(s.SpecialId(), m_pZones->Get(0)->GetID());
    EXPECT_EQ(s.m_InputValue.GetLinkRecords().value(0).external_id, m_pZones->Get(0)->GetID());
}

// A Modbus TCP driver that is no panel (it has no zones folder) is offered, but a zone placed on
// it would have no register and never show a state: OK refuses it, saying why, and adds nothing.
TEST_F(ZoneDialogTest, APanelWithoutAZonesFolderIsRefusedWithTheReason)
{
    ZMCoreBaseElement* plain = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
        m_Sources.Get(0), T::Modbus, -1, QStringLiteral("Pump PLC"));
    ASSERT_NE(plain, nullptr);
    plain->SetName(QStringLiteral("Pump PLC"));
    // Added after P1 and P2, so the positions by which SetUp found the first panel still hold.
    m_Sources.Get(0)->Add(plain);
    QString refusal;
    bool shown = false;
    m_fAnswer = [&](Dialog& d) {
        auto* panels = child<QComboBox>(d, "cbPPKPUNumber");
        const int at = panels->findText(QStringLiteral("Pump PLC"));
        // A failed ASSERT in a lambda leaves only the lambda. The dialog then stays unanswered and
        // place() returns null.
        ASSERT_GE(at, 0);
        panels->setCurrentIndex(at);
        child<QLineEdit>(d, "leName")->setText(QStringLiteral("Z"));
        // With a free name set, the tick can enable OK; clicking a disabled button would do
        // nothing and no reason would appear.
        d.OnUpdateTimer();
        child<QPushButton>(d, "pbOK")->click();
        auto* why = child<QLabel>(d, "laRefusal");
        refusal = why->text();
        shown = why->isVisibleTo(&d);
        child<QPushButton>(d, "pbCancel")->click();
    };
    EXPECT_EQ(place(), nullptr);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(refusal.contains(QStringLiteral("\"Pump PLC\" has no folder \"Зоны\"")))
        << refusal.toStdString();
    EXPECT_EQ(Factory::TakePlacementStep(), nullptr);
    EXPECT_EQ(m_pZones->ChildrenCount(), 0);
}

} // namespace
} // namespace zm_test
