// The light annunciator's and the customizable button's name dialogs, run headless through the
// element factory's dialog runner when such an element is placed (name mode), and built directly
// as an FBD block would (choice mode), over screens holding real placed elements.

#include "zm_ide/dialogs/zm_dezedo_a_choice_dialogs.h"
#include "zm_ide/dialogs/zm_dezedo_a_dialogs_registration.h"

#include "core/base/zm_core_config_container.h"
#include "core/base/zm_core_settings_item_element.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"
#include "screens/graphics_items_settings/zm_dezedo_a_items_settings.h"
#include "tests/screens/base/zm_screen_factory_test_support.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace zm_test {
namespace {

using T = ZMElementType;
using Factory = ZMTreeNodeGraphicsElementFactory;
using Notifier = ZMScreenSettingsGraphicsItemElement<ZMNotifierDetectorSettings>;
using Button = ZMScreenSettingsGraphicsItemElement<ZMPushButtonSettings_CustomizableButtonDezedo>;

const QString kLibrary = QString::fromLatin1(ZMScreenElementTypeIds::kFireAlarmLibraryName);

class ChoiceDialogTest : public FactoryTest
{
protected:
    void SetUp() override
    {
        FactoryTest::SetUp();
        ZMCoreConfigContainer::instance()->m_pGraphicObjects = &m_Screens;
        for (int i = 0; i < 2; ++i)
            m_Screens.Add(
                new ZMCoreBaseElement(&m_Screens, T::Screen, 10 + i, QStringLiteral("S%1").arg(i)));
        zm_ide::RegisterFireAlarmDialogs();
        Factory::SetDialogRunner([this](QDialog& dialog) {
            auto* d = dynamic_cast<ZMFireAlarmChoiceDialog*>(&dialog);
            EXPECT_NE(d, nullptr);
            if (!d || !m_fAnswer)
                return int(QDialog::Rejected);
            m_fAnswer(*d);
            return dialog.result();
        });
    }
    void TearDown() override
    {
        Factory::SetDialogRunner({});
        m_Screens.Clear();
        ZMCoreConfigContainer::instance()->m_pGraphicObjects = nullptr;
        FactoryTest::TearDown();
    }
    // Places an element of id named name on screen; false when the dialog refused.
    bool place(int id, const QString& name, int screen, bool* enabledEmpty = nullptr,
               QString* error = nullptr)
    {
        m_fAnswer = [&](ZMFireAlarmChoiceDialog& d) {
            auto* edit = d.findChild<QLineEdit*>("leNotifierName");
            auto* ok = d.findChild<QPushButton*>("pbOK");
            EXPECT_TRUE(edit->text().isEmpty());
            if (enabledEmpty)
                *enabledEmpty = ok->isEnabled();
            edit->setText(name);
            d.OnUpdateTimer();
            if (auto* label = edit->property("errorLabel").value<QLabel*>(); label && error)
                *error = label->text();
            if (ok->isEnabled())
                ok->click();
            else
                d.findChild<QPushButton*>("pbCancel")->click();
        };
        ZMScreenBaseGraphicsItemElement* element = Factory::GetScreenGraphicsItemHolder(
            nullptr, T::Screen_Graphics_Item, id, kLibrary, {}, true, nullptr);
        if (!element)
            return false;
        m_Screens.Get(screen)->Add(element);
        return true;
    }
    // An annunciator of id 18 named name on screen, as its own dialog would leave it.
    void addOtherAnnunciator(const QString& name)
    {
        Factory::SetDialogRunner([](QDialog&) { return int(QDialog::Accepted); });
        ZMScreenBaseGraphicsItemElement* element = Factory::GetScreenGraphicsItemHolder(
            nullptr, T::Screen_Graphics_Item, 18, kLibrary, {}, true, nullptr);
        ASSERT_NE(dynamic_cast<Notifier*>(element), nullptr);
        dynamic_cast<Notifier*>(element)->GetSettings().setNameDevice(name);
        m_Screens.Get(0)->Add(element);
    }

    ZMCoreBaseElement m_Screens{nullptr, T::Graphic_Objects, 1, QStringLiteral("Screens")};
    std::function<void(ZMFireAlarmChoiceDialog&)> m_fAnswer;
};

TEST_F(ChoiceDialogTest, NameModeWritesAFreeNameAndRefusesATakenOne)
{
    struct Case
    {
        int id;
        std::function<QString(ZMCoreBaseElement*)> name;
    };
    const Case cases[] = {
        {22,
         [](ZMCoreBaseElement* e) {
             return dynamic_cast<Notifier*>(e)->GetSettings().NameDevice();
         }},
        {23,
         [](ZMCoreBaseElement* e) { return dynamic_cast<Button*>(e)->GetSettings().Tooltip(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        bool enabledEmpty = true;
        ASSERT_TRUE(place(c.id, QStringLiteral("A"), 0, &enabledEmpty));
        EXPECT_FALSE(enabledEmpty);
        ZMCoreBaseElement* screen = m_Screens.Get(0);
        EXPECT_EQ(c.name(screen->Get(screen->ChildrenCount() - 1)), QStringLiteral("A"));
        // The same name on another screen is taken; one character more is free.
        QString error;
        EXPECT_FALSE(place(c.id, QStringLiteral("A"), 1, nullptr, &error));
        EXPECT_EQ(error, QStringLiteral("The current device name already exists"));
        EXPECT_TRUE(place(c.id, QStringLiteral("AB"), 1));
    }
    // Each kind only sees its own candidates: the button's "A" did not block the annunciator's.
    EXPECT_EQ(m_Screens.Get(0)->ChildrenCount(), 2);
}

TEST_F(ChoiceDialogTest, ChoiceModeReturnsEveryCandidateOfTheChosenName)
{
    ASSERT_TRUE(place(22, QStringLiteral("A"), 0));
    ASSERT_TRUE(place(22, QStringLiteral("B"), 0));
    addOtherAnnunciator(QStringLiteral("A")); // id 18: never a candidate
    // A second "A", on the other screen, made by hand past the name check.
    Factory::SetDialogRunner([](QDialog&) { return int(QDialog::Accepted); });
    ZMScreenBaseGraphicsItemElement* twin = Factory::GetScreenGraphicsItemHolder(
        nullptr, T::Screen_Graphics_Item, 22, kLibrary, {}, true, nullptr);
    ASSERT_NE(twin, nullptr);
    dynamic_cast<Notifier*>(twin)->GetSettings().setNameDevice(QStringLiteral("A"));
    m_Screens.Get(1)->Add(twin);

    ZMNotifierChoiceDialog dialog(nullptr);
    auto* names = dialog.findChild<QComboBox*>("cbNotifierNumber");
    QStringList listed;
    for (int i = 0; i < names->count(); ++i)
        listed << names->itemText(i);
    EXPECT_EQ(listed, (QStringList{"A", "B", "A"}));
    EXPECT_EQ(names->currentIndex(), 0);
    dialog.findChild<QPushButton*>("pbOK")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetIPID(), (QStringList{QString::number(m_Screens.Get(0)->Get(0)->GetID()),
                                             QString::number(twin->GetID())}));

    // Without candidates nothing can be chosen.
    ZMButtonChoiceDialog buttons(nullptr);
    EXPECT_FALSE(buttons.findChild<QPushButton*>("pbOK")->isEnabled());
    EXPECT_TRUE(buttons.GetIPID().isEmpty());
}

} // namespace
} // namespace zm_test
