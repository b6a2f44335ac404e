// The detector and KDRN controller address dialog, run headless through the element factory's
// dialog runner when such an element is placed on a panel made by the control panel's own
// element code: its proposed name and address, its checks, the registers OK adds to the loop as
// one undoable step with their addresses, dictionaries and links, binding an existing device with
// its own address and registers, and nothing at all on Cancel; an address kept inside its loop's
// block, and a register another device polls refused on OK with both named.

#include "zm_ide/dialogs/zm_dezedo_a_device_elements.h"
#include "zm_ide/dialogs/zm_dezedo_a_dialogs_registration.h"
#include "zm_ide/dialogs/zm_dezedo_a_ip_config_dialog.h"
#include "zm_ide/dialogs/zm_dezedo_a_message_dictionaries.h"
#include "zm_ide/dialogs/zm_dezedo_a_panel_elements.h"

#include "core/base/zm_core_config_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_settings_item_element.h"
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
#include <QKeyEvent>
#include <QSpinBox>
#include <QTest>

#include <functional>

namespace zm_test {
namespace {

using T = ZMElementType;
using Factory = ZMTreeNodeGraphicsElementFactory;
using Register = ZMCoreDriverModbusRegisterElement;

// The factory calls in this suite pass this library name together with a numeric item id, and the
// pair selects which element and dialog are run.
const QString kLibrary = QString::fromLatin1(ZMScreenElementTypeIds::kFireAlarmLibraryName);
const QString kPanel = QStringLiteral("ППКПУ-1");
// Kept as raw UTF-8 bytes and decoded with fromUtf8 in dictionary(), so it has to match the
// dictionary's name character for character.
const char kDeviceDictionary[] = "Словарь сообщений исполнительных устройств Сальтор-А";

// Fixture that stands in for both the project and the user. It hangs two local trees on the global
// config container, fills them with a real panel, and replaces the modal run of the dialog with
// m_fAnswer. A test sets m_fAnswer, places an element, and then compares the returned element,
// m_lIds, the loop's children and the factory's placement step.
class AddressDialogTest : public FactoryTest
{
protected:
    // The order matters: CreatePanel is given no tree, so the container has to point at m_Sources
    // and m_Dictionaries before it is called. m_pDriver can be read only after the panel exists.
    void SetUp() override
    {
        FactoryTest::SetUp();
        ZMCoreConfigContainer::instance()->m_pSourcesDestinations = &m_Sources;
        ZMCoreConfigContainer::instance()->m_pMessageDictionaries = &m_Dictionaries;
        zm_ide::RegisterFireAlarmDialogs();
        // A panel with loops 1, 2 and 3 and its dictionaries, as the panel dialog makes it.
        zm_fire_alarm_panel::NewPanel panel;
        panel.name = kPanel;
        panel.address1 = panel.address2 = QStringLiteral("10.0.0.1");
        // The numbers are the loops' own, from 1, while the tests use positions from 0: position 2
        // is "Шлейф-3", whose registers start at 3000.
        panel.loops = {1, 2, 3};
        panel.withDictionaries = true;
        ZMDezedoSettings panelSettings;
        // A fatal failure here leaves SetUp early and Google Test skips the test body, so no test
        // goes on with a null m_pDriver. TearDown still runs.
        ASSERT_NE(zm_fire_alarm_panel::CreatePanel(panelSettings, 900, panel), nullptr);
        m_pDriver = m_Sources.Get(0)->Get(0);
        // Called by the factory in place of a modal event loop. The answer clicks the buttons
        // itself, and the dialog's result() then decides whether an element is made. A dialog that
        // was never accepted still reports Rejected, so an answer whose OK is refused counts as a
        // cancel.
        Factory::SetDialogRunner([this](QDialog& dialog) {
            auto* ip = dynamic_cast<ZMIPConfigDialog*>(&dialog);
            // EXPECT rather than ASSERT, because the lambda returns an int and ASSERT macros can
            // only return from void functions.
            EXPECT_NE(ip, nullptr);
            ++m_iRuns;
            // Without an answer the placement is refused instead of waiting for input. The cast to
            // int gives both returns one type, which the lambda's deduced return type requires.
            if (!ip || !m_fAnswer)
                return int(QDialog::Rejected);
            m_fAnswer(*ip);
            // Copied while the dialog still exists, since tests look at the ids after the
            // placement has returned. A refused run overwrites the list too.
            m_lIds = ip->GetIPID();
            return dialog.result();
        });
    }
    void TearDown() override
    {
        // The runner captures this fixture, and the factory holds it statically, so it must go
        // before the fixture does.
        Factory::SetDialogRunner({});
        // A step that a test did not take would otherwise stay in the factory and be met by the
        // next test's TakePlacementStep. It is dropped while the trees its registers belong to are
        // still filled.
        Factory::TakePlacementStep();
        m_Sources.Clear();
        m_Dictionaries.Clear();
        // The trees are members of this fixture, so the global container must not keep pointing at
        // them once the test is over.
        ZMCoreConfigContainer::instance()->m_pSourcesDestinations = nullptr;
        ZMCoreConfigContainer::instance()->m_pMessageDictionaries = nullptr;
        FactoryTest::TearDown();
    }

    // Places one element through its dialog and hands it over with its concrete settings type. The
    // result is null when the dialog was refused and also when the id makes an element of another
    // type. The element is not put on a screen: the caller owns it and it dies with the caller's
    // scope.
    template <class S> std::unique_ptr<ZMScreenSettingsGraphicsItemElement<S>> place(int id)
    {
        std::unique_ptr<ZMScreenBaseGraphicsItemElement> element(
            Factory::GetScreenGraphicsItemHolder(nullptr, T::Screen_Graphics_Item, id, kLibrary, {},
                                                 true, nullptr));
        auto* typed = dynamic_cast<ZMScreenSettingsGraphicsItemElement<S>*>(element.get());
        if (!typed)
            return nullptr;
        // Ownership is given up only after the cast has succeeded. On the null return above, the
        // first pointer still deletes an element of the wrong type.
        element.release();
        return std::unique_ptr<ZMScreenSettingsGraphicsItemElement<S>>(typed);
    }

    // Finds a widget by its object name, which makes those names part of what the tests depend on.
    // The failure message carries the name, because the line reported is this helper's and not the
    // caller's.
    template <class W> static W* child(ZMIPConfigDialog& dialog, const char* name)
    {
        W* widget = dialog.findChild<W*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Picks a loop by position as a user would. setCurrentIndex does not send textActivated, which
    // Qt keeps for user actions, so the signal is emitted by hand to let the dialog react. Call it
    // before filling in the name and address, because the reaction rewrites both fields.
    static void pickLoop(ZMIPConfigDialog& d, int index)
    {
        auto* loops = child<QComboBox>(d, "cbShleifNumber");
        loops->setCurrentIndex(index);
        emit loops->textActivated(loops->currentText());
    }
    // Each detector kind: the proposal, the register OK makes, the settings and the links.
    template <class S> void placeDetector(int id, const char* defaultName)
    {
        // The loop's group, which holds just the loop's own register at index 0 at this point. The
        // helper counts on that and restores it at its end.
        ZMCoreBaseElement* group = loop(0);
        ZMCoreBaseElement* driver = m_pDriver;
        const long dictionaryId = dictionary(kDeviceDictionary);
        QString proposed;
        // Starts at a value the dialog cannot propose, so an answer that never ran shows up in the
        // check for 1.
        int address = -1;
        // Accepts the proposal untouched. The fields are read inside the answer, because the
        // dialog is not available once the placement has returned.
        m_fAnswer = [&](ZMIPConfigDialog& d) {
            proposed = d.findChild<QLineEdit*>("leName")->text();
            address = d.findChild<QSpinBox*>("sbAdressIP")->value();
            d.findChild<QPushButton*>("pbOK")->click();
        };
        auto element = place<S>(id);
        ASSERT_NE(element, nullptr);
        const QString name = QString::fromUtf8(defaultName) + QStringLiteral(" 1");
        EXPECT_EQ(proposed, name);
        EXPECT_EQ(address, 1);
        ASSERT_EQ(group->ChildrenCount(), 2);
        // Index 0 is the loop's own register, so the new one is appended at 1.
        auto* reg = dynamic_cast<Register*>(group->Get(1));
        ASSERT_NE(reg, nullptr);
        EXPECT_EQ(reg->GetName(), name);
        // The first loop's block starts at 1000, and the proposed address 1 is added to it: 1000 +
        // 1 = 1001.
        EXPECT_EQ(reg->GetSettings().RegisterAddress(), 1001);
        EXPECT_EQ(reg->GetSettings().Direction(), 2);
        EXPECT_EQ(reg->GetSettings().MessageLogIndex(), dictionaryId);
        // A detector consists of one register, so the dialog reports a single id. For a KDRN
        // controller the list has three.
        EXPECT_EQ(m_lIds, QStringList{QString::number(reg->GetID())});
        const S& s = element->GetSettings();
        EXPECT_EQ(s.NameDevice(), name);
        EXPECT_EQ(s.Tooltip(), name);
        EXPECT_EQ(s.AdressIP(), 1);
        EXPECT_EQ(s.RegisterIPadrress(), 1001);
        EXPECT_EQ(s.PPKPU(), kPanel);
        EXPECT_EQ(s.Shleif(), 0); // "Шлейф-1" is not a plain number
        EXPECT_EQ(s.SpecialId(), reg->GetID());
        // Value: IN on the field, OUT on the register.
        ASSERT_EQ(s.m_InputValue.GetLinkRecords().size(), 1);
        // A link is stored as two records, one on each side, and each names the other end in
        // external_id. Both are checked, since a record on one side alone would be half a link.
        const LinkRecord& in = s.m_InputValue.GetLinkRecords().at(0);
        EXPECT_EQ(in.self_id, element->GetID());
        EXPECT_EQ(in.external_id, reg->GetID());
        EXPECT_EQ(in.direction, tdIN);
        EXPECT_EQ(in.dimension, dtUINT);
        EXPECT_EQ(in.subname, QStringLiteral("Value"));
        EXPECT_EQ(in.params, QStringLiteral("6;5;0;0;0;0=0"));
        ASSERT_EQ(reg->GetSettings().GetLinks().GetLinkRecords().size(), 1);
        const LinkRecord& out = reg->GetSettings().GetLinks().GetLinkRecords().at(0);
        EXPECT_EQ(out.external_id, element->GetID());
        EXPECT_EQ(out.direction, tdOUT);
        EXPECT_EQ(out.params, QString());
        // Ethernet: the field holds one link, to the panel's last status element (the error
        // element); the failure element keeps no half-link to the element.
        ASSERT_EQ(s.m_Ethernet.GetLinkRecords().size(), 1);
        EXPECT_EQ(s.m_Ethernet.GetLinkRecords().at(0).external_id, driver->Get(1)->GetID());
        EXPECT_EQ(s.m_Ethernet.GetLinkRecords().at(0).subname, QStringLiteral("Ethernet"));
        const auto* failure = dynamic_cast<ZMCoreDriverModbusErrorElement*>(driver->Get(0));
        ASSERT_NE(failure, nullptr);
        // Looks for any trace of the element on the first status element, which must not point at
        // an element whose own field links elsewhere.
        for (const LinkRecord& r : failure->GetSettings().GetLinks().GetLinkRecords())
            EXPECT_NE(r.external_id, element->GetID());
        const auto* error = dynamic_cast<ZMCoreDriverModbusErrorElement*>(driver->Get(1));
        // Adds each comparison as 0 or 1, so the check for 1 catches a missing link as well as a
        // doubled one, whatever other links the status element holds.
        int toElement = 0;
        for (const LinkRecord& r : error->GetSettings().GetLinks().GetLinkRecords())
            toElement += r.external_id == element->GetID();
        EXPECT_EQ(toElement, 1);
        // One step takes the register back out and puts it back.
        std::unique_ptr<IZMScreenUndoStep> step = Factory::TakePlacementStep();
        // The step is handed out once and then belongs to the test.
        ASSERT_NE(step, nullptr);
        step->undo();
        EXPECT_EQ(group->ChildrenCount(), 1);
        step->redo();
        // Compares pointers, not names: redo has to put back the same register object, because the
        // element's links and SpecialId refer to its id.
        EXPECT_EQ(group->Get(1), reg);
        // Leaves the loop as it was found. EachDetectorMakesItsRegisterOnTheFirstLoop runs this
        // helper five times on one loop and expects two children, the proposal 1 and register 1001
        // each time.
        step->undo();
    }

    // Takes a position from 0. The loops follow 13 other children of the driver, the two status
    // elements at 0 and 1 among them, so loop(2) is child 15. A change in what the panel puts
    // before its loops must be followed here.
    ZMCoreBaseElement* loop(int index) const { return m_pDriver->Get(13 + index); }
    long dictionary(const char* name) const
    {
        return zm_fire_alarm_panel::DictionaryId(QString::fromUtf8(name));
    }

    // Both trees are declared before m_pDriver and live as long as the fixture. Their ids 1 and 2
    // stay clear of the 900 given to the panel and of the 7001 and 7777 used for registers made by
    // hand.
    ZMCoreBaseElement m_Sources{nullptr, T::Sources_Destinations, 1, QStringLiteral("Sources")};
    ZMCoreBaseElement m_Dictionaries{nullptr, T::Message_Dictionaries, 2,
                                     QStringLiteral("Dictionaries")};
    // Points into m_Sources and is of no use after TearDown has cleared that tree.
    ZMCoreBaseElement* m_pDriver = nullptr;
    // Stays set until a test replaces it. The answers capture locals by reference, so the
    // placement has to happen while those locals are in scope.
    std::function<void(ZMIPConfigDialog&)> m_fAnswer;
    QStringList m_lIds;
    // Counts every run of the dialog, including refused ones, so a test can tell "cancelled" from
    // "no dialog was shown".
    int m_iRuns = 0;
};

// A null element alone would also result if no dialog were registered for an id. The run count at
// the end closes that gap.
TEST_F(AddressDialogTest, CancelAddsNothingForEveryDetectorAndKdrn)
{
    m_fAnswer = [](ZMIPConfigDialog& d) { child<QPushButton>(d, "pbCancel")->click(); };
    for (int id = 6; id <= 17; ++id) {
        SCOPED_TRACE(id);
        std::unique_ptr<ZMScreenBaseGraphicsItemElement> element(
            Factory::GetScreenGraphicsItemHolder(nullptr, T::Screen_Graphics_Item, id, kLibrary, {},
                                                 true, nullptr));
        EXPECT_EQ(element, nullptr);
    }
    // Ids 6 to 17 inclusive are 12 placements, and each must have opened the dialog once.
    EXPECT_EQ(m_iRuns, 12);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(loop(i)->ChildrenCount(), 1);
    // A cancelled placement must not leave an empty step behind, or the user would get an undo
    // that does nothing.
    EXPECT_EQ(Factory::TakePlacementStep(), nullptr);
}

TEST_F(AddressDialogTest, EachDetectorMakesItsRegisterOnTheFirstLoop)
{
    // Checked first because placeDetector compares the register's index with this same lookup: if
    // the dictionary were missing, both sides could agree on a "not found" value and the test
    // would still pass.
    ASSERT_GE(dictionary(kDeviceDictionary), 0);
    {
        // The trace names the kind in a failure, since all five report the same lines of
        // placeDetector.
        SCOPED_TRACE("thermal");
        placeDetector<ZMThermalDetectorSettings>(6, "Извещатель пожарный автоматический тепловой");
    }
    {
        SCOPED_TRACE("smoke");
        placeDetector<ZMFumeDetectorSettings>(7, "Извещатель пожарный автоматический дымовой");
    }
    {
        SCOPED_TRACE("manual");
        placeDetector<ZMManualDetectorSettings>(8, "Извещатель пожарный ручной");
    }
    {
        SCOPED_TRACE("launch");
        placeDetector<ZMRemoteLaunchDetectorSettings>(9, "Устройство дистанционного пуска");
    }
    {
        SCOPED_TRACE("combined");
        placeDetector<ZMCombiSettings>(10, "Извещатель комбинированный");
    }
}

// The register address is (position + 1) * 1000 + address. Position 2 with address 15 gives 3015,
// and 0 with 0 gives 1000, so 0 is a valid address. Position 1 with 999 gives 2999, the last
// register of its block.
TEST_F(AddressDialogTest, TheLoopPositionAndAddressGiveTheRegisterAddress)
{
    struct Case
    {
        int loop;
        int address;
        int expected;
    };
    // The highest address keeps the register inside the loop's block of 1000.
    for (const Case& c : {Case{2, 15, 3015}, Case{0, 0, 1000}, Case{1, 999, 2999}}) {
        SCOPED_TRACE(c.expected);
        m_fAnswer = [&](ZMIPConfigDialog& d) {
            // The loop goes first: picking it writes a new name ending and a new address, which
            // would overwrite the values set below.
            pickLoop(d, c.loop);
            child<QLineEdit>(d, "leName")->setText(QStringLiteral("D%1").arg(c.expected));
            child<QSpinBox>(d, "sbAdressIP")->setValue(c.address);
            child<QPushButton>(d, "pbOK")->click();
        };
        auto element = place<ZMFumeDetectorSettings>(7);
        ASSERT_NE(element, nullptr);
        ZMCoreBaseElement* group = loop(c.loop);
        // New devices are appended, so the last child is the one just made.
        auto* reg = dynamic_cast<Register*>(group->Get(group->ChildrenCount() - 1));
        ASSERT_NE(reg, nullptr);
        EXPECT_EQ(reg->GetSettings().RegisterAddress(), c.expected);
        EXPECT_EQ(element->GetSettings().RegisterIPadrress(), c.expected);
        EXPECT_EQ(element->GetSettings().AdressIP(), c.address);
        EXPECT_EQ(m_lIds, QStringList{QString::number(reg->GetID())});
        // Takes the step out of the factory without undoing it. The register stays, which does no
        // harm because each case uses another loop.
        Factory::TakePlacementStep();
    }
}

// However much is typed, a device's registers stay in its loop's block: a detector's one below
// the block's end, a KDRN controller's third 600 above its first.
// The address stays inside its loop's block, and a text typed that the field cannot take places
// no device at what the keys left ("1500" once placed a detector at 150, "1e3" at 13, "0x1F" at
// 1, "12,5" at 125): OK says why below the field and shows the text again.
TEST_F(AddressDialogTest, TheAddressStaysInsideItsLoopsBlock)
{
    struct Case
    {
        int id;
        // The largest address whose registers all stay in the block. A detector has one register,
        // so 999 fits. A controller's third lies 600 higher, so 399 is the limit: 1000 + 399 + 600
        // = 1999, while 400 would give 2000, the next loop's first register.
        int highest;
        const char* typed;
        // The reason between "The address is not taken: " and the closing full stop. An empty
        // string marks a text that must be accepted.
        const char* why;
    };
    const Case cases[] = {
        {7, 999, "1500", "1500 is outside the range 0 to 999"},
        {11, 399, "400", "400 is outside the range 0 to 399"},
        {7, 999, "1e3", "1e3 is not a number this field reads: it takes decimal digits"},
        {7, 999, "0x1F", "0x1F is not a number this field reads: it takes decimal digits"},
        {11, 399, "12,5", "12,5 is not a number this field reads: it takes decimal digits"},
        {7, 999, "-5", "-5 is outside the range 0 to 999"},
        {7, 999, "999", ""},
        {11, 399, "399", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        int highest = -1;
        QString why, shown;
        m_fAnswer = [&](ZMIPConfigDialog& d) {
            auto* address = child<QSpinBox>(d, "sbAdressIP");
            // Read from the widget as the dialog set it up, so the limit is checked even for rows
            // whose typed text is refused for another reason.
            highest = address->maximum();
            // Its comma separates thousands, whatever the machine's locale.
            address->setLocale(QLocale::c());
            // Selects the proposed number so that the keys replace it. Otherwise "400" would be
            // added to the digits already there.
            address->selectAll();
            // Sent as key presses, because setValue would clamp the number to the range and the
            // handling of typed text would not be tested.
            QTest::keyClicks(address, QString::fromLatin1(c.typed));
            child<QLineEdit>(d, "leName")->setText(QStringLiteral("Typed %1").arg(c.id));
            child<QPushButton>(d, "pbOK")->click();
            auto* refusal = child<QLabel>(d, "laAddressTaken");
            // The dialog is never shown here, so isVisible would be false for every child.
            // isVisibleTo asks whether the label would be seen if the dialog were.
            why = refusal->isVisibleTo(&d) ? refusal->text() : QString();
            shown = address->text();
        };
        std::unique_ptr<ZMScreenBaseGraphicsItemElement> element(
            Factory::GetScreenGraphicsItemHolder(nullptr, T::Screen_Graphics_Item, c.id, kLibrary,
                                                 {}, true, nullptr));
        EXPECT_EQ(highest, c.highest);
        // Only an expected refusal ends the case here. If a text that should be refused placed a
        // device, the case runs on and fails at the comparison of c.why with "". If a valid text
        // was refused, the ASSERT below stops the test.
        if (*c.why && element == nullptr) {
            EXPECT_EQ(why, QStringLiteral("The address is not taken: %1.").arg(c.why));
            EXPECT_EQ(shown, QString::fromLatin1(c.typed));
            EXPECT_EQ(Factory::TakePlacementStep(), nullptr);
            continue;
        }
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(why, QString());
        EXPECT_STREQ(c.why, "");
        // A device placed polls only registers of its own loop's block, none of the next loop's.
        ASSERT_FALSE(m_lIds.isEmpty());
        for (const QString& id : m_lIds) {
            // Resolves the ids through the global id container, so the check covers each register
            // the dialog reported, all three for a controller.
            auto* reg = dynamic_cast<Register*>(ZMCoreIDContainer::instance()->Find(id.toLong()));
            ASSERT_NE(reg, nullptr);
            EXPECT_GE(reg->GetSettings().RegisterAddress(), 1000);
            EXPECT_LE(reg->GetSettings().RegisterAddress(), 1999);
        }
        // Taken back, so that the next kind may type the same.
        std::unique_ptr<IZMScreenUndoStep> step = Factory::TakePlacementStep();
        ASSERT_NE(step, nullptr);
        // The two accepted rows meet in one register: the detector at 999 polls 1999, and so does
        // the third register of the controller at 399. Without the undo the second row would be
        // refused as already polled.
        step->undo();
    }
}

// A new device whose registers another device of the panel polls already is refused on OK, and
// the label names both; another address is then taken. What is there: a register an earlier
// version made for address 1500 on loop 1 (2500, in loop 2's block), a controller and detectors.
TEST_F(AddressDialogTest, ARegisterAnotherDevicePollsIsRefusedNamingBoth)
{
    // A child of the first loop whose address lies in the second loop's block. The check therefore
    // has to compare registers across the whole panel, since looking through the chosen loop alone
    // would not find it.
    auto* legacy = new Register(loop(0), T::Modbus_Register, 7001, QStringLiteral("Old 1500"));
    legacy->GetSettings().setRegisterAddress(2500);
    loop(0)->Add(legacy);
    // Builds devices directly through the device code, without a dialog. The loop's name counts
    // from 1 and its position from 0, so loopIndex 0 goes with "Шлейф-1".
    const auto made = [](int loopIndex, int address, const QString& name, bool kdrn) {
        const zm_fire_alarm_device::Place place{
            kPanel, QStringLiteral("Шлейф-%1").arg(loopIndex + 1), loopIndex, address};
        auto result = kdrn ? zm_fire_alarm_device::CreateKDRN(place, name, 1, {})
                           : zm_fire_alarm_device::CreateDetector(place, name, {});
        EXPECT_FALSE(result.ids.isEmpty()) << name.toStdString();
    };
    made(0, 5, QStringLiteral("K5"), true); // 1005, 1405, 1605
    // Register 1607, chosen to lie where the third register of a controller at address 7 would
    // fall: 1000 + 7 + 600.
    made(0, 607, QStringLiteral("D607"), false);
    made(0, 9, QStringLiteral("D9"), false);
    struct Case
    {
        const char* what;
        int id; // 7 a smoke detector, 11 a KDRN controller
        int loop, address;
        QString occupant;
        // The register both devices would poll, then an address that is accepted and the first
        // register it gives.
        int shared, free, freeRegister;
    };
    // Each row collides in a different way. Address 405 on the first loop is 1405, the second
    // register of K5 at 5 + 400. A controller at 7 would take 1007, 1407 and 1607, and only the
    // last is in use. At 8 it takes 1008, 1408 and 1608, which are all free.
    const Case cases[] = {
        {"the next loop's block", 7, 1, 500, QStringLiteral("Old 1500"), 2500, 501, 2501},
        {"a controller's second word", 7, 0, 405, QStringLiteral("K5"), 1405, 406, 1406},
        {"a controller's third word over a detector", 11, 0, 7, QStringLiteral("D607"), 1607, 8,
         1008},
        {"the same address", 7, 0, 9, QStringLiteral("D9"), 1009, 10, 1010},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = loop(c.loop)->ChildrenCount();
        QString refusal;
        bool shownOnRefusal = false, refusedAtFirst = false, goneOnChange = false;
        const QString name = QStringLiteral("New %1").arg(c.address);
        m_fAnswer = [&](ZMIPConfigDialog& d) {
            pickLoop(d, c.loop);
            child<QLineEdit>(d, "leName")->setText(name);
            child<QSpinBox>(d, "sbAdressIP")->setValue(c.address);
            // This OK is pressed while the button is enabled: the clash is found on the click, and
            // the dialog stays open so that the answer can go on.
            child<QPushButton>(d, "pbOK")->click();
            auto* label = child<QLabel>(d, "laAddressTaken");
            refusedAtFirst = d.result() == QDialog::Rejected;
            // isHidden reports the label's own state, which is meaningful even though the dialog
            // itself is not on screen.
            shownOnRefusal = !label->isHidden();
            refusal = label->text();
            // Changing the address must take the refusal away at once, because it names a register
            // that no longer applies.
            child<QSpinBox>(d, "sbAdressIP")->setValue(c.free);
            goneOnChange = label->isHidden();
            child<QPushButton>(d, "pbOK")->click();
        };
        const std::unique_ptr<ZMScreenBaseGraphicsItemElement> element(
            Factory::GetScreenGraphicsItemHolder(nullptr, T::Screen_Graphics_Item, c.id, kLibrary,
                                                 {}, true, nullptr));
        EXPECT_TRUE(refusedAtFirst);
        EXPECT_TRUE(shownOnRefusal);
        EXPECT_EQ(refusal, QStringLiteral("\"%1\" would poll register %2, which \"%3\" polls "
                                          "already: choose another address.")
                               .arg(name)
                               .arg(c.shared)
                               .arg(c.occupant));
        EXPECT_TRUE(goneOnChange);
        // The second OK made the device, once, at the free address.
        ASSERT_NE(element, nullptr);
        // The count grows by one for both kinds: a detector adds a register, a controller adds one
        // group that holds its three.
        EXPECT_EQ(loop(c.loop)->ChildrenCount(), before + 1);
        auto* first =
            dynamic_cast<Register*>(ZMCoreIDContainer::instance()->Find(m_lIds.value(0).toLong()));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetSettings().RegisterAddress(), c.freeRegister);
        // The step is discarded and the device stays in its loop, so later rows run against the
        // devices of the earlier ones too.
        Factory::TakePlacementStep();
    }
}

TEST_F(AddressDialogTest, ATakenNameOrAMissingChoiceKeepsOkDisabled)
{
    m_fAnswer = [&](ZMIPConfigDialog& d) {
        auto* name = child<QLineEdit>(d, "leName");
        auto* ok = child<QPushButton>(d, "pbOK");
        // The dialog opens with a name and address that are valid as proposed, so a user can
        // confirm without typing.
        EXPECT_TRUE(ok->isEnabled());
        // The loop's own register holds the loop's name.
        name->setText(QStringLiteral("Шлейф-1"));
        // The name check runs in this timer slot. No event loop runs here to fire the timer, so
        // the test calls it after each change of the name.
        d.OnUpdateTimer();
        EXPECT_FALSE(ok->isEnabled());
        // The dialog keeps the message label in a dynamic property of the field it belongs to. The
        // property holds a null pointer again once the name is accepted.
        auto* label = name->property("errorLabel").value<QLabel*>();
        // Leaves the answer only, not the test. That is allowed because this lambda returns
        // nothing.
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QStringLiteral("The current device name already exists"));
        EXPECT_EQ(label->styleSheet(), QStringLiteral("color: red;"));
        // The same name on another loop is free; the label goes on the next check.
        pickLoop(d, 1);
        name->setText(QStringLiteral("Шлейф-1"));
        d.OnUpdateTimer();
        EXPECT_TRUE(ok->isEnabled());
        EXPECT_EQ(name->property("errorLabel").value<QLabel*>(), nullptr);
        name->clear();
        d.OnUpdateTimer();
        EXPECT_FALSE(ok->isEnabled());
        // A disabled OK does nothing.
        ok->click();
        child<QPushButton>(d, "pbCancel")->click();
    };
    EXPECT_EQ(place<ZMFumeDetectorSettings>(7), nullptr);
    // Neither the disabled OK nor Cancel added anything: the second loop still has just its own
    // register.
    EXPECT_EQ(loop(1)->ChildrenCount(), 1);
}

TEST_F(AddressDialogTest, PickingALoopReplacesTheLastTwoCharactersOfTheProposal)
{
    m_fAnswer = [&](ZMIPConfigDialog& d) {
        auto* name = child<QLineEdit>(d, "leName");
        name->setText(QStringLiteral("Dev 10"));
        pickLoop(d, 2);
        // "Dev 10" loses "10", and the new number is put in padded to two characters, " 2".
        // Together with the space that was already there this makes two spaces.
        EXPECT_EQ(name->text(), QStringLiteral("Dev  2"));
        EXPECT_EQ(child<QSpinBox>(d, "sbAdressIP")->value(), 2);
        // Switching to an existing device and back restores the typed name.
        name->setText(QStringLiteral("Typed"));
        child<QCheckBox>(d, "cbNewOld")->setChecked(true);
        // With an existing device selected, the name field is hidden but keeps its text, which is
        // why unticking the box can bring it back.
        EXPECT_TRUE(name->isHidden());
        child<QCheckBox>(d, "cbNewOld")->setChecked(false);
        EXPECT_EQ(name->text(), QStringLiteral("Typed"));
        child<QPushButton>(d, "pbCancel")->click();
    };
    EXPECT_EQ(place<ZMFumeDetectorSettings>(7), nullptr);
}

TEST_F(AddressDialogTest, AnExistingDetectorIsBoundWithoutNewElements)
{
    ZMCoreBaseElement* group = loop(0);
    QStringList offered;
    m_fAnswer = [&](ZMIPConfigDialog& d) {
        // A value that must not appear in the result. It differs from the chosen register's 10, so
        // the checks below show which of the two was used.
        child<QSpinBox>(d, "sbAdressIP")->setValue(7);
        child<QCheckBox>(d, "cbNewOld")->setChecked(true);
        auto* existing = child<QComboBox>(d, "cbExisting");
        for (int i = 0; i < existing->count(); ++i)
            offered << existing->itemText(i);
        d.OnUpdateTimer();
        child<QPushButton>(d, "pbOK")->click();
    };
    auto element = place<ZMManualDetectorSettings>(8);
    ASSERT_NE(element, nullptr);
    // A detector may be bound to any single register of the loop, and on a fresh panel that is
    // just the loop's own.
    EXPECT_EQ(offered, QStringList{QStringLiteral("Шлейф-1")});
    EXPECT_EQ(group->ChildrenCount(), 1);
    // Binding adds no element to the tree, so there is nothing to take back and no step is made.
    EXPECT_EQ(Factory::TakePlacementStep(), nullptr);
    const auto& s = element->GetSettings();
    EXPECT_EQ(s.NameDevice(), QStringLiteral("Шлейф-1"));
    // The chosen register's own address (the loop's register sits at 10), not the hidden
    // new-device field's 7.
    EXPECT_EQ(s.AdressIP(), 10);
    EXPECT_EQ(s.RegisterIPadrress(), 10);
    EXPECT_EQ(s.SpecialId(), group->Get(0)->GetID());
    EXPECT_EQ(m_lIds, QStringList{QString::number(group->Get(0)->GetID())});
    ASSERT_EQ(s.m_InputValue.GetLinkRecords().size(), 1);
    EXPECT_EQ(s.m_InputValue.GetLinkRecords().at(0).external_id, group->Get(0)->GetID());
}

TEST_F(AddressDialogTest, ANewKdrnMakesItsGroupOfThreeRegistersByModel)
{
    struct Case
    {
        int id;
        const char* name;
        const char* second;
        // Only the third register may lack a dictionary of its own. For such a model its index
        // must equal that of a freshly made register.
        const char* third; // null: the new register's index stays
    };
    const Case cases[] = {
        {11, "КДРН-01", "Словарь сообщений КДРН-01 - расширенный 1",
         "Словарь сообщений КДРН-01 и КДРН-06 - расширенный 2"},
        {12, "КДРН-02", "Словарь сообщений КДРН-02 - расширенный 1", nullptr},
        {17, "КДРН-06/220v", "Словарь сообщений КДРН-06 - расширенный 1",
         "Словарь сообщений КДРН-01 и КДРН-06 - расширенный 2"},
    };
    // Taken from default settings instead of a written number, so the test follows the default if
    // it changes.
    const int untouched = ZMDriverModbusRegisterSettings().MessageLogIndex();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QString proposed;
        // Each controller at an address of its own: two never poll one register.
        const int address = 12 + int(&c - cases);
        m_fAnswer = [&](ZMIPConfigDialog& d) {
            pickLoop(d, 2);
            // Read after the loop is picked, since picking it changes the proposal.
            proposed = child<QLineEdit>(d, "leName")->text();
            child<QSpinBox>(d, "sbAdressIP")->setValue(address);
            child<QPushButton>(d, "pbOK")->click();
        };
        auto element = place<ZMKDRNSettings>(c.id);
        ASSERT_NE(element, nullptr);
        ZMCoreBaseElement* group = loop(2)->Get(loop(2)->ChildrenCount() - 1);
        EXPECT_EQ(group->GetType(), T::Group_Modbus);
        const QString name = group->GetName();
        // The trailing space makes the model name end there, so a longer model name that begins
        // the same way does not pass.
        EXPECT_TRUE(name.startsWith(QString::fromUtf8(c.name) + QLatin1Char(' ')))
            << name.toStdString();
        EXPECT_EQ(proposed, name);
        ASSERT_EQ(group->ChildrenCount(), 3);
        const QString names[] = {name, name + QStringLiteral(" Оффсет 400"),
                                 name + QStringLiteral(" Оффсет 600")};
        // For address 12 on the third loop the registers are 3012, 3412 and 3612. The group's
        // order is fixed as base, 400, 600, and the three tables here are read by the same index.
        const int addresses[] = {3000 + address, 3400 + address, 3600 + address};
        const long indexes[] = {dictionary(kDeviceDictionary), dictionary(c.second),
                                c.third ? dictionary(c.third) : untouched};
        QStringList ids;
        for (int i = 0; i < 3; ++i) {
            auto* reg = dynamic_cast<Register*>(group->Get(i));
            ASSERT_NE(reg, nullptr);
            EXPECT_EQ(reg->GetName(), names[i]);
            EXPECT_EQ(reg->GetSettings().RegisterAddress(), addresses[i]);
            EXPECT_EQ(reg->GetSettings().Direction(), 2);
            EXPECT_EQ(reg->GetSettings().MessageLogIndex(), indexes[i]);
            ids << QString::number(reg->GetID());
        }
        // The order of the ids matters as well: the base register comes first, and SpecialId is
        // the first one's id.
        EXPECT_EQ(m_lIds, ids);
        const ZMKDRNSettings& s = element->GetSettings();
        EXPECT_EQ(s.SpecialId(), group->Get(0)->GetID());
        EXPECT_EQ(s.AdressIP(), address);
        EXPECT_EQ(s.AdressIPOffset0(), addresses[0]);
        EXPECT_EQ(s.AdressIPOffset400(), addresses[1]);
        EXPECT_EQ(s.AdressIPOffset600(), addresses[2]);
        EXPECT_EQ(s.NameDevice(), name);
        // Each value field is paired with the position of its register in the group, so two
        // swapped links would be found.
        const std::pair<const ZMLinkInt*, int> fields[] = {
            {&s.m_InputValue, 0}, {&s.m_Offset400InputValue, 1}, {&s.m_Offset600InputValue, 2}};
        for (const auto& [field, index] : fields) {
            ASSERT_EQ(field->GetLinkRecords().size(), 1);
            EXPECT_EQ(field->GetLinkRecords().at(0).external_id, group->Get(index)->GetID());
            EXPECT_EQ(field->GetLinkRecords().at(0).params, QStringLiteral("6;5;0;0;0;0=0"));
        }
        EXPECT_EQ(s.m_Offset600InputValue.GetLinkRecords().at(0).subname,
                  QStringLiteral("Offset600Value"));
        EXPECT_EQ(s.m_Ethernet.GetLinkRecords().size(), 1);
        std::unique_ptr<IZMScreenUndoStep> step = Factory::TakePlacementStep();
        ASSERT_NE(step, nullptr);
        const int count = loop(2)->ChildrenCount();
        step->undo();
        // The group leaves the loop as a whole: one child fewer, not three.
        EXPECT_EQ(loop(2)->ChildrenCount(), count - 1);
        // The redone controller stays in the loop, so the next model is placed beside it and its
        // group is again the last child.
        step->redo();
        EXPECT_EQ(loop(2)->ChildrenCount(), count);
    }
}

TEST_F(AddressDialogTest, AnExistingKdrnCollectsOnlyItsThreeRegisters)
{
    m_fAnswer = [&](ZMIPConfigDialog& d) {
        child<QLineEdit>(d, "leName")->setText(QStringLiteral("K"));
        child<QPushButton>(d, "pbOK")->click();
    };
    // The returned element is a temporary and is gone after this statement. The group stays in the
    // loop, and it is what the second placement binds to.
    ASSERT_NE(place<ZMKDRNSettings>(11), nullptr);
    Factory::TakePlacementStep();
    // Child 0 is the loop's own register, so the controller's group is child 1.
    ZMCoreBaseElement* group = loop(0)->Get(1);
    ASSERT_EQ(group->GetName(), QStringLiteral("K"));
    // A register of an unrelated name in the group is neither collected nor linked.
    auto* stray = new Register(group, T::Modbus_Register, 7777, QStringLiteral("K other"));
    group->Add(stray);
    QStringList offered;
    m_fAnswer = [&](ZMIPConfigDialog& d) {
        child<QCheckBox>(d, "cbNewOld")->setChecked(true);
        auto* existing = child<QComboBox>(d, "cbExisting");
        for (int i = 0; i < existing->count(); ++i)
            offered << existing->itemText(i);
        d.OnUpdateTimer();
        child<QPushButton>(d, "pbOK")->click();
    };
    auto element = place<ZMKDRNSettings>(11);
    ASSERT_NE(element, nullptr);
    // For a controller the list offers groups. The loop's own register, which a detector could
    // choose, is absent.
    EXPECT_EQ(offered, QStringList{QStringLiteral("K")});
    // The loop's own register and the one group: the second placement made no further group.
    EXPECT_EQ(loop(0)->ChildrenCount(), 2);
    EXPECT_EQ(m_lIds, (QStringList{QString::number(group->Get(0)->GetID()),
                                   QString::number(group->Get(1)->GetID()),
                                   QString::number(group->Get(2)->GetID())}));
    EXPECT_EQ(element->GetSettings().SpecialId(), group->Get(0)->GetID());
    EXPECT_TRUE(stray->GetSettings().GetLinks().GetLinkRecords().isEmpty());
    EXPECT_EQ(element->GetSettings().m_Offset400InputValue.GetLinkRecords().size(), 1);
}

// An engineer who types an address, then ticks "Select an existing one" and picks a device by the
// keys, binds the element to that device as it stands: its address and every register address it
// polls are the device's own, never the 5 left in the hidden new-device field (a controller at
// 3028/3428/3628 once came out at 5 with 3005/3405/3605), and nothing of the device changes.
TEST_F(AddressDialogTest, AnExistingDeviceKeepsItsOwnAddressAndRegisters)
{
    struct Case
    {
        const char* what;
        int id; // 7 a smoke detector, 11 a KDRN-01 controller
        int loop;
        const char* device;
        // The first entry also gives the device's address, as its remainder by 1000. The number of
        // entries must match the registers the device code makes, three for a controller and one
        // for a detector.
        QList<int> registers; // as the project holds them
        int address;
    };
    // The rows are ones where computing from the typed or even the true address would go wrong.
    // K500 lies above the limit of 399 for new controllers and its third register, 2100, is in the
    // next block. K40's third is 2700, where the usual offset would give 2640.
    const Case cases[] = {
        {"a controller", 11, 2, "K28", {3028, 3428, 3628}, 28},
        {"a controller made before the address was bounded",
         11,
         0,
         "K500",
         {1500, 1900, 2100},
         500},
        {"a controller whose third word was moved by hand", 11, 1, "K40", {2040, 2440, 2700}, 40},
        {"a detector", 7, 1, "D45", {2045}, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QString::fromUtf8(c.device);
        const zm_fire_alarm_device::Place at{kPanel, QStringLiteral("Шлейф-%1").arg(c.loop + 1),
                                             c.loop, c.registers[0] % 1000};
        const QStringList ids = c.id == 11 ? zm_fire_alarm_device::CreateKDRN(at, name, 1, {}).ids
                                           : zm_fire_alarm_device::CreateDetector(at, name, {}).ids;
        ASSERT_EQ(ids.size(), c.registers.size());
        QList<Register*> registers;
        for (int i = 0; i < ids.size(); ++i) {
            registers << dynamic_cast<Register*>(
                ZMCoreIDContainer::instance()->Find(ids[i].toLong()));
            ASSERT_NE(registers[i], nullptr);
            // Writes the row's addresses over those the device was created with. For K40 this
            // turns 2640 into 2700; the other rows already follow the usual offsets.
            registers[i]->GetSettings().setRegisterAddress(c.registers[i]);
        }
        const int devices = loop(c.loop)->ChildrenCount();
        QString chosen;
        int hidden = -1;
        m_fAnswer = [&](ZMIPConfigDialog& d) {
            // Shown here, unlike in the other tests, because real mouse and key events are sent to
            // the widgets.
            d.show();
            auto* loops = child<QComboBox>(d, "cbShleifNumber");
            // Each Down moves one loop on from the first. A key press counts as a user's choice,
            // so the dialog is told without the emit that pickLoop needs.
            for (int i = 0; i < c.loop; ++i)
                QTest::keyClick(loops, Qt::Key_Down);
            auto* address = child<QSpinBox>(d, "sbAdressIP");
            QTest::keyClick(address, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(address, QStringLiteral("5"));
            auto* existing = child<QCheckBox>(d, "cbNewOld");
            // Clicks near the left edge, half the height in, where the box itself is drawn. The
            // middle of a wide check box may lie beyond its label and miss.
            const int middle = existing->height() / 2;
            QTest::mouseClick(existing, Qt::LeftButton, {}, QPoint(middle, middle));
            // The device made last stands last in its loop.
            auto* list = child<QComboBox>(d, "cbExisting");
            QTest::keyClick(list, Qt::Key_End);
            chosen = list->currentText();
            // Confirms that the 5 is still in the hidden field, so the checks below really show
            // that it was ignored.
            hidden = address->value();
            d.OnUpdateTimer();
            QTest::mouseClick(child<QPushButton>(d, "pbOK"), Qt::LeftButton);
        };
        const std::unique_ptr<ZMScreenBaseGraphicsItemElement> element(
            Factory::GetScreenGraphicsItemHolder(nullptr, T::Screen_Graphics_Item, c.id, kLibrary,
                                                 {}, true, nullptr));
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(chosen, name);
        EXPECT_EQ(hidden, 5);
        QList<int> kept;
        long special = 0;
        // One table serves both kinds, so the settings type is found by casting. If neither cast
        // fits, kept stays empty and the comparison below fails.
        if (auto* kdrn =
                dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMKDRNSettings>*>(element.get())) {
            const ZMKDRNSettings& s = kdrn->GetSettings();
            kept = {s.AdressIP(), s.AdressIPOffset0(), s.AdressIPOffset400(),
                    s.AdressIPOffset600()};
            special = s.SpecialId();
        } else if (auto* detector =
                       dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMFumeDetectorSettings>*>(
                           element.get())) {
            const ZMFumeDetectorSettings& s = detector->GetSettings();
            kept = {s.AdressIP(), s.RegisterIPadrress()};
            special = s.SpecialId();
        }
        // The address and the registers are compared as one list: {28, 3028, 3428, 3628} for K28
        // and {45, 2045} for D45.
        EXPECT_EQ(kept, QList<int>{c.address} + c.registers);
        EXPECT_EQ(special, registers[0]->GetID());
        // The ids come in the order the device code returned them when it made the device.
        EXPECT_EQ(m_lIds, ids);
        // The device itself is as it was.
        EXPECT_EQ(loop(c.loop)->ChildrenCount(), devices);
        EXPECT_EQ(Factory::TakePlacementStep(), nullptr);
        // Reads the addresses again from the registers, since binding must not write the usual
        // offsets back over one that was moved by hand.
        for (int i = 0; i < registers.size(); ++i)
            EXPECT_EQ(registers[i]->GetSettings().RegisterAddress(), c.registers[i]);
    }
}

} // namespace
} // namespace zm_test
