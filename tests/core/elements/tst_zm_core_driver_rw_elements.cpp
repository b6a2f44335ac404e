// Read/write drivers and tags as project elements: made by the element factory, a tag's data
// dimension by its format and its direction from its settings, the tag as a link end, its filter
// and dictionary references, its deletion, the property sheet, and both kept across a real save
// and open of the project, in the exact stored order, under a comma locale too.

#include "core/elements/zm_core_driver_rw_elements.h"

#include "core/base/izm_element_editor.h"
#include "core/base/izm_element_properties_widget.h"
#include "core/base/zm_core.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_variable_element.h"
#include "tests/core/link_fields/zm_link_test_elements.h"
#include "tests/core/settings/zm_processing_data_test_support.h"
#include "tests/core/zm_project_test_support.h"
#include "tests/zm_common/zm_comma_locale_test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <boost/property_tree/ptree.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

using zm_test::LinkEnd;
using zm_test::ptree;
using RemoveCall = LinkEnd::RemoveCall;

// The links made in these tests carry this text at both ends, so a comparison of records does not
// depend on differing parameters.
const QString kParams = QStringLiteral("11;11;0;0;0;0=0");

// Every test starts and ends without the process-wide registries and services.
class DriverRWTest : public zm_test::CoreTest
{
protected:
    // One half at each end, directions seen from each end, as the link dialogs do.
    static void link(IZMCoreElementLinksInterface& tag, long tagId,
                     IZMCoreElementLinksInterface& farEnd, long farId, const QString& subname,
                     CZMDirection direction)
    {
        // The tag's record names the far id and the far record names the tag's id. The subname is
        // the same on both sides, because it is part of what identifies a record when one is
        // looked up or removed.
        EXPECT_TRUE(tag.AddLink(farId, ZMLinkType::property, direction, dtLREAL, false, subname,
                                kParams, false));
        EXPECT_TRUE(farEnd.AddLink(tagId, ZMLinkType::property, MirrorDirection(direction), dtLREAL,
                                   false, subname, kParams, false));
    }
};

// --- Creation

TEST_F(DriverRWTest, FactoryMakesDriversAndTagsWithTheirDefaults)
{
    // The driver made next draws its id from this counter, which is why it is expected to have id
    // 10 below.
    ZMIDCountContainer::instance()->SetCurrentID(10);
    std::unique_ptr<ZMCoreBaseElement> driver(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
        nullptr, ZMElementType::Read_Write_Driver, -1, QString()));
    // This factory call takes a ready id, 40, where the call before draws one. The tag names the
    // driver as its parent and is declared after it, so it is destroyed first, while the parent
    // still exists.
    std::unique_ptr<ZMCoreBaseElement> tag(ZMTreeNodeElementsFactory::GetTreeNodeElement(
        driver.get(), ZMElementType::Read_Write_Driver_Tag, 40, QStringLiteral("T"), 2,
        QStringLiteral("p"), false));

    auto* rw = dynamic_cast<ZMCoreDriverRWElement*>(driver.get());
    ASSERT_NE(rw, nullptr);
    // The driver takes no links and has no filter or dictionary reference; both belong to its
    // tags.
    EXPECT_EQ(dynamic_cast<IZMCoreElementLinksInterface*>(driver.get()), nullptr);
    EXPECT_EQ(dynamic_cast<IZMFilterAndMessageLogElement*>(driver.get()), nullptr);
    EXPECT_STREQ(rw->EditorKey(), "ZMDriverRWEditorWidget");
    EXPECT_FALSE(rw->GetSettings().UseExternalData());
    // The library name is not a fixed value: it follows the external data flag. With the flag off
    // it is zm_rw, and after setUseExternalData(true) the same call gives zm_r5_clnt.
    EXPECT_EQ(rw->GetDriverSettings().Library(), QStringLiteral("zm_rw"));
    rw->GetSettings().setUseExternalData(true);
    EXPECT_EQ(rw->GetDriverSettings().Library(), QStringLiteral("zm_r5_clnt"));
    EXPECT_EQ(driver->GetID(), 10);

    auto* rwTag = dynamic_cast<ZMCoreDriverRWTagElement*>(tag.get());
    ASSERT_NE(rwTag, nullptr);
    EXPECT_NE(dynamic_cast<IZMCoreElementLinksInterface*>(tag.get()), nullptr);
    EXPECT_NE(dynamic_cast<IZMFilterAndMessageLogElement*>(tag.get()), nullptr);
    EXPECT_STREQ(rwTag->EditorKey(), "ZMDriverRWTagEditorWidget");
    EXPECT_EQ(rwTag->GetID(), 40);
    EXPECT_EQ(rwTag->GetSubtype(), 2);
    // Direction 0 and format 0 are the defaults, and they read as tdIN and dtUINT.
    EXPECT_EQ(rwTag->GetDirection(), tdIN);
    EXPECT_EQ(rwTag->GetDimension(), dtUINT);
    EXPECT_FALSE(rwTag->IsLinks());
    // Construction alone registers the element under its id; no further call is made here to do
    // so.
    EXPECT_EQ(ZMCoreIDContainer::instance()->Get(40), tag.get());
}

// --- Dimension, direction, references

TEST_F(DriverRWTest, DimensionFollowsTheFormatAndDirectionTheSettings)
{
    ZMCoreDriverRWTagElement tag(nullptr, ZMElementType::Read_Write_Driver_Tag, 5,
                                 QStringLiteral("T"));
    // The direction can be asked through the link interface and through the element base, so the
    // loop below checks both views of one object.
    IZMCoreElementLinksInterface& end = tag;
    ZMCoreBaseElement& element = tag;
    const struct
    {
        // Only 0 and 1 have special dimensions. Format 2 and the numbers outside the range, 7 and
        // -1, all give dtLREAL, so an unknown stored format still has a dimension.
        int format;
        CZMDataDimension dimension;
    } formats[] = {{0, dtUINT}, {1, dtUDINT}, {2, dtLREAL}, {7, dtLREAL}, {-1, dtLREAL}};
    for (const auto& f : formats) {
        tag.GetSettings().setFormat(f.format);
        EXPECT_EQ(end.GetDimension(), f.dimension) << f.format;
    }
    for (const CZMDirection direction : {tdIN, tdOUT, tdINOUT}) {
        // The change is made after the references were taken, so both answers must come from the
        // settings as they are now.
        tag.GetSettings().setDirection(direction);
        EXPECT_EQ(element.GetDirection(), direction);
        EXPECT_EQ(end.GetDirection(), direction);
    }
}

TEST_F(DriverRWTest, FilterAndDictionaryReferencesMatchTheirIdsOnly)
{
    ZMCoreDriverRWTagElement tag(nullptr, ZMElementType::Read_Write_Driver_Tag, 5,
                                 QStringLiteral("T"));
    IZMFilterAndMessageLogElement& user = tag;
    // A new tag has -1 in both references, so no real id matches it.
    EXPECT_FALSE(user.isSuchFilter(5));
    EXPECT_FALSE(user.isSuchMessageLog(5));
    // Two different ids are used so that a mix-up of the two fields would show: 5 must match only
    // as a filter and 6 only as a dictionary.
    tag.GetSettings().setFilterIndex(5);
    tag.GetSettings().setMessageLogIndex(6);
    EXPECT_TRUE(user.isSuchFilter(5));
    EXPECT_FALSE(user.isSuchFilter(6));
    EXPECT_TRUE(user.isSuchMessageLog(6));
    EXPECT_FALSE(user.isSuchMessageLog(5));
    // A 64-bit id whose low 32 bits are the reference is another element.
    EXPECT_FALSE(user.isSuchFilter(5 + (1L << 32)));
    // With -1 as the reference, 4294967295 is the telling case. It is 2^32 - 1, whose low 32 bits
    // read as an int are -1, so a comparison narrowed to int would wrongly match. The ids must be
    // compared at full width.
    tag.GetSettings().setFilterIndex(-1);
    EXPECT_FALSE(user.isSuchFilter(5));
    EXPECT_FALSE(user.isSuchFilter(4294967295L));
}

// --- The link end

TEST_F(DriverRWTest, LinkQueriesAndTooltipsFollowTheRecords)
{
    // The far end is declared before the tag and so outlives it. The tag's destructor reaches out
    // to the far ends of its links, which have to exist at that point.
    LinkEnd variable(nullptr, 20, QStringLiteral("V"));
    ZMCoreDriverRWTagElement tag(nullptr, ZMElementType::Read_Write_Driver_Tag, 5,
                                 QStringLiteral("T"));
    EXPECT_FALSE(tag.IsLinks());
    EXPECT_FALSE(tag.IsLinks_IN());
    EXPECT_FALSE(tag.IsLinks_OUT());
    // With no records there is nothing to show, and the tooltip is empty whichever direction is
    // asked for.
    EXPECT_TRUE(tag.GetToolTip(false, 0).isEmpty());
    EXPECT_TRUE(tag.GetToolTip(false, tdBOTH).isEmpty());

    link(tag, 5, variable, 20, QStringLiteral("Value"), tdIN);
    EXPECT_TRUE(tag.IsLinks_IN());
    EXPECT_FALSE(tag.IsLinks_OUT());
    // The element adds nothing to the text; it passes on what its link field builds.
    EXPECT_EQ(tag.GetToolTip(false, 0), tag.GetLinks().GetLinksToolTip(false, 0));
    EXPECT_FALSE(tag.GetToolTip(true, tdIN).isEmpty());

    // A record of direction 2 counts as neither IN nor OUT.
    ZMCoreDriverRWTagElement both(nullptr, ZMElementType::Read_Write_Driver_Tag, 6,
                                  QStringLiteral("B"));
    // Only this one half is added, without a partner at the variable, since the check concerns the
    // tag's own record. The link exists for IsLinks, yet neither of the two direction queries
    // counts it.
    both.AddLink(20, ZMLinkType::property, tdINOUT, dtLREAL, false, QStringLiteral("Value"),
                 kParams, false);
    EXPECT_TRUE(both.IsLinks());
    EXPECT_FALSE(both.IsLinks_IN());
    EXPECT_FALSE(both.IsLinks_OUT());
}

TEST_F(DriverRWTest, AddingAndRemovingHalves)
{
    ZMCoreDriverRWTagElement tag(nullptr, ZMElementType::Read_Write_Driver_Tag, 5,
                                 QStringLiteral("T"));
    IZMCoreElementLinksInterface& end = tag;
    ZMCoreBaseElement& element = tag;
    // The far id and the subname are what the cases vary, while the rest stays fixed, so
    // acceptance or refusal can only depend on those two and on what is already stored.
    const auto add = [&end](long far, const char* subname, bool always) {
        return end.AddLink(far, ZMLinkType::property, tdIN, dtLREAL, false,
                           QString::fromLatin1(subname), kParams, always);
    };
    // Each record is turned into a short text such as 5>20:Value, own id first and far id second.
    // A filled GUID adds +guid, so a record that unexpectedly got one would fail the comparison.
    // The texts keep the order in which the records are stored.
    const auto halves = [&tag] {
        QStringList list;
        for (const LinkRecord& r : tag.GetLinks().GetLinkRecords())
            list << QStringLiteral("%1>%2:%3%4")
                        .arg(r.self_id)
                        .arg(r.external_id)
                        .arg(r.subname, r.external_guid.isEmpty() ? QString() : "+guid");
        return list;
    };

    EXPECT_TRUE(add(20, "Value", false));
    // The pair of far id and subname must be unique. The same pair again is refused with false,
    // while another subname for 20 or the same subname for 30 is accepted.
    EXPECT_FALSE(add(20, "Value", false));
    EXPECT_TRUE(add(20, "Other", false));
    EXPECT_TRUE(add(30, "Value", false));
    EXPECT_EQ(halves(), (QStringList{"5>20:Value", "5>20:Other", "5>30:Value"}));

    // Removing by far id and subname takes out that one record, after which the same pair can be
    // added again.
    EXPECT_TRUE(end.RemoveLink(20, QStringLiteral("Other")));
    EXPECT_TRUE(add(20, "Other", false));
    // Here no subname is given, and both records naming 20 go at once. Only the one naming 30
    // stays.
    EXPECT_TRUE(element.RemoveLink(20, QString(), ZMLinkRemoveCmd::property));
    EXPECT_EQ(halves(), (QStringList{"5>30:Value"}));

    ZMLinkBase* field = &tag.GetLinks();
    // The lookups return the tag's single link field and not a separate object for each record, so
    // the pointer is compared.
    EXPECT_EQ(element.GetLink(field->GetLinkGUID()), field);
    EXPECT_EQ(element.GetLink(QStringLiteral("{00000000-0000-0000-0000-000000000000}")), nullptr);
    EXPECT_EQ(element.GetLink(5, 30, QStringLiteral("Value")), field);
    // The same two ids in the other order find nothing: the first must be the tag's own id, the
    // second the far one.
    EXPECT_EQ(element.GetLink(30, 5, QStringLiteral("Value")), nullptr);

    EXPECT_TRUE(add(20, "Other", false));
    // With a name, ClearLinks drops the records of that subname and leaves the others. Without
    // one, as in the last step, it drops all that remain.
    end.ClearLinks(QStringLiteral("Other"));
    EXPECT_EQ(halves(), (QStringList{"5>30:Value"}));
    element.ClearLinks();
    EXPECT_FALSE(tag.IsLinks());
}

TEST_F(DriverRWTest, DeletingALinkedTagClearsTheFarHalvesAndEmptiesTheSheet)
{
    // The fake sheet only has to count resets. It is registered for the length of this test, and
    // the pointer is taken back at the end because the sheet is a local object.
    zm_test::FakeSheet sheet;
    ZMCoreIDEServices::instance()->SetPropertiesWidget(&sheet);
    ZMCoreVariableElement variable(nullptr, ZMElementType::Channel, 20, QStringLiteral("V"));
    // This far end notes the remove calls it gets, so the exact arguments can be checked. The
    // variable above is a real element and shows the effect on its records.
    LinkEnd screen(nullptr, 21, QStringLiteral("S"), ZMElementType::Screen);
    auto tag = std::make_unique<ZMCoreDriverRWTagElement>(
        nullptr, ZMElementType::Read_Write_Driver_Tag, 5, QStringLiteral("T"));
    link(*tag, 5, variable, 20, QStringLiteral("Value"), tdIN);
    link(*tag, 5, screen, 21, QStringLiteral("Text"), tdOUT);
    // This extra half names 99, not the tag, but has the same subname as the link to the tag. It
    // must survive, which shows that the far records are picked by id and not by subname alone.
    variable.AddLink(99, ZMLinkType::property, tdIN, dtLREAL, false, QStringLiteral("Value"),
                     kParams, false);

    // Nothing is unlinked beforehand; the destructor itself has to clear the far halves, empty the
    // sheet and leave the id container.
    tag.reset();
    ASSERT_EQ(variable.GetLinks().GetLinkRecords().size(), 1);
    EXPECT_EQ(variable.GetLinks().GetLinkRecords().at(0).external_id, 99);
    // The screen is told the id of the dying tag and the subname of their link, so it is asked to
    // drop that one link only.
    EXPECT_EQ(screen.m_lRemoveCalls,
              (QList<RemoveCall>{{5, QStringLiteral("Text"), ZMLinkRemoveCmd::any}}));
    // The tag had two links, but the sheet is reset once: the count goes by the deleted element
    // and not by its links.
    EXPECT_EQ(sheet.m_iResets, 1);
    EXPECT_FALSE(ZMCoreIDContainer::instance()->Contains(5));
    ZMCoreIDEServices::instance()->SetPropertiesWidget(nullptr);
}

// --- The property sheet

TEST_F(DriverRWTest, SheetShowsTheBaseRowsAndEditsRefreshAnOpenEditor)
{
    // One fake editor serves both keys, so its counters run on from the driver to the tag. It is
    // declared before the two elements and outlives them.
    zm_test::FakeEditor editor;
    for (const char* key : {kDriverRWEditor, kDriverRWTagEditor})
        ZMCoreIDEServices::instance()->RegisterEditor(
            QString::fromLatin1(key),
            [&editor](ZMCoreBaseElement*, QWidget*) -> IZMElementEditor* { return &editor; });
    ZMCoreDriverRWElement driver(nullptr, ZMElementType::Read_Write_Driver, 4, QStringLiteral("D"));
    ZMCoreDriverRWTagElement tag(nullptr, ZMElementType::Read_Write_Driver_Tag, 5,
                                 QStringLiteral("T"));
    int expectedUpdates = 0;
    // The casts give both pointers one common type, which the braced list needs for its elements.
    for (ZMCoreBaseElement* element :
         {static_cast<ZMCoreBaseElement*>(&driver), static_cast<ZMCoreBaseElement*>(&tag)}) {
        const ptree sheet = element->GetProperties({});
        // The qualified call skips virtual dispatch and gives the rows of the base class. Equal
        // bodies mean that drivers and tags add no rows of their own to the sheet.
        EXPECT_EQ(zm_test::body(sheet),
                  zm_test::body(element->ZMCoreBaseElement::GetProperties({})));
        // The editor has to be opened first, because the refresh counted below goes to an open
        // editor.
        ASSERT_NE(element->GetEditor(nullptr, nullptr), nullptr);
        // The edited tree is the sheet just read with the comment row changed, which is the form
        // in which UpdateProperties takes an edit.
        ptree edited = zm_test::editedRow(sheet, "comment", "Насос");
        element->UpdateProperties(edited, QVariant());
        EXPECT_EQ(element->GetComment(), QStringLiteral("Насос"));
        // Each edit gives exactly one update, so the count is 1 after the driver and 2 after the
        // tag. No repaint may come with it.
        EXPECT_EQ(editor.m_iUpdates, ++expectedUpdates);
        EXPECT_EQ(editor.m_iRepaints, 0);
    }
}

// --- The project file

class DriverRWProjectTest : public DriverRWTest, public ::testing::WithParamInterface<bool>
{
protected:
    // The result is typed so that build can use the tag's settings directly. The pointers of all
    // three tags are asserted there before their first use.
    static ZMCoreDriverRWTagElement* addTag(ZMCoreBaseElement* group)
    {
        return zm_test::addNew<ZMCoreDriverRWTagElement>(group,
                                                         ZMElementType::Read_Write_Driver_Tag);
    }

    // objects / ARM / Variables / level;
    // Sources/Destinations / { Filters / filter, Custom Drivers / { fresh driver,
    //                          driver / Group / { fresh tag, configured tag, stale tag } } }
    void build(ZMCore& core)
    {
        // All ids below come from this counter, one for each element made, and the id fields
        // record those the test needs later.
        ZMIDCountContainer::instance()->SetCurrentID(1);
        ZMCoreBaseElement* objects = zm_test::addTopLevel(core, ZMElementType::Objects);
        ZMCoreBaseElement* arm = zm_test::addNew(objects, ZMElementType::ARM);
        ZMCoreBaseElement* channels = zm_test::addNew(arm, ZMElementType::Channels);
        auto* level = zm_test::addNew<ZMCoreVariableElement>(channels, ZMElementType::Channel);

        ZMCoreBaseElement* sources =
            zm_test::addTopLevel(core, ZMElementType::Sources_Destinations);
        ZMCoreBaseElement* filters = zm_test::addNew(sources, ZMElementType::Filters);
        ZMCoreBaseElement* filter = zm_test::addNew(filters, ZMElementType::Filter);
        // The filter gets its value and usage through Load. These are the values the configured
        // tag must carry once the project is saved.
        filter->Load(
            zm_test::fromXml("<n><property name=\"filter_value\" value=\"11;11;1;2;0;0=0\"/>"
                             "<property name=\"filter_usage\" value=\"1\"/></n>")
                .get_child("n"),
            std::string());
        ZMCoreBaseElement* custom = zm_test::addNew(sources, ZMElementType::Custom_Drivers);
        // This driver keeps its defaults for the check of the stored key list, so only its id is
        // needed.
        m_lFreshDriver = zm_test::addNew(custom, ZMElementType::Read_Write_Driver)->GetID();
        auto* driver =
            zm_test::addNew<ZMCoreDriverRWElement>(custom, ZMElementType::Read_Write_Driver);
        // Tags are placed in a group below the driver and not directly under it.
        ZMCoreBaseElement* group = zm_test::addNew(driver, ZMElementType::Group_Read_Write_Driver);
        ZMCoreDriverRWTagElement* fresh = addTag(group);
        ZMCoreDriverRWTagElement* configured = addTag(group);
        ZMCoreDriverRWTagElement* stale = addTag(group);
        ASSERT_TRUE(level && driver && fresh && configured && stale);

        // The flag matters beyond its own key, since the reopened driver must also report the
        // library that goes with it.
        driver->GetSettings().setUseExternalData(true);
        driver->GetSettings().setBindingIP(QStringLiteral("10.1.1.2"));
        driver->GetSettings().setClientIP(QStringLiteral("10.1.1.9"));
        driver->GetSettings().setClientPort(9091);

        ZMDriverRWTagSettings& s = configured->GetSettings();
        configured->SetComment(QStringLiteral("Давление"));
        s.setHL(100.0);
        // Like -0.3 and 1e-5 below, 0.1 has no exact binary form, so a save with too few digits
        // would change it. These values also contain a decimal separator or an exponent, which is
        // where a locale could interfere.
        s.setHA(0.1);
        s.setLL(-0.3);
        s.setDeadZone(1e-5);
        s.setProcessingUsed(true);
        s.setDimension(QStringLiteral("кПа"));
        // W0 and W3 get different values, one of them negative, so that swapped keys or a lost
        // sign would show after opening.
        s.setW0(1);
        s.setW3(-4);
        // Direction 1 is tdOUT and format 2 gives dtLREAL, and that is what the element itself
        // must report after opening.
        s.setDirection(1);
        s.setFormat(2);
        s.setExecute(1);
        s.setWorkAtStart(true);
        s.setDefaultValue(QStringLiteral("2.5"));
        // Only the reference is set. The parameters and usage of the filter are not, so finding
        // them in the file proves that the save copied them from the filter.
        s.setFilterIndex(static_cast<int>(filter->GetID()));
        s.setMessageLogIndex(77);
        link(*configured, configured->GetID(), *level, level->GetID(), QStringLiteral("Value"),
             tdOUT);
        // A filter that was deleted since: its id names nothing any more.
        stale->GetSettings().setFilterIndex(9999);
        // The tag is given an old copy of filter data next to a reference to id 9999, which no
        // element here has. The save is expected to clear the copy but to keep the reference.
        stale->GetSettings().setFilterParams(QStringLiteral("old"));
        stale->GetSettings().setFilterUsage(1);

        m_lFilter = filter->GetID();
        m_lDriver = driver->GetID();
        m_lFresh = fresh->GetID();
        m_lConfigured = configured->GetID();
        m_lStale = stale->GetID();
        m_lLevel = level->GetID();
        // The records are held by value, so they outlive the first core and can be compared with
        // the ones read back.
        m_lLinks = configured->GetLinks().GetLinkRecords();
    }

    QTemporaryDir m_Dir;
    long m_lFilter = -1;
    long m_lFreshDriver = -1;
    long m_lDriver = -1;
    long m_lFresh = -1;
    long m_lConfigured = -1;
    long m_lStale = -1;
    long m_lLevel = -1;
    QList<LinkRecord> m_lLinks;
};

TEST_P(DriverRWProjectTest, DriversAndTagsKeepTheirKeysInOrderAcrossSaveAndOpen)
{
    // The locale is switched only for the second parameter. The object is declared before both
    // cores, so the comma stays in force through the save as well as the open.
    std::optional<zm_test::CommaLocale> german;
    if (GetParam())
        german.emplace();
    const QString file = m_Dir.filePath(QStringLiteral("drivers.zm_scada_prj"));
    {
        // The first core ends with this block, so the later checks see only what was written to
        // the file.
        ZMCore core;
        build(core);
        ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, file, false))
            << core.GetLastSError().toStdString();
    }

    // A new driver and a new tag: the element's properties, then the settings with defaults.
    EXPECT_EQ(zm_test::storedElementChildren(file, m_lFreshDriver),
              QStringList({"comment=", "description="}) + zm_test::kDefaultExternalData);
    // The order of this list is part of the check: common properties, processing values, then the
    // tag's own keys. A tag without links stores no link entry, so the list ends with
    // filter_usage.
    const QStringList freshTag = QStringList{"comment=", "description="}
                                 << zm_test::kDefaultProcessingTexts
                                 << QStringList{"w0=0",
                                                "w1=0",
                                                "w2=0",
                                                "w3=0",
                                                "direction=0",
                                                "format=0",
                                                "execute=0",
                                                "work_at_start=false",
                                                "default_value=0",
                                                "filter_index=-1",
                                                "message_log_index=-1",
                                                "filter_params=",
                                                "filter_usage=0"};
    EXPECT_EQ(zm_test::storedElementChildren(file, m_lFresh), freshTag);
    const QStringList configured = zm_test::storedElementChildren(file, m_lConfigured);
    // Values without an exact binary form appear with 17 significant digits, while 100 stays
    // short. The decimal point must be there even under the comma locale. The texts go through
    // fromUtf8 because the unit is not ASCII.
    for (const char* expected : {"hl=100", "ha=0.10000000000000001", "ll=-0.29999999999999999",
                                 "deadzone=1.0000000000000001e-05", "dimension=кПа",
                                 "filter_params=11;11;1;2;0;0=0", "filter_usage=1"})
        EXPECT_TRUE(configured.contains(QString::fromUtf8(expected)))
            << expected << "\n"
            << configured.join(' ').toStdString();
    // The link entry comes after all the settings keys.
    EXPECT_EQ(configured.last(), QStringLiteral("link"));
    // The stale filter id is kept; the copy is cleared.
    const QStringList stale = zm_test::storedElementChildren(file, m_lStale);
    // Keeping 9999 while the parameters and usage are emptied means that the file shows the lost
    // reference but carries no outdated filter data.
    EXPECT_TRUE(stale.contains(QStringLiteral("filter_index=9999")));
    EXPECT_TRUE(stale.contains(QStringLiteral("filter_params=")));
    EXPECT_TRUE(stale.contains(QStringLiteral("filter_usage=0")));

    // The container is process-wide and would otherwise carry over from the first project. It is
    // released before the second core is made, so that ids found from here on belong to the opened
    // file.
    ZMCoreIDContainer::releaseInstance();
    ZMCore core;
    ASSERT_TRUE(core.ZMOpen(file, false, nullptr)) << core.GetLastSError().toStdString();
    auto* driver =
        dynamic_cast<ZMCoreDriverRWElement*>(ZMCoreIDContainer::instance()->Get(m_lDriver));
    auto* tag =
        dynamic_cast<ZMCoreDriverRWTagElement*>(ZMCoreIDContainer::instance()->Get(m_lConfigured));
    // Both lookups must succeed before the settings are read; an id that is missing or belongs to
    // another class gives null here.
    ASSERT_TRUE(driver && tag);
    EXPECT_TRUE(driver->GetSettings().UseExternalData());
    EXPECT_EQ(driver->GetSettings().BindingIP(), QStringLiteral("10.1.1.2"));
    EXPECT_EQ(driver->GetSettings().ClientIP(), QStringLiteral("10.1.1.9"));
    EXPECT_EQ(driver->GetSettings().ClientPort(), 9091u);
    EXPECT_EQ(driver->GetDriverSettings().Library(), QStringLiteral("zm_r5_clnt"));

    const ZMDriverRWTagSettings& s = tag->GetSettings();
    EXPECT_EQ(tag->GetComment(), QStringLiteral("Давление"));
    // Exact equality is right for these doubles: 17 significant digits identify a double, so the
    // value read back must be the same to the last bit.
    EXPECT_EQ(s.GetHL(), 100.0);
    EXPECT_EQ(s.GetHA(), 0.1);
    EXPECT_EQ(s.GetLL(), -0.3);
    EXPECT_EQ(s.GetDeadZone(), 1e-5);
    EXPECT_TRUE(s.IsProcessingUsed());
    EXPECT_EQ(s.getDimension(), QStringLiteral("кПа"));
    EXPECT_EQ(s.W0(), 1);
    EXPECT_EQ(s.W3(), -4);
    // Direction and dimension are asked of the element and not of the settings, so the step from
    // stored numbers 1 and 2 to tdOUT and dtLREAL is covered too.
    EXPECT_EQ(tag->GetDirection(), tdOUT);
    EXPECT_EQ(tag->GetDimension(), dtLREAL);
    EXPECT_EQ(s.Execute(), 1);
    EXPECT_TRUE(s.WorkAtStart());
    EXPECT_EQ(s.DefaultValue(), QStringLiteral("2.5"));
    EXPECT_EQ(s.FilterParams(), QStringLiteral("11;11;1;2;0;0=0"));
    EXPECT_EQ(s.FilterUsage(), 1);
    EXPECT_EQ(s.MessageLogIndex(), 77);
    // Whole records are compared, not just their number, so every part that takes part in the
    // comparison has to come back from the file.
    EXPECT_EQ(s.GetLinks().GetLinkRecords(), m_lLinks);

    // The reopened references protect the filter and the dictionary id; the links are live.
    EXPECT_TRUE(core.IsSushFilterInDrivers(m_lFilter));
    // The id 77 is in use by the configured tag, while its neighbour 78 is used by none and must
    // not be reported.
    EXPECT_TRUE(core.IsSushMessageLogInDrivers(77));
    EXPECT_FALSE(core.IsSushMessageLogInDrivers(78));
    auto* level =
        dynamic_cast<ZMCoreVariableElement*>(ZMCoreIDContainer::instance()->Get(m_lLevel));
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->IsLinks());
    // The parent is fetched first because the removal is done by the group. The level variable had
    // its only link with this tag, so afterwards it must have none.
    ZMCoreBaseElement* group = tag->GetParent();
    group->Remove(tag);
    EXPECT_FALSE(level->IsLinks());
}

// The whole round trip runs twice, with false as CLocale and true as CommaLocale, and both runs
// expect the same stored text.
INSTANTIATE_TEST_SUITE_P(Locales, DriverRWProjectTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "CommaLocale" : "CLocale";
                         });

} // namespace
