// The annunciator configuration dialog, run headless through the element factory's dialog runner
// when an annunciator is placed on a panel and KDRN controller made by the family's own element
// code: its proposal, the limits of a controller's annunciators as the project holds them (linked
// elements and bound FBD blocks), what OK writes and links, the refusal of a controller without
// the register an annunciator shows, and nothing on Cancel.

#include "zm_ide/dialogs/zm_dezedo_a_device_elements.h"
#include "zm_ide/dialogs/zm_dezedo_a_dialogs_registration.h"
#include "zm_ide/dialogs/zm_dezedo_a_notifier_config_dialog.h"
#include "zm_ide/dialogs/zm_dezedo_a_panel_elements.h"

#include "core/base/zm_core_config_container.h"
#include "core/base/zm_core_settings_item_element.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_program_fbd_diagram_elements.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"
#include "screens/graphics_items_settings/zm_dezedo_a_items_settings.h"
#include "tests/screens/base/zm_screen_factory_test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <any>
#include <functional>

namespace zm_test {
namespace {

using T = ZMElementType;
using Factory = ZMTreeNodeGraphicsElementFactory;
using Dialog = ZMNotifierConfigDialog;
using Element = ZMScreenSettingsGraphicsItemElement<ZMNotifierDetectorSettings>;

const QString kLibrary = QString::fromLatin1(ZMScreenElementTypeIds::kFireAlarmLibraryName);
const QString kPanel = QStringLiteral("ППКПУ-1");
// Loop 1 of the panel by name. Places and settings also carry the loop's zero-based index, so this
// one is index 0 there.
const QString kLoop = QStringLiteral("Шлейф-1");

// Stands in for the running application: the configuration container points at two element trees
// the fixture owns, and the factory's dialog runner hands each configuration dialog to m_fAnswer,
// which plays the user. A test fills m_fAnswer, calls place(), and then looks at the returned
// element and at the registers under m_pKdrn. Panels and controllers are absent until
// makeProject() is called.
class NotifierDialogTest : public FactoryTest
{
protected:
    void SetUp() override
    {
        FactoryTest::SetUp();
        // The container gets plain addresses of fixture members, so TearDown() has to reset them
        // before the fixture is destroyed.
        ZMCoreConfigContainer::instance()->m_pSourcesDestinations = &m_Sources;
        ZMCoreConfigContainer::instance()->m_pMessageDictionaries = &m_Dictionaries;
        zm_ide::RegisterFireAlarmDialogs();
        // The lambda replaces the modal loop: the answer runs synchronously inside the factory
        // call, and the result it leaves on the dialog decides whether an element is placed. It
        // captures this, so it must not outlive the fixture.
        Factory::SetDialogRunner([this](QDialog& dialog) {
            auto* d = dynamic_cast<Dialog*>(&dialog);
            EXPECT_NE(d, nullptr);
            // Calling an empty std::function would throw, so a dialog of another type or a test
            // without an answer counts as Cancel.
            if (!d || !m_fAnswer)
                return int(QDialog::Rejected);
            m_fAnswer(*d);
            // Copied while the dialog still exists; the tests run their checks after it is gone.
            m_lIds = d->GetIPID();
            // A QDialog that was neither accepted nor rejected still has the result 0, which is
            // Rejected. An answer whose click on OK has no effect therefore ends like Cancel.
            return dialog.result();
        });
    }
    // A panel with one loop holding the controllers K1 and K2.
    void makeProject()
    {
        zm_fire_alarm_panel::NewPanel panel;
        panel.name = kPanel;
        panel.address1 = panel.address2 = QStringLiteral("10.0.0.1");
        panel.loops = {1};
        ZMDezedoSettings panelSettings;
        // ASSERT_ macros need a function returning void, so this helper leaves its results in
        // m_pDriver and m_pKdrn instead of returning them.
        ASSERT_NE(zm_fire_alarm_panel::CreatePanel(panelSettings, 900, panel), nullptr);
        // The tree was empty before CreatePanel(), so the first child of the first child belongs
        // to the panel just made.
        m_pDriver = m_Sources.Get(0)->Get(0);
        zm_fire_alarm_device::Place place{kPanel, kLoop, 0, 5};
        // The order fixes the positions the tests use: K1's group is child 1 and K2's is child 2
        // of the driver's child 13.
        for (const char* name : {"K1", "K2"})
            ASSERT_NE(zm_fire_alarm_device::CreateKDRN(place, QLatin1String(name), 1, {}).step,
                      nullptr);
        // K1's group of registers. Child 0 is the register whose id the settings report as
        // KDRNId(), and child 1 is the " Оффсет 400" register that annunciators are linked to.
        m_pKdrn = m_pDriver->Get(13)->Get(1);
    }
    void TearDown() override
    {
        // Removes the lambda that holds this before anything it uses is cleared.
        Factory::SetDialogRunner({});
        Factory::TakePlacementStep();
        m_Sources.Clear();
        m_Dictionaries.Clear();
        ZMCoreConfigContainer::instance()->m_pSourcesDestinations = nullptr;
        ZMCoreConfigContainer::instance()->m_pMessageDictionaries = nullptr;
        FactoryTest::TearDown();
    }
    // Places one element of the given library id, with the dialog run and answered before this
    // returns. The result is null when the dialog was not accepted. The caller owns the element
    // and has to keep it alive for as long as a later dialog should count or offer it.
    std::unique_ptr<Element> place(int id)
    {
        std::unique_ptr<ZMScreenBaseGraphicsItemElement> element(
            Factory::GetScreenGraphicsItemHolder(nullptr, T::Screen_Graphics_Item, id, kLibrary, {},
                                                 true, nullptr));
        auto* typed = dynamic_cast<Element*>(element.get());
        if (!typed)
            return nullptr;
        // Ownership moves only after the cast has succeeded; on the early return above, the first
        // pointer still deletes an element of another type.
        element.release();
        return std::unique_ptr<Element>(typed);
    }
    // Finds a widget of the dialog by object name. A wrong name or type is reported with the name
    // in the message, and null is returned.
    template <class W> static W* child(Dialog& d, const char* name)
    {
        W* widget = d.findChild<W*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Reads the message of the dialog's check through the "errorLabel" property, which holds the
    // label itself. A missing label and an empty one both give an empty string.
    static QString error(Dialog& d)
    {
        auto* label = d.property("errorLabel").value<QLabel*>();
        return label ? label->text() : QString();
    }

    ZMCoreBaseElement m_Sources{nullptr, T::Sources_Destinations, 1, QStringLiteral("Sources")};
    ZMCoreBaseElement m_Dictionaries{nullptr, T::Message_Dictionaries, 2,
                                     QStringLiteral("Dictionaries")};
    ZMCoreBaseElement* m_pDriver = nullptr;
    ZMCoreBaseElement* m_pKdrn = nullptr;
    // The user's part in the next dialog. It runs within place(), so it may capture the test's
    // locals by reference, and a test can assign a new one between two placements.
    std::function<void(Dialog&)> m_fAnswer;
    QStringList m_lIds;
};

TEST_F(NotifierDialogTest, WithoutPanelsNothingCanBeChosen)
{
    // Starts as the opposite of what is expected, so the test also fails if the answer never runs.
    bool enabled = true;
    m_fAnswer = [&](Dialog& d) {
        enabled = child<QPushButton>(d, "pbOK")->isEnabled();
        EXPECT_EQ(child<QComboBox>(d, "cbPPKPUNumber")->count(), 0);
        child<QPushButton>(d, "pbOK")->click();
    };
    EXPECT_EQ(place(18), nullptr);
    EXPECT_FALSE(enabled);
}

// An annunciator shows the output word of its controller's " Оффсет 400" register; a controller
// whose group lacks that register would leave it linked to nothing, showing no state ever. OK
// refuses it, saying why and where to mend it, and another controller is then taken.
TEST_F(NotifierDialogTest, AControllerWithoutItsOutputRegisterIsRefusedWithTheReason)
{
    makeProject();
    // The register stays in K1's group and keeps its id; only its name changes. That is enough for
    // the refusal, since the dialog looks for "K1 Оффсет 400" by name.
    m_pKdrn->Get(1)->SetName(QStringLiteral("K1 renamed"));
    QString refusal;
    bool accepted = true;
    m_fAnswer = [&](Dialog& d) {
        // Showing the dialog lays out its widgets, which the simulated mouse clicks need to land
        // on them.
        d.show();
        // The periodic check is called by hand, so the test does not depend on a timer firing.
        d.OnUpdateTimer();
        auto* ok = child<QPushButton>(d, "pbOK");
        QTest::mouseClick(ok, Qt::LeftButton);
        // Read right after the click: a refusal must leave the dialog open and unaccepted, so that
        // the user can go on in it.
        accepted = d.result() == QDialog::Accepted;
        auto* why = d.findChild<QLabel*>(QStringLiteral("laRefusal"));
        refusal = why && why->isVisibleTo(&d) ? why->text() : QString();
        auto* kdrns = child<QComboBox>(d, "cbKDRNNumber");
        // One step down moves the selection from K1 to K2, and the refusal has to disappear with
        // the change, before the next check runs.
        kdrns->setFocus();
        QTest::keyClick(kdrns, Qt::Key_Down);
        EXPECT_FALSE(why && why->isVisibleTo(&d));
        d.OnUpdateTimer();
        QTest::mouseClick(ok, Qt::LeftButton);
    };
    std::unique_ptr<Element> element = place(18);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(refusal.toStdString(),
              "The controller \"K1\" holds no register \"K1 Оффсет 400\", whose word the "
              "annunciator shows: it would be bound to nothing. Choose another controller, or add "
              "the register to the controller.");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetSettings().KDRNName(), QStringLiteral("K2"));
    ZMCoreBaseElement* k2 = m_pDriver->Get(13)->Get(2);
    // value(0) gives a default record when the list is empty, so a missing link fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(element->GetSettings().m_InputValue.GetLinkRecords().value(0).external_id,
              k2->Get(1)->GetID());
    // Nothing was linked to the refused controller's registers.
    for (const QSharedPointer<ZMCoreBaseElement>& reg : m_pKdrn->GetChildren())
        EXPECT_TRUE(dynamic_cast<ZMCoreDriverModbusRegisterElement*>(reg.data())
                        ->GetSettings()
                        .GetLinks()
                        .GetLinkRecords()
                        .isEmpty());
}

TEST_F(NotifierDialogTest, CancelChangesNothing)
{
    makeProject();
    m_fAnswer = [](Dialog& d) { child<QPushButton>(d, "pbCancel")->click(); };
    // The dialog serves all three library ids, and the registers are checked after the three
    // cancelled runs, so a link left by any of them would show.
    for (int id : {18, 19, 20}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(place(id), nullptr);
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dynamic_cast<ZMCoreDriverModbusRegisterElement*>(m_pKdrn->Get(i))
                      ->GetSettings()
                      .GetLinks()
                      .GetLinkRecords()
                      .size(),
                  0);
}

TEST_F(NotifierDialogTest, OkWritesTheSettingsLinksTheControllerAndRegisters)
{
    makeProject();
    QString proposed, number;
    m_fAnswer = [&](Dialog& d) {
        // The first check ran before the lists were filled; the timer's next tick enables OK.
        EXPECT_FALSE(child<QPushButton>(d, "pbOK")->isEnabled());
        d.OnUpdateTimer();
        // The proposals are read before OK, while the fields still hold what the dialog itself
        // filled in.
        proposed = child<QLineEdit>(d, "leName")->text();
        number = child<QComboBox>(d, "cbProjectNumber")->currentText();
        child<QPushButton>(d, "pbOK")->click();
    };
    std::unique_ptr<Element> element = place(18);
    ASSERT_NE(element, nullptr);
    const QString name = QStringLiteral("Световой неадресный оповещатель 1");
    EXPECT_EQ(proposed, name);
    EXPECT_EQ(number, QStringLiteral("1"));
    auto* main = m_pKdrn->Get(0);
    auto* offset400 = dynamic_cast<ZMCoreDriverModbusRegisterElement*>(m_pKdrn->Get(1));
    ASSERT_NE(offset400, nullptr);
    // The pair is ordered: first the id of the group's child 0, then that of the register with the
    // shown word. FBD blocks name their controller by the same pair in special_id.
    EXPECT_EQ(m_lIds,
              (QStringList{QString::number(main->GetID()), QString::number(offset400->GetID())}));
    const ZMNotifierDetectorSettings& s = element->GetSettings();
    EXPECT_EQ(s.KDRNName(), QStringLiteral("K1"));
    EXPECT_EQ(s.KDRNId(), main->GetID());
    EXPECT_EQ(s.SpecialId(), offset400->GetID());
    EXPECT_EQ(s.NotifierNumber(), 1);
    EXPECT_EQ(s.NameDevice(), name);
    EXPECT_EQ(s.Tooltip(), name);
    EXPECT_EQ(s.PPKPU(), kPanel);
    // The zero-based index given in makeProject(), not the 1 in the loop's name.
    EXPECT_EQ(s.Shleif(), 0);
    ASSERT_EQ(s.m_InputValue.GetLinkRecords().size(), 1);
    EXPECT_EQ(s.m_InputValue.GetLinkRecords().at(0).external_id, offset400->GetID());
    EXPECT_EQ(s.m_InputValue.GetLinkRecords().at(0).params, QStringLiteral("6;5;0;0;0;0=0"));
    // The link is kept on both sides: the element's input value names the register, and the
    // register's own record names the element.
    ASSERT_EQ(offset400->GetSettings().GetLinks().GetLinkRecords().size(), 1);
    EXPECT_EQ(offset400->GetSettings().GetLinks().GetLinkRecords().at(0).external_id,
              element->GetID());
    ASSERT_EQ(s.m_Ethernet.GetLinkRecords().size(), 1);
    EXPECT_EQ(s.m_Ethernet.GetLinkRecords().at(0).external_id, m_pDriver->Get(1)->GetID());
    // The next one on the controller gets the next number.
    m_fAnswer = [&](Dialog& d) {
        child<QLineEdit>(d, "leName")->setText(QStringLiteral("Second"));
        d.OnUpdateTimer();
        number = child<QComboBox>(d, "cbProjectNumber")->currentText();
        child<QPushButton>(d, "pbOK")->click();
    };
    // The first element is still alive and linked to K1's register with number 1, so 2 is the
    // lowest number left.
    ASSERT_NE(place(19), nullptr);
    EXPECT_EQ(number, QStringLiteral("2"));
}

// What a controller drives is in the project: the annunciator elements linked to its register and
// the FBD blocks bound to it, so a restart or a second project with the same names changes
// nothing. Typed by keys and confirmed with the mouse.
TEST_F(NotifierDialogTest, TheAnnunciatorsInTheProjectLimitEachController)
{
    makeProject();
    auto* offset400 = dynamic_cast<ZMCoreDriverModbusRegisterElement*>(m_pKdrn->Get(1));
    ASSERT_NE(offset400, nullptr);
    // One annunciator output already taken on K1. The loop below puts each of these on K1,
    // whichever controller the case then chooses.
    struct InUse
    {
        const char* name; // null: an FBD block, which has no name
        int number;
    };
    // One state of the project and what the dialog must make of it. The typed name and the chosen
    // controller go in; the number and the error come out. A null number is not compared.
    struct Case
    {
        const char* label;
        QList<InUse> inUse;
        const char* name;
        const char* kdrn; // the controller chosen before the check
        const char* number;
        const char* error; // null: OK enabled
    };
    // A controller has four outputs, and both elements and blocks use them up. With 1 and 3 taken
    // the answer is 2, not 4. In the last case the numbers 1, 1 and 2 are three users but two
    // outputs, so 3 is free. Names and numbers count per controller: K2 offers 1 and accepts
    // "same" although K1 has both in use.
    const Case cases[] = {
        {"nothing yet", {}, "x", "K1", "1", nullptr},
        {"full",
         {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}},
         "e",
         "K1",
         nullptr,
         "The maximum number of alarms for this KDRN has been reached"},
        {"full with blocks",
         {{"a", 1}, {nullptr, 2}, {nullptr, 3}, {"d", 4}},
         "e",
         "K1",
         nullptr,
         "The maximum number of alarms for this KDRN has been reached"},
        {"full, other controller",
         {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}},
         "e",
         "K2",
         "1",
         nullptr},
        {"taken name", {{"same", 1}}, "same", "K1", "2", "An alert with that name already exists"},
        {"taken name, other controller", {{"same", 1}}, "same", "K2", "1", nullptr},
        {"lowest free number", {{"a", 1}, {"c", 3}}, "x", "K1", "2", nullptr},
        {"a block's number", {{nullptr, 1}}, "x", "K1", "2", nullptr},
        // A block bound to an annunciator element drives the same output.
        {"a block on an element's number",
         {{"a", 1}, {nullptr, 1}, {nullptr, 2}},
         "x",
         "K1",
         "3",
         nullptr},
    };
    // Counts on through all cases, so no two of the elements made here share an id.
    long nextId = 8000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Destroyed at the end of each case, and the later cases rely on that: "lowest free
        // number" expects 2 although "full" had taken all four numbers of K1.
        std::vector<std::unique_ptr<Element>> elements;
        // A program of the project, where the blocks are.
        auto* program =
            new ZMCoreBaseElement(&m_Sources, T::Program_FBD, nextId++, QStringLiteral("Program"));
        m_Sources.Add(program);
        for (const InUse& used : c.inUse) {
            if (!used.name) {
                auto* block = new ZMCoreProgramFBD_Element_FBD(program, T::FBD, nextId++,
                                                               QStringLiteral("B"));
                Zm::CZMFBDSettings record;
                // The block gets no link on the register. These two ids in its settings are what
                // bind it to K1, so it has to be found through the program in the project's tree.
                record.special_id = QStringList{QString::number(m_pKdrn->Get(0)->GetID()),
                                                QString::number(offset400->GetID())};
                record.notifier_number = used.number;
                block->UpdateFBDSettings(record);
                program->Add(block);
                continue;
            }
            elements.push_back(std::make_unique<Element>(nullptr, T::Screen_Graphics_Item, nextId++,
                                                         QStringLiteral("n"), 18, kLibrary,
                                                         std::any()));
            ZMNotifierDetectorSettings& s = elements.back()->GetSettings();
            s.setNameDevice(QString::fromUtf8(used.name));
            s.setNotifierNumber(used.number);
            // The element is not added to the project's tree; this link to the register is what
            // makes it count for K1.
            zm_fire_alarm_device::LinkField(&s.m_InputValue, elements.back()->GetID(), *offset400,
                                            "Value");
        }
        m_fAnswer = [&](Dialog& d) {
            d.show();
            auto* kdrns = child<QComboBox>(d, "cbKDRNNumber");
            kdrns->setCurrentText(QLatin1String(c.kdrn));
            auto* name = child<QLineEdit>(d, "leName");
            // Double click and Ctrl+A select the proposed name, so the typed keys replace it
            // rather than add to it.
            QTest::mouseDClick(name, Qt::LeftButton);
            QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(name, QString::fromUtf8(c.name));
            // A number the user picks is put back to the lowest free one.
            child<QComboBox>(d, "cbProjectNumber")->setCurrentText(QStringLiteral("4"));
            d.OnUpdateTimer();
            if (c.number) {
                EXPECT_EQ(child<QComboBox>(d, "cbProjectNumber")->currentText(),
                          QLatin1String(c.number));
            }
            // OK and the message go together: the button is enabled exactly when the case expects
            // no error.
            EXPECT_EQ(child<QPushButton>(d, "pbOK")->isEnabled(), c.error == nullptr);
            EXPECT_EQ(error(d), c.error ? QString::fromUtf8(c.error) : QString());
            // Cancelling keeps the case from adding an annunciator of its own to K1 or K2.
            QTest::mouseClick(child<QPushButton>(d, "pbCancel"), Qt::LeftButton);
        };
        EXPECT_EQ(place(20), nullptr);
        // Takes the case's blocks out of the project, so that the next case does not count them.
        m_Sources.Remove(program);
    }
}

TEST_F(NotifierDialogTest, ExistingModeOffersTheAnnunciatorsLinkedToTheController)
{
    makeProject();
    // The controller's own element link comes first on the register.
    auto* offset400 = dynamic_cast<ZMCoreDriverModbusRegisterElement*>(m_pKdrn->Get(1));
    // No annunciator has the id 123456. The record must be passed over in the list of existing
    // ones, while the annunciator linked after it is still offered.
    offset400->AddLink(123456, ZMLinkType::property, tdOUT, dtUINT, false, "Offset400Value",
                       QString(), false);
    m_fAnswer = [&](Dialog& d) {
        child<QLineEdit>(d, "leName")->setText(QStringLiteral("First"));
        d.OnUpdateTimer();
        child<QPushButton>(d, "pbOK")->click();
    };
    std::unique_ptr<Element> first = place(18);
    ASSERT_NE(first, nullptr);
    // Changed from the 1 it was given on placing. The second element can then get 3 only by taking
    // it from the chosen annunciator; the lowest free number would be 1.
    first->GetSettings().setNotifierNumber(3);
    QStringList offered;
    bool enabled = false;
    m_fAnswer = [&](Dialog& d) {
        d.findChild<QCheckBox*>("cbNewOld")->setChecked(true);
        // The list of existing annunciators has no object name, so it is picked out as the combo
        // box whose name is empty.
        QComboBox* existing = nullptr;
        for (auto* box : d.findChildren<QComboBox*>())
            if (box->objectName().isEmpty())
                existing = box;
        for (int i = 0; existing && i < existing->count(); ++i)
            offered << existing->itemText(i);
        d.OnUpdateTimer();
        enabled = child<QPushButton>(d, "pbOK")->isEnabled();
        child<QPushButton>(d, "pbOK")->click();
    };
    std::unique_ptr<Element> second = place(19);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(offered, QStringList{QStringLiteral("First")});
    // The second element shares the first one's name and number: both stand for the same output,
    // so neither the taken name nor the taken number is an error in this mode.
    EXPECT_EQ(second->GetSettings().NameDevice(), QStringLiteral("First"));
    EXPECT_EQ(second->GetSettings().NotifierNumber(), 3);
}

// A controller made from an FBD block has no element of its own linked to its register: the
// annunciators linked there are all offered, chosen with the mouse as the engineer does.
TEST_F(NotifierDialogTest, ExistingModeOffersTheAnnunciatorsOfAControllerWithoutElement)
{
    makeProject();
    m_fAnswer = [&](Dialog& d) {
        child<QLineEdit>(d, "leName")->setText(QStringLiteral("First"));
        d.OnUpdateTimer();
        child<QPushButton>(d, "pbOK")->click();
    };
    std::unique_ptr<Element> first = place(18);
    ASSERT_NE(first, nullptr);
    // Differs from the 1 it was placed with, so the number compared at the end must come from this
    // element's settings.
    first->GetSettings().setNotifierNumber(2);
    QStringList offered;
    bool enabled = false;
    m_fAnswer = [&](Dialog& d) {
        d.show();
        auto* existingMode = child<QCheckBox>(d, "cbNewOld");
        // On the box's mark, at its left end.
        const int middle = existingMode->height() / 2;
        QTest::mouseClick(existingMode, Qt::LeftButton, {}, QPoint(middle, middle));
        EXPECT_TRUE(existingMode->isChecked());
        for (auto* box : d.findChildren<QComboBox*>())
            if (box->objectName().isEmpty())
                for (int i = 0; i < box->count(); ++i)
                    offered << box->itemText(i);
        d.OnUpdateTimer();
        enabled = child<QPushButton>(d, "pbOK")->isEnabled();
        QTest::mouseClick(child<QPushButton>(d, "pbOK"), Qt::LeftButton);
    };
    std::unique_ptr<Element> second = place(19);
    // Here the annunciator's link is the first record on the register, so a dialog that simply
    // skipped the first record would offer an empty list.
    EXPECT_EQ(offered, QStringList{QStringLiteral("First")});
    EXPECT_TRUE(enabled);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetSettings().NameDevice(), QStringLiteral("First"));
    EXPECT_EQ(second->GetSettings().NotifierNumber(), 2);
}

} // namespace
} // namespace zm_test
