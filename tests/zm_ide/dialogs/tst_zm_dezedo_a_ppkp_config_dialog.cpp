// The control panel's configuration dialog, run headless through the element factory's dialog
// runner when a panel element is placed: its loop boxes by model, its checks, what OK adds to
// the project (driver, registers, loop groups, zone folder, message dictionaries, links) as one
// step that undo takes back whole, and nothing at all on Cancel.

#include "zm_ide/dialogs/zm_dezedo_a_message_dictionaries.h"
#include "zm_ide/dialogs/zm_dezedo_a_dialogs_registration.h"
#include "zm_ide/dialogs/zm_dezedo_a_panel_elements.h"
#include "zm_ide/dialogs/zm_dezedo_a_ppkp_config_dialog.h"

#include "core/base/zm_core_config_container.h"
#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_message_dictionary_elements.h"
#include "core/settings/zm_message_dictionary_settings.h"
#include "core/elements/izm_screen_editor.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"
#include "screens/graphics_items_settings/zm_dezedo_a_items_settings.h"
#include "tests/screens/base/zm_screen_factory_test_support.h"
#include "tests/zm_ide/dialogs/zm_fire_alarm_names_test_support.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace zm_test {
namespace {

// Sets the program's colour theme (the one it started with and the current one) for a test
// and puts both back when the test ends.
struct ProgramSettingsScope
{
    // Members initialise in declaration order, so this reference must stay first: started and
    // current below read through it while the scope is being built.
    zm_ide::ProgramSettings& settings = zm_ide::Settings::instance()->m_ProgramSettings;
    int started = settings.GetTmpThemeInTheProgram();
    int current = settings.GetCurrentThemeInTheProgram();
    // Writes both values, so a dialog reads the same theme whichever of the two it asks for. It
    // may be called repeatedly, since the values to restore were taken at construction and not
    // here.
    void Set(int theme)
    {
        settings.SetTmpThemeInTheProgram(theme);
        settings.SetCurrentThemeInTheProgram(theme);
    }
    // Restoring in the destructor also covers a test that leaves early through a fatal assertion;
    // otherwise the chosen theme would leak into later tests through the shared settings instance.
    ~ProgramSettingsScope()
    {
        settings.SetTmpThemeInTheProgram(started);
        settings.SetCurrentThemeInTheProgram(current);
    }
};

using T = ZMElementType;
using Factory = ZMTreeNodeGraphicsElementFactory;
using PanelElement = ZMScreenSettingsGraphicsItemElement<ZMDezedoSettings>;

const QString kLibrary = QString::fromLatin1(ZMScreenElementTypeIds::kFireAlarmLibraryName);

// The dictionaries a first panel brings, in their order; registers name them by their id.
const QStringList kDictionaryNames{"Словарь сообщений Вскрытия корпуса",
                                   "Словарь сообщений Контрольной линии 1",
                                   "Словарь сообщений Контрольной линии 2",
                                   "Словарь сообщений Контрольной РИП",
                                   "Словарь сообщений Состояние Ethernet port A",
                                   "Словарь сообщений Состояние Ethernet port B",
                                   "Словарь сообщений Состояние Шлейфов",
                                   "Словарь сообщений зоны",
                                   "Словарь сообщений исполнительных устройств Сальтор-А",
                                   "Словарь сообщений КДРН-01 - расширенный 1",
                                   "Словарь сообщений КДРН-02 - расширенный 1",
                                   "Словарь сообщений КДРН-03 - расширенный 1",
                                   "Словарь сообщений КДРН-04 - расширенный 1",
                                   "Словарь сообщений КДРН-05 - расширенный 1",
                                   "Словарь сообщений КДРН-06 - расширенный 1",
                                   "Словарь сообщений КДРН-01 и КДРН-06 - расширенный 2",
                                   "Словарь сообщений КДРН-04 и КДРН-05 - расширенный 2",
                                   "Словарь сообщений связь"};

// Keeps child order and repeated names, so comparing the result with an expected list checks order
// and duplicates as well as presence.
QStringList childNames(const ZMCoreBaseElement& element)
{
    QStringList names;
    for (const auto& child : element.GetChildren())
        names << child->GetName();
    return names;
}

// Each test stores in m_fAnswer what the user would do, then calls place(). The factory builds the
// dialog and hands it to the runner set here, the runner lets the answer act on it, and the
// dialog's result decides whether place() returns an element. What the placement changed is then
// read from the two roots and from the placement step.
class PanelDialogTest : public FactoryTest
{
protected:
    void SetUp() override
    {
        FactoryTest::SetUp();
        // The container is a singleton that gets plain pointers to members of this fixture.
        // TearDown has to null them again before the fixture object dies, or the next user of the
        // container would follow dangling pointers.
        ZMCoreConfigContainer::instance()->m_pSourcesDestinations = &m_Sources;
        ZMCoreConfigContainer::instance()->m_pMessageDictionaries = &m_Dictionaries;
        zm_ide::RegisterFireAlarmDialogs();
        // The runner takes the place of a modal loop, so no test waits for input. It captures
        // this, which is why TearDown removes it before anything else.
        Factory::SetDialogRunner([this](QDialog& dialog) {
            auto* panel = dynamic_cast<ZMPPKPConfigDialog*>(&dialog);
            EXPECT_NE(panel, nullptr);
            ++m_iRuns;
            // With no answer set, or with a dialog of another type, the run ends as a cancel. The
            // type mismatch has already been recorded as a failure by then.
            if (!panel || !m_fAnswer)
                return int(QDialog::Rejected);
            m_fAnswer(*panel);
            // A dialog's result starts as Rejected, so an answer that clicks neither OK nor Cancel
            // also counts as a cancel. Several tests rely on this to inspect the form without
            // changing the project.
            return dialog.result();
        });
    }
    void TearDown() override
    {
        Factory::SetDialogRunner({});
        // Drops a step the test did not take. A step can put the same element objects back into
        // the roots, so it must not outlive this test and reach the next one.
        Factory::TakePlacementStep();
        m_Sources.Clear();
        m_Dictionaries.Clear();
        ZMCoreConfigContainer::instance()->m_pSourcesDestinations = nullptr;
        ZMCoreConfigContainer::instance()->m_pMessageDictionaries = nullptr;
        FactoryTest::TearDown();
    }

    // Places an element of the given model through the factory, with the dialog run on the way.
    // Returns null on cancel, and also when the factory's element is not a panel element.
    std::unique_ptr<PanelElement> place(int model)
    {
        std::unique_ptr<ZMScreenBaseGraphicsItemElement> element(
            Factory::GetScreenGraphicsItemHolder(nullptr, T::Screen_Graphics_Item, model, kLibrary,
                                                 {}, true, nullptr));
        // A dynamic_cast of a null pointer gives null, so the cancelled case needs no check of its
        // own.
        auto* panel = dynamic_cast<PanelElement*>(element.get());
        if (!panel)
            return nullptr;
        // Ownership leaves the base pointer only after the cast has succeeded. On the early return
        // above, the base pointer still deletes an element of the wrong type.
        element.release();
        return std::unique_ptr<PanelElement>(panel);
    }

    // Finds a widget by object name and type together: the right name with another widget class
    // also counts as not found, and the failure message prints the name that was looked for.
    template <class W> static W* child(ZMPPKPConfigDialog& dialog, const QString& name)
    {
        W* widget = dialog.findChild<W*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    // Fills the new-panel form and presses OK.
    static void newPanel(ZMPPKPConfigDialog& d, const QString& name, QList<int> loops,
                         const QString& ip1 = QStringLiteral("10.0.0.1"))
    {
        child<QLineEdit>(d, "leName")->setText(name);
        child<QLineEdit>(d, "leIP1")->setText(ip1);
        child<QLineEdit>(d, "leIP2")->setText(QStringLiteral("10.0.0.2"));
        // Boxes are found by loop number in the object name, not by position, so the order in
        // which the dialog lays them out does not matter here.
        for (int loop : loops)
            child<QCheckBox>(d, QStringLiteral("cbShleif%1").arg(loop))->setChecked(true);
        // The checks are run by hand because no event loop is turning to fire the timer. Clicking
        // a disabled button does nothing in Qt, so with OK's state out of date the click below
        // could be lost and the dialog would end as a cancel.
        d.OnUpdateTimer();
        child<QPushButton>(d, "pbOK")->click();
    }

    // The roots are members, and the test framework builds a new fixture for each test, so every
    // test starts with both empty. Loops inside one test have to clear them themselves.
    ZMCoreBaseElement m_Sources{nullptr, T::Sources_Destinations, 1, QStringLiteral("Sources")};
    ZMCoreBaseElement m_Dictionaries{nullptr, T::Message_Dictionaries, 2,
                                     QStringLiteral("Dictionaries")};
    // Often holds a lambda that refers to locals of the test body. It must therefore be called
    // only while the body runs, which holds because place() is what triggers it and TearDown
    // removes the runner.
    std::function<void(ZMPPKPConfigDialog&)> m_fAnswer;
    // Counts every dialog the runner received, including rejected ones, so a test can tell a
    // cancelled dialog from one that never opened.
    int m_iRuns = 0;
};

TEST_F(PanelDialogTest, EachModelShowsItsLoopsAndCancelAddsNothing)
{
    for (int model = 1; model <= 5; ++model) {
        SCOPED_TRACE(model);
        QStringList shown;
        QString name;
        m_fAnswer = [&](ZMPPKPConfigDialog& d) {
            // isHidden() reports a box that was hidden explicitly. isVisible() would also be false
            // for every box while the dialog itself is not on screen, as in a headless run.
            for (QCheckBox* box : d.findChildren<QCheckBox*>(QRegularExpression("^cbShleif")))
                if (!box->isHidden())
                    shown << box->text();
            name = child<QLineEdit>(d, "leName")->text();
            child<QPushButton>(d, "pbCancel")->click();
        };
        // Null here means that Cancel was honoured; the run count checked after the loop shows
        // that a dialog really opened for each model.
        EXPECT_EQ(place(model), nullptr);
        QStringList expected;
        // Model n shows loops 1 to 2n. The list follows the order in which the boxes are found in
        // the dialog, where 7 comes before 6: model 3 gives 1 2 3 4 5 6, and model 4 gives 1 2 3 4
        // 5 7 6 8.
        for (int loop : {1, 2, 3, 4, 5, 7, 6, 8, 9, 10})
            if (loop <= 2 * model)
                expected << QString::number(loop);
        EXPECT_EQ(shown, expected);
        // The proposed name stays at number 1 for all five models because no cancelled run leaves
        // a panel behind to take it.
        EXPECT_EQ(name, QStringLiteral("ППКПУ-1"));
    }
    EXPECT_EQ(m_iRuns, 5);
    EXPECT_EQ(m_Sources.ChildrenCount(), 0);
    EXPECT_EQ(m_Dictionaries.ChildrenCount(), 0);
    // A cancel must not leave an empty step either, or the user would get an undo entry that does
    // nothing.
    EXPECT_EQ(Factory::TakePlacementStep(), nullptr);
}

TEST_F(PanelDialogTest, OkNeedsValidAddressesAFreeNameAndALoop)
{
    const char* const kBadAddress =
        "Текущий IP-адрес введен неверно.\nПример правильного формата: 192.168.0.1";
    struct Case
    {
        const char* ip1;
        const char* name;
        // Whether loop box 2 is ticked; no other loop box is touched in this test.
        bool loop;
        // The state OK should have after the checks have run.
        bool enabled;
        const char* error; // the red label's text, if any
    };
    // Each refused row breaks one rule only. An octet is at most three digits and at most 255, so
    // 1.1.1.0001 fails on its four digits although its value is 1, and a trailing space is not
    // trimmed. An empty name or no chosen loop disables OK without any red text, hence the null
    // error in the last two rows.
    const Case cases[] = {
        {"192.168.0.1", "P", true, true, nullptr},
        {"0.0.0.0", "P", true, true, nullptr},
        {"255.255.255.255", "P", true, true, nullptr},
        // Leading zeros are decimal, as the panel's driver reads them: 10.1.0.1, 192.168.0.10.
        {"010.001.000.001", "P", true, true, nullptr},
        {"192.168.000.010", "P", true, true, nullptr},
        {"08.1.1.1", "P", true, true, nullptr},
        {"1.1.1.0001", "P", true, false, kBadAddress},
        {"256.1.1.1", "P", true, false, kBadAddress},
        {"1.2.3", "P", true, false, kBadAddress},
        {"1.2.3.4 ", "P", true, false, kBadAddress},
        {"", "P", true, false, kBadAddress},
        {"1.2.3.4", "Taken", true, false, "Текущее имя ППКПУ уже существует"},
        {"1.2.3.4", "", true, false, nullptr},
        {"1.2.3.4", "P", false, false, nullptr},
    };
    // A driver two levels down takes its name; one directly under the root does not.
    ZMCoreBaseElement* folder = new ZMCoreBaseElement(&m_Sources, T::Net_RS_Protocols, 3, "F");
    m_Sources.Add(folder);
    AddModbusDriver(folder, T::Modbus)->SetName(QStringLiteral("Taken"));
    // This is the control for the name check: the accepted rows use the name P, so they would all
    // fail if drivers directly under the root were counted as taken names.
    AddModbusDriver(&m_Sources, T::Modbus)->SetName(QStringLiteral("P"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ip1) + "/" + c.name);
        bool enabled = false;
        QStringList errors;
        m_fAnswer = [&](ZMPPKPConfigDialog& d) {
            child<QLineEdit>(d, "leName")->setText(QString::fromUtf8(c.name));
            // Only the first address is typed. The second keeps what the dialog opened with, and
            // the accepted rows show that this passes the check.
            child<QLineEdit>(d, "leIP1")->setText(QString::fromUtf8(c.ip1));
            child<QCheckBox>(d, "cbShleif2")->setChecked(c.loop);
            d.OnUpdateTimer();
            enabled = child<QPushButton>(d, "pbOK")->isEnabled();
            // Error labels are recognised by their exact style text. If the dialog's style string
            // changes, the rows that expect an error fail here, while those that expect none would
            // still pass.
            for (QLabel* label : d.findChildren<QLabel*>())
                if (label->styleSheet() == QStringLiteral("color: red;"))
                    errors << label->text();
        };
        // Nothing is placed even when OK is enabled, because the answer never clicks it. The
        // project therefore stays the same for every row.
        EXPECT_EQ(place(2), nullptr);
        EXPECT_EQ(enabled, c.enabled);
        EXPECT_EQ(errors.size(), c.error ? 1 : 0) << errors.join('|').toStdString();
        // The size check above is not fatal, so the list may still be empty here, and first() must
        // not be called on an empty list.
        if (c.error && !errors.isEmpty()) {
            EXPECT_EQ(errors.first(), QString::fromUtf8(c.error));
        }
    }
}

// The refusal of a taken name belongs to the new-panel form: choosing an existing panel (which
// may well bear that name) takes it away with the form, and going back shows it again.
TEST_F(PanelDialogTest, ATakenNamesRefusalGoesWithTheNewPanelForm)
{
    ZMCoreBaseElement* folder = new ZMCoreBaseElement(&m_Sources, T::Net_RS_Protocols, 3, "F");
    m_Sources.Add(folder);
    AddModbusDriver(folder, T::Modbus)->SetName(QStringLiteral("Taken"));
    const auto redTexts = [](ZMPPKPConfigDialog& d) {
        QStringList texts;
        for (QLabel* label : d.findChildren<QLabel*>())
            if (label->styleSheet() == QStringLiteral("color: red;"))
                texts << label->text();
        return texts;
    };
    const QStringList refused{QStringLiteral("Текущее имя ППКПУ уже существует")};
    // Snapshots taken inside the answer and compared after the dialog is gone: the form with the
    // taken name, the existing-panel choice, and the form again.
    struct
    {
        QStringList typed, existing, back;
        bool okExisting;
    } seen;
    m_fAnswer = [&](ZMPPKPConfigDialog& d) {
        child<QLineEdit>(d, "leName")->setText(QStringLiteral("Taken"));
        // With a loop ticked, the taken name is the only thing wrong with the form.
        child<QCheckBox>(d, "cbShleif1")->setChecked(true);
        d.OnUpdateTimer();
        seen.typed = redTexts(d);
        // Ticking this box switches from making a new panel to choosing an existing one. The
        // driver named Taken is in the project, so there is a panel to choose.
        child<QCheckBox>(d, "cbNewOld")->setChecked(true);
        d.OnUpdateTimer();
        seen.existing = redTexts(d);
        seen.okExisting = child<QPushButton>(d, "pbOK")->isEnabled();
        child<QCheckBox>(d, "cbNewOld")->setChecked(false);
        d.OnUpdateTimer();
        seen.back = redTexts(d);
    };
    EXPECT_EQ(place(1), nullptr);
    EXPECT_EQ(seen.typed, refused);
    EXPECT_EQ(seen.existing, QStringList());
    // OK is enabled although the name field, now out of use, still holds Taken: the new-panel
    // checks must not hold back the other choice.
    EXPECT_TRUE(seen.okExisting);
    EXPECT_EQ(seen.back, refused);
}

TEST_F(PanelDialogTest, ACorrectedAddressLosesItsRedInEitherTheme)
{
    // Declared before the loop, so the original theme comes back after both passes, however the
    // test ends.
    ProgramSettingsScope theme;
    struct Case
    {
        int theme;  // 1 light, 0 dark
        bool sheet; // whether the valid address gets the dark theme's text-edit rules
    };
    for (const Case& c : {Case{1, false}, Case{0, true}}) {
        SCOPED_TRACE(c.theme);
        theme.Set(c.theme);
        QString wrong, right;
        m_fAnswer = [&](ZMPPKPConfigDialog& d) {
            auto* ip = child<QLineEdit>(d, "leIP1");
            ip->setText(QStringLiteral("1.2.3"));
            d.OnUpdateTimer();
            wrong = ip->styleSheet();
            // The same field is corrected within one dialog, so this checks that the red is
            // removed and not merely that a fresh field starts without it.
            ip->setText(QStringLiteral("1.2.3.4"));
            d.OnUpdateTimer();
            right = ip->styleSheet();
        };
        EXPECT_EQ(place(2), nullptr);
        EXPECT_EQ(wrong, QStringLiteral("background-color: red;"));
        EXPECT_FALSE(right.contains(QLatin1String("red")));
        // In the light theme the style sheet must be empty again; in the dark theme it must not
        // be, because the theme's own rules have to replace the red one.
        EXPECT_EQ(right.isEmpty(), !c.sheet);
        if (c.sheet) {
            EXPECT_TRUE(right.startsWith(QLatin1String("QTextEdit{")));
            EXPECT_TRUE(right.contains(QLatin1String("QTextEdit:disabled{")));
            EXPECT_TRUE(right.contains(QLatin1String("background:#1e1d23")));
        }
    }
}

TEST_F(PanelDialogTest, ANewPanelAddsItsElementsLinksAndDictionariesAsOneStep)
{
    // Loops 2 and 5 are not adjacent, so the test shows that only ticked loops get a group and
    // that the groups follow one another without gaps for the unticked ones.
    m_fAnswer = [](ZMPPKPConfigDialog& d) { newPanel(d, QStringLiteral("ППКПУ-1"), {2, 5}); };
    std::unique_ptr<PanelElement> element = place(3);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetSaveFlags(), Factory::kConfiguredSaveFlags);
    const ZMDezedoSettings& s = element->GetSettings();

    // The dictionaries, then the controllers folder with the driver.
    EXPECT_EQ(childNames(m_Dictionaries), kDictionaryNames);
    ASSERT_EQ(m_Sources.ChildrenCount(), 1);
    ZMCoreBaseElement* folder = m_Sources.Get(0);
    EXPECT_EQ(folder->GetType(), T::Net_RS_Protocols);
    EXPECT_EQ(folder->GetName(), zm_fire_alarm_test::ControllersFolder());
    ASSERT_EQ(folder->ChildrenCount(), 1);
    auto* driver = dynamic_cast<ZMCoreDriverModbusTCPElement*>(folder->Get(0));
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->GetName(), QStringLiteral("ППКПУ-1"));
    EXPECT_EQ(driver->GetSettings().IPAddress1(), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(driver->GetSettings().IPAddress2(), QStringLiteral("10.0.0.2"));
    EXPECT_EQ(driver->GetSettings().Port1(), 1502);
    EXPECT_EQ(driver->GetSettings().Port2(), 1502);
    // Failure and error elements (2), fixed registers (11), one group for each ticked loop (2) and
    // the zones folder (1) make 16. The positions below depend on this order: registers at 2 to
    // 12, loop groups from 13, zones last.
    ASSERT_EQ(driver->ChildrenCount(), 16);
    EXPECT_EQ(driver->Get(0)->GetType(), T::Modbus_Failure);
    EXPECT_EQ(driver->Get(1)->GetType(), T::Modbus_Error);
    // Entry i belongs to child 2 + i of the driver: child 2 has address 910, child 4 address 1 and
    // child 12 address 9.
    const int addresses[] = {910, 911, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        auto* reg = dynamic_cast<ZMCoreDriverModbusRegisterElement*>(driver->Get(2 + i));
        ASSERT_NE(reg, nullptr);
        EXPECT_EQ(reg->GetName(),
                  QStringLiteral("ППКПУ-1") + zm_fire_alarm_test::RegisterSuffixes().at(i));
        EXPECT_EQ(reg->GetSettings().RegisterAddress(), addresses[i]);
        EXPECT_EQ(reg->GetSettings().Direction(), 2);
    }
    // Each tuple is the child position, the loop number and the register address. Addresses are
    // written out because they do not grow by a fixed whole step per loop: loop 2 is at 14 and
    // loop 5 at 27.
    for (const auto& [index, loop, address] : {std::tuple{13, 2, 14}, std::tuple{14, 5, 27}}) {
        ZMCoreBaseElement* group = driver->Get(index);
        EXPECT_EQ(group->GetType(), T::Group_Modbus);
        EXPECT_EQ(group->GetName(), QStringLiteral("Шлейф-%1").arg(loop));
        ASSERT_EQ(group->ChildrenCount(), 1);
        auto* reg = dynamic_cast<ZMCoreDriverModbusRegisterElement*>(group->Get(0));
        ASSERT_NE(reg, nullptr);
        EXPECT_EQ(reg->GetName(), group->GetName());
        EXPECT_EQ(reg->GetSettings().RegisterAddress(), address);
        // Position 6 in kDictionaryNames is the dictionary for loop states. Registers refer to a
        // dictionary by its element id, not by its position in the folder.
        EXPECT_EQ(reg->GetSettings().MessageLogIndex(), m_Dictionaries.Get(6)->GetID());
    }
    EXPECT_EQ(driver->Get(15)->GetName(), QStringLiteral("Зоны"));
    EXPECT_EQ(driver->Get(15)->ChildrenCount(), 0);

    // The dictionaries by name: case opening, control line 1 for the three lines, port A for
    // the ports and supplies, the connection for the error element.
    const auto indexOf = [&](int child) {
        return dynamic_cast<ZMCoreDriverModbusRegisterElement*>(driver->Get(child))
            ->GetSettings()
            .MessageLogIndex();
    };
    EXPECT_EQ(indexOf(4), m_Dictionaries.Get(0)->GetID());
    for (int child : {5, 6, 7})
        EXPECT_EQ(indexOf(child), m_Dictionaries.Get(1)->GetID());
    for (int child : {8, 9, 10, 11, 12})
        EXPECT_EQ(indexOf(child), m_Dictionaries.Get(4)->GetID());
    auto* error = dynamic_cast<ZMCoreDriverModbusErrorErrorElement*>(driver->Get(1));
    EXPECT_EQ(error->GetSettings().MessageLogIndex(), m_Dictionaries.Get(17)->GetID());

    // Links: IN on the panel's field, OUT on the register, with the converter text.
    const LinkRecord& opening = s.m_ValueOpeningCase.GetLinkRecords().value(0);
    EXPECT_EQ(s.m_ValueOpeningCase.GetLinkRecords().size(), 1);
    EXPECT_EQ(opening.self_id, element->GetID());
    EXPECT_EQ(opening.external_id, driver->Get(4)->GetID());
    EXPECT_EQ(opening.direction, tdIN);
    EXPECT_EQ(opening.dimension, dtUINT);
    EXPECT_EQ(opening.params, QStringLiteral("6;5;0;0;0;0=0"));
    EXPECT_EQ(opening.subname, QStringLiteral("ValueOpeningCase"));
    const auto* openingRegister = dynamic_cast<ZMCoreDriverModbusRegisterElement*>(driver->Get(4));
    // The other end of the same link: the register points back at the element with the opposite
    // direction, and its converter text stays empty because only the panel's side carries it.
    const LinkRecord& out = openingRegister->GetSettings().GetLinks().GetLinkRecords().value(0);
    EXPECT_EQ(out.external_id, element->GetID());
    EXPECT_EQ(out.direction, tdOUT);
    EXPECT_EQ(out.params, QString());
    EXPECT_EQ(s.m_Ethernet.GetLinkRecords().value(0).external_id, error->GetID());
    EXPECT_EQ(s.m_ValueMainBackupPower220V.GetLinkRecords().value(0).external_id,
              driver->Get(12)->GetID());
    // The special id is that of the register at address 9, the same one the 220 V field above is
    // linked to.
    EXPECT_EQ(s.SpecialId(), driver->Get(12)->GetID());
    EXPECT_EQ(s.Tooltip(), QStringLiteral("ППКПУ-1"));
    EXPECT_EQ(s.PPKPUame(), QStringLiteral("ППКПУ-1"));

    // One step takes it all back and puts it back.
    std::unique_ptr<IZMScreenUndoStep> step = Factory::TakePlacementStep();
    ASSERT_NE(step, nullptr);
    step->undo();
    EXPECT_EQ(m_Sources.ChildrenCount(), 0);
    EXPECT_EQ(m_Dictionaries.ChildrenCount(), 0);
    step->redo();
    // Redo must bring back the very same objects and not rebuilt ones. The step keeps them alive
    // while they are out of the project, which is why folder and driver can still be used after
    // the undo.
    EXPECT_EQ(m_Sources.Get(0), folder);
    EXPECT_EQ(folder->Get(0), driver);
    EXPECT_EQ(m_Dictionaries.ChildrenCount(), 18);

    // A second panel goes into the same folder, without dictionaries or a tooltip.
    m_fAnswer = [](ZMPPKPConfigDialog& d) {
        // The proposed name moves to the next number because the first panel now holds ППКПУ-1.
        EXPECT_EQ(child<QLineEdit>(d, "leName")->text(), QStringLiteral("ППКПУ-2"));
        // Loop 10 is offered by model 5 only (2 × 5 = 10), hence the other model in this
        // placement.
        newPanel(d, QStringLiteral("ППКПУ-2"), {10});
    };
    std::unique_ptr<PanelElement> second = place(5);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(m_Sources.ChildrenCount(), 1);
    EXPECT_EQ(childNames(*folder), (QStringList{"ППКПУ-1", "ППКПУ-2"}));
    EXPECT_EQ(m_Dictionaries.ChildrenCount(), 18);
    EXPECT_EQ(second->GetSettings().Tooltip(), QString());
    // With one loop ticked, its group is the first child after the 2 + 11 fixed ones, at position
    // 13, whatever the loop's number.
    ZMCoreBaseElement* loop10 = folder->Get(1)->Get(13);
    EXPECT_EQ(loop10->GetName(), QStringLiteral("Шлейф-10"));
    EXPECT_EQ(dynamic_cast<ZMCoreDriverModbusRegisterElement*>(loop10->Get(0))
                  ->GetSettings()
                  .RegisterAddress(),
              47);
}

TEST_F(PanelDialogTest, TheDictionariesDescribeOrDisableEveryRow)
{
    // Builds the set directly, with no dialog. The elements stay owned by the returned container
    // and are not added to the folder; the address goes into the text of the connection messages.
    const auto made = zm_fire_alarm_dictionaries::Make(&m_Dictionaries, QStringLiteral("1.2.3.4"));
    ASSERT_EQ(made.size(), 18u);
    int written = 0;
    for (const auto& element : made) {
        SCOPED_TRACE(element->GetName().toStdString());
        auto* bits = dynamic_cast<ZMCoreMessageDictionaryBitElement*>(element.get());
        ASSERT_NE(bits, nullptr);
        const ZMDictionaryMessageList& rows = bits->GetSettings()->GetMessagesList();
        // The highest bit set describes nothing in the 8-bit ones and in five of the others.
        const QStringList fullWords{"Словарь сообщений зоны",
                                    "Словарь сообщений исполнительных устройств Сальтор-А",
                                    "Словарь сообщений КДРН-04 - расширенный 1"};
        // Only dictionaries outside the list are checked for a disabled last row; nothing is
        // claimed here about the last row of the three in it.
        if (!fullWords.contains(element->GetName())) {
            EXPECT_TRUE(rows.last().tempDisable);
        }
        for (const ZMDictionaryMessageItem& row : rows)
            if (!row.tempDisable)
                ++written;
    }
    // A total over all 18 dictionaries: a row lost or gained anywhere changes it, but a row moved
    // from one dictionary to another would not.
    EXPECT_EQ(written, 150);
    // Takes a position in kDictionaryNames and a row. Row 17 is read from a 16-bit dictionary
    // below, so a row number is not simply a bit number.
    const auto rowOf = [&](int dictionary, int row) {
        return dynamic_cast<ZMCoreMessageDictionaryBitElement*>(made[dictionary].get())
            ->GetSettings()
            ->GetMessagesList()
            .at(row);
    };
    // A beep row keeps playing once; an alarm plays on; the connection rows carry the address.
    EXPECT_EQ(rowOf(6, 17).category, QStringLiteral("disabled"));
    EXPECT_EQ(rowOf(6, 17).sound, QStringLiteral("beep.wav"));
    EXPECT_EQ(rowOf(6, 17).playback, 0);
    EXPECT_EQ(rowOf(0, 1).message, QStringLiteral("Открыт"));
    EXPECT_EQ(rowOf(0, 1).category, QStringLiteral("malfunction"));
    EXPECT_EQ(rowOf(0, 1).playback, 1);
    EXPECT_EQ(rowOf(1, 1).category, QStringLiteral("alarm1"));
    EXPECT_EQ(rowOf(1, 1).sound, QStringLiteral("alarm.wav"));
    EXPECT_EQ(rowOf(1, 0).category, QStringLiteral("normal"));
    EXPECT_TRUE(rowOf(17, 0).message.startsWith(QStringLiteral("Связь по ip 1.2.3.4 ")));
    EXPECT_EQ(made[6]->GetType(), T::Message_Dictionary_Bit16);
    EXPECT_EQ(made[0]->GetType(), T::Message_Dictionary_Bit8);
}

TEST_F(PanelDialogTest, AnExistingPanelIsLinkedByItsRegistersNames)
{
    m_fAnswer = [](ZMPPKPConfigDialog& d) { newPanel(d, QStringLiteral("A"), {1}); };
    // The returned element is destroyed at once. The driver and its registers belong to the
    // project and stay, which leaves an existing panel with no element on any screen.
    ASSERT_NE(place(1), nullptr);
    // Discards the first placement's step, so the null check at the end speaks about the second
    // placement alone.
    Factory::TakePlacementStep();
    ZMCoreBaseElement* driver = m_Sources.Get(0)->Get(0);
    // One register renamed by hand loses its link.
    driver->Get(4)->SetName(QStringLiteral("renamed"));
    // Counts the panels inside the controllers folder, not the children of the root, so a second
    // driver made by mistake would show.
    const int sourcesBefore = m_Sources.Get(0)->ChildrenCount();
    QStringList offered;
    m_fAnswer = [&](ZMPPKPConfigDialog& d) {
        child<QCheckBox>(d, "cbNewOld")->setChecked(true);
        auto* list = child<QComboBox>(d, "cbExisting");
        for (int i = 0; i < list->count(); ++i)
            offered << list->itemText(i);
        d.OnUpdateTimer();
        child<QPushButton>(d, "pbOK")->click();
    };
    std::unique_ptr<PanelElement> element = place(1);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(offered, QStringList{"A"});
    EXPECT_EQ(m_Sources.Get(0)->ChildrenCount(), sourcesBefore);
    // Linking to an existing panel adds no project elements here, as the controllers folder is
    // present, so there is nothing for a step to take back.
    EXPECT_EQ(Factory::TakePlacementStep(), nullptr);
    const ZMDezedoSettings& s = element->GetSettings();
    EXPECT_EQ(s.PPKPUame(), QStringLiteral("A"));
    EXPECT_TRUE(s.m_ValueOpeningCase.GetLinkRecords().isEmpty());
    EXPECT_EQ(s.m_LineControlValue1.GetLinkRecords().value(0).external_id, driver->Get(5)->GetID());
}

// The element of an existing panel shows the panel's connection state as a new panel's does:
// its "Ethernet" field reads the driver's error element, so it never looks connected while the
// panel cannot be reached; a register named "Ошибка" (a panel made by hand) still feeds it.
TEST_F(PanelDialogTest, AnExistingPanelShowsItsConnectionState)
{
    for (const bool byHand : {false, true}) {
        SCOPED_TRACE(byHand);
        m_fAnswer = [](ZMPPKPConfigDialog& d) { newPanel(d, QStringLiteral("A"), {1}); };
        ASSERT_NE(place(1), nullptr);
        Factory::TakePlacementStep();
        ZMCoreBaseElement* driver = m_Sources.Get(0)->Get(0);
        // Child 1 is the driver's error element, expected to feed the field when no register was
        // added by hand.
        ZMCoreBaseElement* feeding = driver->Get(1);
        if (byHand) {
            feeding = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(driver, T::Modbus_Register,
                                                                       -1, QString());
            feeding->SetName(QStringLiteral("Ошибка"));
            // The register is appended after everything the dialog made, so it has to be found by
            // its name and not by a fixed position.
            driver->Add(feeding);
        }
        m_fAnswer = [](ZMPPKPConfigDialog& d) {
            child<QCheckBox>(d, "cbNewOld")->setChecked(true);
            d.OnUpdateTimer();
            child<QPushButton>(d, "pbOK")->click();
        };
        std::unique_ptr<PanelElement> element = place(1);
        ASSERT_NE(element, nullptr);
        const QList<LinkRecord>& in = element->GetSettings().m_Ethernet.GetLinkRecords();
        ASSERT_FALSE(in.isEmpty());
        // The last record is compared because the field may hold more than one link once a
        // register made by hand is there as well.
        EXPECT_EQ(in.last().external_id, feeding->GetID());
        EXPECT_EQ(in.last().subname, QStringLiteral("Ethernet"));
        EXPECT_EQ(in.last().params, QStringLiteral("6;5;0;0;0;0=0"));
        // The feeding element is of a different class in each pass, so its links are read through
        // the interface both share.
        auto* end = dynamic_cast<IZMCoreElementLinksInterface*>(feeding);
        ASSERT_NE(end, nullptr);
        int toElement = 0;
        // Adds 1 for each outgoing link to this element. Exactly one is expected, so a missing
        // back link and a doubled one both fail.
        for (const LinkRecord& r : end->GetLinks().GetLinkRecords())
            toElement += r.external_id == element->GetID() && r.direction == tdOUT;
        EXPECT_EQ(toElement, 1);
        // Empties the project so that the second pass can use the name A again and starts as a
        // first panel does.
        m_Sources.Clear();
        m_Dictionaries.Clear();
    }
}

// The element of an existing panel shows the addresses the chosen panel is polled at, not what
// the hidden address fields held when the choice was made.
TEST_F(PanelDialogTest, AnExistingPanelGivesTheElementItsAddresses)
{
    for (const auto& [name, ip1] : {std::pair("A", "10.0.0.1"), std::pair("B", "10.3.3.3")}) {
        // The names are copied into the lambda with initialisers because structured bindings
        // cannot be captured directly before C++20.
        m_fAnswer = [&, n = name, a = ip1](ZMPPKPConfigDialog& d) {
            newPanel(d, QString::fromUtf8(n), {1}, QString::fromUtf8(a));
        };
        ASSERT_NE(place(1), nullptr);
        Factory::TakePlacementStep();
    }
    struct
    {
        const char* chosen;
        const char* ip1;
    } cases[] = {{"A", "10.0.0.1"}, {"B", "10.3.3.3"}};
    // Both panels are chosen in turn, so always using the first or the last one in the list would
    // fail one of the cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        m_fAnswer = [&](ZMPPKPConfigDialog& d) {
            child<QLineEdit>(d, "leIP1")->setText(QStringLiteral("192.168.9.9"));
            child<QLineEdit>(d, "leIP2")->setText(QStringLiteral("192.168.9.8"));
            child<QCheckBox>(d, "cbNewOld")->setChecked(true);
            // In a list that is not editable this selects the matching entry, and a text that
            // matches none leaves the selection as it was.
            child<QComboBox>(d, "cbExisting")->setCurrentText(QString::fromUtf8(c.chosen));
            d.OnUpdateTimer();
            child<QPushButton>(d, "pbOK")->click();
        };
        std::unique_ptr<PanelElement> element = place(1);
        ASSERT_NE(element, nullptr);
        const ZMDezedoSettings& s = element->GetSettings();
        EXPECT_EQ(s.PPKPUame(), QString::fromUtf8(c.chosen));
        EXPECT_EQ(s.IPAdrees1(), QString::fromUtf8(c.ip1));
        // Both panels were made with the same second address by newPanel(), so only the first one
        // tells them apart.
        EXPECT_EQ(s.IPAdrees2(), QStringLiteral("10.0.0.2"));
    }
}

// An existing panel picked in a project whose panels do not stand in a "Сontrollers" folder (a
// project made elsewhere, a folder renamed) brings the dictionaries as a first panel does, its
// connection messages naming the picked panel's address, and undo takes them back with the
// element; with the folder present, or the dictionaries already in the project, none come.
TEST_F(PanelDialogTest, AnExistingPanelPickedFirstBringsTheDictionaries)
{
    // The dictionaries come only when both conditions hold: no folder of the expected name and no
    // set already in the project. Each of the last two rows breaks one of them.
    const struct
    {
        const char* name;
        bool folderRenamed;
        bool dictionariesKept;
        bool brings;
    } cases[] = {
        {"the panels in a folder named otherwise", true, false, true},
        {"the panels' folder present", false, false, false},
        {"the dictionaries already in the project", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_fAnswer = [](ZMPPKPConfigDialog& d) {
            newPanel(d, QStringLiteral("A"), {1}, QStringLiteral("10.1.2.3"));
        };
        ASSERT_NE(place(1), nullptr);
        Factory::TakePlacementStep();
        if (!c.dictionariesKept)
            m_Dictionaries.Clear();
        // Taken after the optional clearing, so it is empty in the second case and holds all 18
        // names in the third. Comparing with it later shows that none were added or doubled.
        const QStringList before = childNames(m_Dictionaries);
        if (c.folderRenamed)
            m_Sources.Get(0)->SetName(QStringLiteral("Net/RS Protocols 1"));
        m_fAnswer = [](ZMPPKPConfigDialog& d) {
            child<QCheckBox>(d, "cbNewOld")->setChecked(true);
            d.OnUpdateTimer();
            child<QPushButton>(d, "pbOK")->click();
        };
        std::unique_ptr<PanelElement> element = place(1);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->GetSettings().PPKPUame(), QStringLiteral("A"));
        EXPECT_EQ(childNames(m_Dictionaries), c.brings ? kDictionaryNames : before);
        // Taken in every case before branching, so that a step made without need is noticed too.
        std::unique_ptr<IZMScreenUndoStep> step = Factory::TakePlacementStep();
        if (c.brings) {
            auto* connection =
                dynamic_cast<ZMCoreMessageDictionaryBitElement*>(m_Dictionaries.Get(17));
            ASSERT_NE(connection, nullptr);
            EXPECT_TRUE(connection->GetSettings()->GetMessagesList().at(0).message.startsWith(
                QStringLiteral("Связь по ip 10.1.2.3 ")));
            ASSERT_NE(step, nullptr);
            // Undo removes only what this placement added, the dictionaries; the picked panel was
            // in the project before.
            step->undo();
            EXPECT_EQ(m_Dictionaries.ChildrenCount(), 0);
            step->redo();
            EXPECT_EQ(m_Dictionaries.ChildrenCount(), 18);
        } else {
            EXPECT_EQ(step, nullptr);
        }
        m_Sources.Clear();
        m_Dictionaries.Clear();
    }
}

} // namespace
} // namespace zm_test

namespace zm_test {
namespace {

// Without a dictionaries folder the panel is made without message indexes, and the next panel
// of the run still brings the dictionaries.
TEST_F(PanelDialogTest, AProjectWithoutDictionariesFolderGetsThePanelAlone)
{
    // Only the container's pointer is cleared; m_Dictionaries itself still exists, so TearDown
    // works as usual.
    ZMCoreConfigContainer::instance()->m_pMessageDictionaries = nullptr;
    m_fAnswer = [](ZMPPKPConfigDialog& d) { newPanel(d, QStringLiteral("N"), {1}); };
    ASSERT_NE(place(1), nullptr);
    ZMCoreBaseElement* driver = m_Sources.Get(0)->Get(0);
    // Compared with a default-built settings object, so the test does not depend on which number
    // stands for no dictionary.
    EXPECT_EQ(dynamic_cast<ZMCoreDriverModbusRegisterElement*>(driver->Get(4))
                  ->GetSettings()
                  .MessageLogIndex(),
              ZMDriverModbusRegisterSettings().MessageLogIndex());
    // 2 + 11 fixed children, one loop group and the zones folder make 15: the driver is complete
    // even though no dictionaries could be added.
    EXPECT_EQ(driver->ChildrenCount(), 15);
}

// The project says whether its panels' dictionaries are there, not the run: a first panel whose
// placement was undone takes them back and the next panel brings them again, and so does the
// first panel of another project opened in the same run; each time the registers find them.
TEST_F(PanelDialogTest, TheFirstPanelOfEveryProjectBringsTheDictionaries)
{
    // The inner lambda copies the name because it is stored in m_fAnswer and outlives this call's
    // argument.
    const auto placed = [this](const QString& name) {
        m_fAnswer = [name](ZMPPKPConfigDialog& d) { newPanel(d, name, {1}); };
        return place(1);
    };
    // Reads the first driver in the first folder, so it is meaningful only while the project holds
    // a single panel, which is the case at each call below.
    const auto caseOpeningIndex = [this]() {
        ZMCoreBaseElement* driver = m_Sources.Get(0)->Get(0);
        return dynamic_cast<ZMCoreDriverModbusRegisterElement*>(driver->Get(4))
            ->GetSettings()
            .MessageLogIndex();
    };
    std::unique_ptr<PanelElement> first = placed(QStringLiteral("A"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(childNames(m_Dictionaries), kDictionaryNames);
    std::unique_ptr<IZMScreenUndoStep> step = Factory::TakePlacementStep();
    ASSERT_NE(step, nullptr);
    step->undo();
    first.reset();
    // The rest of the test needs an empty folder: dictionaries left over here would make the next
    // check pass or fail for the wrong reason.
    ASSERT_EQ(m_Dictionaries.ChildrenCount(), 0);

    std::unique_ptr<PanelElement> again = placed(QStringLiteral("B"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(childNames(m_Dictionaries), kDictionaryNames);
    // The names alone would not prove this: the register has to carry the id of the dictionary
    // added now, not of the one taken back by undo.
    EXPECT_EQ(caseOpeningIndex(), m_Dictionaries.Get(0)->GetID());
    Factory::TakePlacementStep();

    // Another project: its own, empty folders.
    again.reset();
    step.reset();
    m_Sources.Clear();
    m_Dictionaries.Clear();
    std::unique_ptr<PanelElement> other = placed(QStringLiteral("C"));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(childNames(m_Dictionaries), kDictionaryNames);
    EXPECT_EQ(caseOpeningIndex(), m_Dictionaries.Get(0)->GetID());
}

// Dictionaries of these names that came with the project (read from its file, made by hand) are
// the engineer's: they are neither taken over nor replaced. The first panel of the project still
// brings its own set after them, and its registers find the new ones; the old keep their names.
TEST_F(PanelDialogTest, DictionariesThatCameWithTheProjectGetASecondSet)
{
    for (const QString& name : kDictionaryNames) {
        // All are made as 8-bit dictionaries whatever their name, because the test needs them to
        // match by name only.
        ZMCoreBaseElement* old = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
            &m_Dictionaries, T::Message_Dictionary_Bit8, -1, QString());
        old->SetName(name);
        m_Dictionaries.Add(old);
    }
    m_fAnswer = [](ZMPPKPConfigDialog& d) { newPanel(d, QStringLiteral("A"), {1}); };
    ASSERT_NE(place(1), nullptr);
    // The old set keeps positions 0 to 17 and the new one follows at 18 to 35, in the same order.
    EXPECT_EQ(childNames(m_Dictionaries), kDictionaryNames + kDictionaryNames);
    ZMCoreBaseElement* driver = m_Sources.Get(0)->Get(0);
    // Positions 0 and 18 hold dictionaries of the same name. Expecting the id of the one at 18
    // shows that the register was not given the first match by name.
    EXPECT_EQ(dynamic_cast<ZMCoreDriverModbusRegisterElement*>(driver->Get(4))
                  ->GetSettings()
                  .MessageLogIndex(),
              m_Dictionaries.Get(18)->GetID());
}

} // namespace
} // namespace zm_test
