// Signal generators as project elements: the factory makes each kind with its waveform text, a
// generator's data dimension follows its format and its direction is always input, it keeps no
// filter or dictionary in use, deleting it drops the far halves of its links, and every kind
// keeps its keys in the exact order across a real save and open of the project, under a comma
// locale too, with the stored waveform text winning over the class.

#include "core/elements/zm_core_generator_elements.h"

#include "core/base/izm_filter_and_message_log_element.h"
#include "core/base/zm_core.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_general_group_element.h"
#include "core/elements/zm_core_variable_element.h"
#include "tests/core/link_fields/zm_link_test_elements.h"
#include "tests/core/settings/zm_processing_data_test_support.h"
#include "tests/core/zm_project_test_support.h"
#include "tests/zm_common/zm_comma_locale_test_support.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

using zm_test::ptree;

// Both halves made by link() get this same text, so the two ends of a link never differ in their
// parameters.
const QString kParams = QStringLiteral("11;11;0;0;0;0=0");

// The row order is part of the tests. build() adds one new generator per row in this order and
// stores the ids in m_lFresh, and the save and open test then pairs m_lFresh[i] with kKinds[i]. A
// new kind can be added as a row, but nothing may reorder the ids separately from the rows.
const struct Kind
{
    ZMElementType type;
    // Used twice over: as the value the settings must report, and as the text after
    // "generator_type=" in the saved file. Changing a string here therefore means changing the
    // file format.
    const char* generatorType;
} kKinds[] = {{ZMElementType::Generator, "Saw signal"},
              {ZMElementType::Generator0, "Triangle"},
              {ZMElementType::Generator1, "Sine"},
              {ZMElementType::Generator2, "Meander"},
              {ZMElementType::Generator3, "Random number"}};

// Every test starts and ends without the process-wide registries and services.
class GeneratorTest : public zm_test::CoreTest
{
protected:
    // The generator has no parent, so the returned pointer is its owner. If the factory answers
    // with an element of another class the cast gives null, which the ASSERT_NE on the pointer in
    // the tests catches.
    static std::unique_ptr<ZMCoreGeneratorElement> make(ZMElementType type)
    {
        return std::unique_ptr<ZMCoreGeneratorElement>(dynamic_cast<ZMCoreGeneratorElement*>(
            ZMTreeNodeElementsFactory::GetNewTreeNodeElement(nullptr, type, -1, QString())));
    }
    // One half at each end, directions seen from each end, as the link dialogs do.
    static void link(ZMCoreGeneratorElement& generator, IZMCoreElementLinksInterface& farEnd,
                     long farId)
    {
        // The generator's half is tdOUT although the generator's own GetDirection() reports tdIN.
        // A link half carries its own direction, and IsLinks_OUT() follows the half, not the
        // element.
        EXPECT_TRUE(generator.AddLink(farId, ZMLinkType::property, tdOUT, dtLREAL, false,
                                      QStringLiteral("Value"), kParams, false));
        EXPECT_TRUE(farEnd.AddLink(generator.GetID(), ZMLinkType::property, tdIN, dtLREAL, false,
                                   QStringLiteral("Value"), kParams, false));
    }
};

// Covers what a generator has before anyone edits it. The waveform text is the one setting that
// differs between the kinds; amplitude, period and library are compared with the same constants
// for each row.
TEST_F(GeneratorTest, FactoryMakesEachKindWithItsWaveformAndTheOtherDefaults)
{
    for (const Kind& kind : kKinds) {
        std::unique_ptr<ZMCoreGeneratorElement> generator = make(kind.type);
        ASSERT_NE(generator, nullptr) << static_cast<int>(kind.type);
        const ZMGeneratorSettings& s = generator->GetSettings();
        EXPECT_EQ(s.GeneratorType(), QString::fromLatin1(kind.generatorType));
        EXPECT_EQ(s.Amplitude(), 10.0);
        EXPECT_EQ(s.PeriodMS(), 1000);
        EXPECT_EQ(s.Library(), QStringLiteral("zm_generators"));
        EXPECT_STREQ(generator->EditorKey(), "ZMGeneratorEditorWidget");
        // The generator must not implement this interface at all, so a search for users of a
        // filter or message log finds nothing to ask here.
        EXPECT_EQ(dynamic_cast<IZMFilterAndMessageLogElement*>(generator.get()), nullptr);
        EXPECT_EQ(generator->GetDirection(), tdIN);
        // A new generator has format 0, as the saved "format=0" in the project test also shows,
        // and format 0 gives dtUINT.
        EXPECT_EQ(generator->GetDimension(), dtUINT);
        EXPECT_FALSE(generator->IsLinks());
        // The element was made without a parent and was added to no tree, so being found by id
        // shows that making it is enough to register it.
        EXPECT_EQ(ZMCoreIDContainer::instance()->Get(generator->GetID()), generator.get());
    }
}

TEST_F(GeneratorTest, DimensionFollowsTheFormatAndTheDirectionStaysInput)
{
    const struct
    {
        // Formats 0 and 1 select the two integer dimensions. Everything else tried gives dtLREAL:
        // the regular value 2 and also 7 and -1, which stand for numbers outside the range, so a
        // bad format still leaves a usable dimension.
        int format;
        CZMDataDimension dimension;
    } cases[] = {{0, dtUINT}, {1, dtUDINT}, {2, dtLREAL}, {7, dtLREAL}, {-1, dtLREAL}};
    std::unique_ptr<ZMCoreGeneratorElement> generator = make(ZMElementType::Generator2);
    ASSERT_NE(generator, nullptr);
    for (const auto& c : cases) {
        generator->GetSettings().setFormat(c.format);
        EXPECT_EQ(generator->GetDimension(), c.dimension) << c.format;
    }
    // The settings accept another direction, and it goes through Save and Load into a second
    // generator of the same kind. GetDirection() must still answer tdIN there, so the element's
    // answer does not come from the stored setting.
    generator->GetSettings().setDirection(2);
    ptree node;
    generator->Save(node, std::string());
    std::unique_ptr<ZMCoreGeneratorElement> reloaded = make(ZMElementType::Generator2);
    reloaded->Load(node, std::string());
    EXPECT_EQ(reloaded->GetDirection(), tdIN);
}

TEST_F(GeneratorTest, DeletingALinkedGeneratorDropsTheVariablesHalf)
{
    // The variable's id, 500, must be the one passed to link(), because the generator's half
    // refers to its far end by id. The variable also has to outlive the generator here, since its
    // links are read after the generator is gone.
    zm_test::LinkEnd variable(nullptr, 500, QStringLiteral("level"));
    std::unique_ptr<ZMCoreGeneratorElement> generator = make(ZMElementType::Generator1);
    ASSERT_NE(generator, nullptr);
    link(*generator, variable, 500);
    EXPECT_TRUE(generator->IsLinks_OUT());
    EXPECT_TRUE(variable.IsLinks());
    EXPECT_FALSE(generator->GetToolTip(false, 0).isEmpty());
    // Destroying the generator is the whole action under test. No RemoveLink call is made by hand,
    // so the variable's half can disappear only through the generator's destruction.
    generator.reset();
    EXPECT_FALSE(variable.IsLinks());
}

// --- A real project

class GeneratorProjectTest : public GeneratorTest, public ::testing::WithParamInterface<bool>
{
protected:
    // objects / ARM / Variables / level;
    // Sources/Destinations / Generators / Group / { one generator of each kind,
    //                                               Group / { configured sine, edited sine } }
    void build(ZMCore& core)
    {
        // The id counter is put to 1 before the first element is added, so the runs with and
        // without the comma locale begin from the same state.
        ZMIDCountContainer::instance()->SetCurrentID(1);
        ZMCoreBaseElement* objects = zm_test::addTopLevel(core, ZMElementType::Objects);
        ZMCoreBaseElement* arm = zm_test::addNew(objects, ZMElementType::ARM);
        ZMCoreBaseElement* channels = zm_test::addNew(arm, ZMElementType::Channels);
        auto* level = zm_test::addNew<ZMCoreVariableElement>(channels, ZMElementType::Channel);

        ZMCoreBaseElement* sources =
            zm_test::addTopLevel(core, ZMElementType::Sources_Destinations);
        ZMCoreBaseElement* folder = zm_test::addNew(sources, ZMElementType::Generator_Source);
        ZMCoreBaseElement* group = zm_test::addNew(folder, ZMElementType::Group_Generators);
        for (const Kind& kind : kKinds)
            m_lFresh.push_back(zm_test::addNew(group, kind.type)->GetID());
        ZMCoreBaseElement* nested = zm_test::addNew(group, ZMElementType::Group_Generators);
        auto* configured =
            zm_test::addNew<ZMCoreGeneratorElement>(nested, ZMElementType::Generator1);
        auto* edited = zm_test::addNew<ZMCoreGeneratorElement>(nested, ZMElementType::Generator1);
        // ASSERT_TRUE returns from the function it stands in, which is why build() returns void.
        // The pointers are checked together before the settings are touched.
        ASSERT_TRUE(level && configured && edited);

        ZMGeneratorSettings& s = configured->GetSettings();
        configured->SetComment(QStringLiteral("Пила"));
        // 0.1 has no exact binary form, so it shows whether the file keeps enough digits: it is
        // written as 0.10000000000000001 and must read back as the same double. It also has a
        // decimal point that a comma locale could turn into a comma.
        s.setAmplitude(0.1);
        // The frequency is kept as a whole period in milliseconds: 1000 / 3 is 333.33, which
        // becomes 333. The file and the reopened project are both checked for 333, so the fraction
        // is lost once, here, and not again on saving.
        s.SetFrequency(3.0f);
        s.SetPhase(90);
        s.setFormat(2);
        s.setHL(100.5);
        s.setDimension(QStringLiteral("кПа"));
        link(*configured, *level, level->GetID());
        // A waveform text that disagrees with the class, as in a hand-edited file.
        edited->GetSettings().SetGeneratorType(QStringLiteral("Meander"));

        m_lConfigured = configured->GetID();
        m_lEdited = edited->GetID();
        m_lNested = nested->GetID();
        m_lLevel = level->GetID();
        // Taken after link() so that the record is in it, and kept as a value because the element
        // it came from is destroyed before the comparison with the reopened project.
        m_lLinks = configured->GetLinks().GetLinkRecords();
    }

    // Each test instance has its own directory, so both locale runs can use the same file name
    // without meeting.
    QTemporaryDir m_Dir;
    // Ids are kept rather than pointers: the project that build() fills is destroyed before the
    // file is read, and the same elements are then looked up by id in the reopened project.
    std::vector<long> m_lFresh;
    long m_lConfigured = -1;
    long m_lEdited = -1;
    long m_lNested = -1;
    long m_lLevel = -1;
    QList<LinkRecord> m_lLinks;
};

TEST_P(GeneratorProjectTest, GeneratorsKeepTheirKindsAndKeysInOrderAcrossSaveAndOpen)
{
    // The optional lets the comma locale be switched on by the parameter and still last to the end
    // of the test body, so it covers the save, the reading of the file and the open alike.
    std::optional<zm_test::CommaLocale> german;
    if (GetParam())
        german.emplace();
    const QString file = m_Dir.filePath(QStringLiteral("generators.zm_scada_prj"));
    {
        // The inner scope destroys the first project before the file is examined, so nothing
        // checked below can come from elements still in memory.
        ZMCore core;
        build(core);
        ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, file, false))
            << core.GetLastSError().toStdString();
    }

    // The lists are compared whole, so a missing, extra or moved key fails. The order is comment
    // and description, then the common processing keys, then the generator's own keys. These
    // generators have no links, so no "link" entry follows.
    for (size_t i = 0; i < m_lFresh.size(); ++i) {
        const QStringList expected =
            QStringList{"comment=", "description="}
            << zm_test::kDefaultProcessingTexts
            << QStringList{"library=zm_generators",
                           QStringLiteral("generator_type=") +
                               QString::fromLatin1(kKinds[i].generatorType),
                           "amplitude=10",
                           "period_ms=1000",
                           "phase=0",
                           "format=0"};
        EXPECT_EQ(zm_test::storedElementChildren(file, m_lFresh[i]), expected)
            << kKinds[i].generatorType;
    }
    // The order is already settled by the new generators above, so here it is enough that the
    // edited values are present. fromUtf8 is needed because one of the texts is Cyrillic.
    const QStringList configured = zm_test::storedElementChildren(file, m_lConfigured);
    for (const char* expected : {"hl=100.5", "dimension=кПа", "amplitude=0.10000000000000001",
                                 "period_ms=333", "phase=90", "format=2"})
        EXPECT_TRUE(configured.contains(QString::fromUtf8(expected)))
            << expected << "\n"
            << configured.join(' ').toStdString();
    // Links are written after all the settings, so the link entry must be the last child.
    EXPECT_EQ(configured.last(), QStringLiteral("link"));

    // The registry is dropped before the second project opens, so the lookups below can find only
    // elements that ZMOpen has made. The registry pointer is fetched again after the open for the
    // same reason.
    ZMCoreIDContainer::releaseInstance();
    ZMCore core;
    ASSERT_TRUE(core.ZMOpen(file, false, nullptr)) << core.GetLastSError().toStdString();
    ZMCoreIDContainer* registry = ZMCoreIDContainer::instance();
    for (size_t i = 0; i < m_lFresh.size(); ++i) {
        auto* generator = dynamic_cast<ZMCoreGeneratorElement*>(registry->Get(m_lFresh[i]));
        ASSERT_NE(generator, nullptr);
        // The type and the waveform text are checked separately because they are stored
        // separately; the edited generator below shows that they may disagree.
        EXPECT_EQ(generator->GetType(), kKinds[i].type);
        EXPECT_EQ(generator->GetSettings().GeneratorType(),
                  QString::fromLatin1(kKinds[i].generatorType));
    }
    EXPECT_NE(dynamic_cast<ZMCoreGeneralGroupElement*>(registry->Get(m_lNested)), nullptr);
    // The file says Generator1 with the text "Meander". The cast to the sine class must succeed
    // while the text stays "Meander", so loading must not replace the text with the default of the
    // class.
    auto* edited = dynamic_cast<ZMCoreGeneratorElement_Sine*>(registry->Get(m_lEdited));
    ASSERT_NE(edited, nullptr) << "the class follows the stored kind";
    EXPECT_EQ(edited->GetSettings().GeneratorType(), QStringLiteral("Meander"))
        << "the waveform follows the stored text";

    auto* generator = dynamic_cast<ZMCoreGeneratorElement*>(registry->Get(m_lConfigured));
    ASSERT_NE(generator, nullptr);
    const ZMGeneratorSettings& s = generator->GetSettings();
    EXPECT_EQ(generator->GetComment(), QStringLiteral("Пила"));
    // An exact comparison of doubles is right here: 17 significant digits are enough to bring back
    // the same value.
    EXPECT_EQ(s.Amplitude(), 0.1);
    EXPECT_EQ(s.PeriodMS(), 333);
    EXPECT_EQ(s.Phase(), 90);
    EXPECT_EQ(s.GetHL(), 100.5);
    EXPECT_EQ(s.getDimension(), QStringLiteral("кПа"));
    EXPECT_EQ(generator->GetDimension(), dtLREAL);
    EXPECT_EQ(generator->GetDirection(), tdIN);
    EXPECT_EQ(s.GetLinks().GetLinkRecords(), m_lLinks);

    // Generators keep no filter or dictionary in use; the reopened links are live.
    EXPECT_FALSE(core.IsSushFilterInDrivers(-1));
    EXPECT_FALSE(core.IsSushMessageLogInDrivers(-1));
    auto* level = dynamic_cast<ZMCoreVariableElement*>(registry->Get(m_lLevel));
    ASSERT_NE(level, nullptr);
    // Checked before the removal, since otherwise the last check would also pass if the link had
    // not been loaded at all.
    EXPECT_TRUE(level->IsLinks());
    // The project tree holds the generator, so it is removed through its parent. After this call
    // neither generator nor the settings reference s may be used.
    generator->GetParent()->Remove(generator);
    EXPECT_FALSE(level->IsLinks());
}

// false leaves the locale as it is and true switches to the comma locale. The names replace the
// default index suffixes, so a failing run says which locale it had.
INSTANTIATE_TEST_SUITE_P(Locales, GeneratorProjectTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("CommaLocale")
                                               : std::string("CLocale");
                         });

} // namespace
