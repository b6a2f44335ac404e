// The data-source families' rows against the project model: every row is complete, its kinds
// are the element-type table's with the stored names the row gives, the factory makes each kind
// of the class the row expects, every row's tag answers as a tag and no other kind does, and
// every kind the model treats as a driver, tag or status variable belongs to a row. Built against
// both flavours: the development environment's classes carry the editor keys, the runtime's are
// the drivers with their plug-in families.

#include "core/base/zm_driver_family.h"

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/izm_driver_tag_element.h"
#include "core/base/zm_core_editable_element.h"
#include "core/base/zm_core_group_element.h"
#include "core/base/zm_core_property_tree.h"
#include "core/base/zm_core_runtime_project_writer.h"
#include "core/elements/zm_core_general_group_element.h"
#include "core/settings/zm_processing_data_settings.h"
#include "core/settings/zm_project_settings.h"
#include "tests/core/zm_core_test_support.h"
#include "zm_common/plugins/zm_plugin_export.h"
#if defined(ZM_RTM)
#include "core/base/zm_core_datable_element.h"
#include "core/base/zm_core_driver_base_element.h"
#include "core/base/zm_core_library_element.h"
#endif

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace {

using namespace zm_test;
using T = ZMElementType;

std::string nameOf(const ZMDriverFamily& family)
{
    return family.name ? family.name : "(a family without a name)";
}

// The family's kinds with the role each plays in it.
std::vector<std::pair<const ZMDriverFamilyKind*, const char*>> rolesOf(const ZMDriverFamily& f)
{
    std::vector<std::pair<const ZMDriverFamilyKind*, const char*>> kinds;
    if (f.driver)
        kinds.emplace_back(f.driver, "driver");
    if (f.group)
        kinds.emplace_back(f.group, "group");
    for (const ZMDriverFamilyKind* tag : f.tags)
        kinds.emplace_back(tag, "tag");
    for (const ZMDriverFamilyKind* status : f.status)
        kinds.emplace_back(status, "status variable");
    return kinds;
}

std::unique_ptr<ZMCoreBaseElement> make(T type, long id = 1)
{
    return std::unique_ptr<ZMCoreBaseElement>(ZMTreeNodeElementsFactory::GetTreeNodeElement(
        nullptr, type, id, QStringLiteral("x"), -1, QString(), false));
}

bool isTagOf(const ZMDriverFamily* family, T type)
{
    return family &&
           std::any_of(family->tags.begin(), family->tags.end(),
                       [type](const ZMDriverFamilyKind* kind) { return kind->type == type; });
}

// The element's stored properties without its id, and whether it stored link records.
std::pair<Properties, bool> storedSettings(ZMCoreBaseElement& element)
{
    ptree node;
    element.Save(node, std::string());
    Properties list = properties(node);
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const auto& property) { return property.first == "id"; }),
               list.end());
    return {list, node.count(ZMLinkBase::kNodeKey) > 0};
}

class DriverFamilyTest : public CoreTest
{
protected:
    // Some kinds' elements hold pictures (the resources' libraries).
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "tst_zm_driver_family";
        static char* argv[] = {name, nullptr};
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (!QCoreApplication::instance())
            s_pApplication = std::make_unique<QGuiApplication>(argc, argv);
    }
    static void TearDownTestSuite() { s_pApplication.reset(); }

    static std::unique_ptr<QGuiApplication> s_pApplication;
};

std::unique_ptr<QGuiApplication> DriverFamilyTest::s_pApplication;

TEST_F(DriverFamilyTest, EveryRowIsCompleteAndItsKindsAreNamedOnce)
{
    ASSERT_FALSE(GetDriverFamilies().empty());
    std::set<std::string> names;
    for (const ZMDriverFamily& family : GetDriverFamilies()) {
        SCOPED_TRACE(nameOf(family));
        EXPECT_TRUE(family.name && *family.name);
        EXPECT_TRUE(names.insert(nameOf(family)).second) << "two rows of one name";
        EXPECT_NE(family.category, T::Undefined);
        EXPECT_EQ(FindDriverFamilyKind(family.category), nullptr)
            << "the category is a folder of no family's kinds";
        EXPECT_FALSE(family.tags.empty()) << "a family without tags has nothing to read";
        EXPECT_TRUE(family.driver || family.group) << "nothing to offer in the category's menu";
        EXPECT_TRUE(family.driver || family.status.empty()) << "status variables of no driver";
        EXPECT_TRUE(family.group || !family.nestedGroups);
        ASSERT_NE(family.plugin, nullptr);
        EXPECT_TRUE(family.plugin->name && *family.plugin->name);
        EXPECT_TRUE(family.driver || !family.externalData) << "external data of no driver";
        // A tag is archived or not whichever of the families sharing it the export looks at.
        for (const ZMDriverFamilyKind* tag : family.tags)
            EXPECT_EQ(IsArchivedDriverTag(tag->type), family.archived) << tag->typeName;
        for (const auto& [kind, role] : rolesOf(family)) {
            SCOPED_TRACE(std::string(role) + " " + std::to_string(static_cast<int>(kind->type)));
            EXPECT_TRUE(kind->typeName && *kind->typeName);
            EXPECT_TRUE(kind->displayName && *kind->displayName);
            ASSERT_NE(kind->entries, nullptr);
            EXPECT_EQ(std::strspn(kind->entries, "ERTD"), std::strlen(kind->entries));
            // A kind two families share is one object, so its facts are written once.
            EXPECT_EQ(FindDriverFamilyKind(kind->type), kind);
            EXPECT_NE(kind->type, T::Undefined);
        }
        // What the menus offer needs a caption: the driver, the tags, and the group where the
        // driver does not stand above it.
        if (family.driver)
            EXPECT_NE(family.driver->caption, nullptr);
        else
            EXPECT_NE(family.group->caption, nullptr);
        for (const ZMDriverFamilyKind* tag : family.tags)
            EXPECT_NE(tag->caption, nullptr);
        // A driver has a page and a picture of its own; a tag a page.
        if (family.driver) {
            EXPECT_NE(family.driver->editor, nullptr);
            EXPECT_NE(family.driver->picture, nullptr);
        }
        for (const ZMDriverFamilyKind* tag : family.tags)
            EXPECT_NE(tag->editor, nullptr);
    }
    // The lists derived for the other consumers hold each kind once.
    const auto& kinds = GetDriverFamilyKinds();
    EXPECT_TRUE(std::is_sorted(kinds.begin(), kinds.end(), [](const auto* a, const auto* b) {
        return static_cast<int>(a->type) < static_cast<int>(b->type);
    }));
    EXPECT_EQ(std::adjacent_find(kinds.begin(), kinds.end(),
                                 [](const auto* a, const auto* b) { return a->type == b->type; }),
              kinds.end());
}

// The element-type table takes the rows' facts: a family's kind outside the numbers, on the
// number of another kind or with a name another kind stores would show here.
TEST_F(DriverFamilyTest, TheElementTypeTableStoresAndNamesTheKindsAsTheRowsSay)
{
    for (const ZMDriverFamilyKind* kind : GetDriverFamilyKinds()) {
        const int number = static_cast<int>(kind->type);
        SCOPED_TRACE(number);
        EXPECT_GE(number, kFirstElementType);
        EXPECT_LE(number, kLastElementType);
        EXPECT_EQ(GetElementTypeName(kind->type), kind->typeName);
        EXPECT_EQ(GetElementTypeByName(kind->typeName), kind->type);
        EXPECT_EQ(GetElementDisplayName(kind->type),
                  QCoreApplication::translate("QObject", kind->displayName));
    }
    std::set<std::string> stored;
    for (int number = kFirstElementType; number <= kLastElementType; ++number) {
        const std::string name = GetElementTypeName(static_cast<T>(number));
        EXPECT_FALSE(name.empty()) << number;
        EXPECT_TRUE(stored.insert(name).second) << name;
    }
}

TEST_F(DriverFamilyTest, TheFactoryMakesEachKindOfTheClassItsRowExpects)
{
    const std::vector<T> general = GetGeneralDriverGroupKinds();
    for (const ZMDriverFamilyKind* kind : GetDriverFamilyKinds()) {
        SCOPED_TRACE(kind->typeName);
        const auto element = make(kind->type);
        ASSERT_TRUE(element);
        EXPECT_EQ(element->GetType(), kind->type);
        const bool isGeneral = IsGeneralDriverGroup(*kind);
        EXPECT_EQ(std::count(general.begin(), general.end(), kind->type), isGeneral ? 1 : 0);
        EXPECT_EQ(dynamic_cast<ZMCoreGeneralGroupElement*>(element.get()) != nullptr, isGeneral);
        if (!kind->editor) {
            // A kind without a page is a plain folder of its kind.
            EXPECT_EQ(typeid(*element), typeid(ZMCoreGroupElement));
            continue;
        }
        EXPECT_TRUE(ZMTreeNodeElementsFactory::HasCreator(kind->type));
#if !defined(ZM_RTM)
        // The page the row names is the one the element asks for.
        const auto* editable = dynamic_cast<const ZMCoreEditableElementBase*>(element.get());
        ASSERT_NE(editable, nullptr);
        EXPECT_STREQ(editable->EditorKey(), kind->editor);
#endif
    }
}

// What the development environment does with any tag (check its limits, fill a copy made from it
// as a template) the tag's class answers: every row's tag kind does, no other kind, so a family
// whose tag class does not answer is caught here rather than by a tag the export and Create by
// Template pass over.
TEST_F(DriverFamilyTest, EveryTagOfARowAnswersAsATagAndNoOtherKindDoes)
{
    for (int number = kFirstElementType; number <= kLastElementType; ++number) {
        const T type = static_cast<T>(number);
        SCOPED_TRACE(GetElementTypeName(type));
        const auto templ = make(type);
        auto* tag = dynamic_cast<IZMDriverTagElement*>(templ.get());
        if (!isTagOf(FindDriverFamily(type), type)) {
            EXPECT_EQ(tag, nullptr) << "a kind that is no row's tag answers as a tag";
            continue;
        }
        ASSERT_NE(tag, nullptr) << "a row's tag whose class does not answer as a tag";

        // A template with settings off their defaults and a link.
        ptree node;
        templ->Save(node, std::string());
        for (const auto& [key, value] : {std::pair<const char*, const char*>{"hl", "12.5"},
                                         {"processing_used", "1"},
                                         {"to_archive", "1"},
                                         {"dimension", "bar"},
                                         {"format", "3"}})
            zm_ptree::AppendProperty(node, key, value);
        templ->Load(node, std::string());
        auto* templLinks = dynamic_cast<IZMCoreElementLinksInterface*>(templ.get());
        ASSERT_NE(templLinks, nullptr);
        ASSERT_TRUE(templLinks->AddLink(9, ZMLinkType::element_link, tdOUT, dtREAL, false,
                                        QStringLiteral("x"), QString(), false));
        EXPECT_EQ(tag->ProcessingSettings().GetHL(), 12.5);
        EXPECT_TRUE(tag->ProcessingSettings().ToArchive());

        const auto copy = make(type, 2);
        auto* copyTag = dynamic_cast<IZMDriverTagElement*>(copy.get());
        auto* copyLinks = dynamic_cast<IZMCoreElementLinksInterface*>(copy.get());
        ASSERT_TRUE(copyTag && copyLinks);
        const QString ownGuid = copyLinks->GetLinks().GetLinkGUID();
        ASSERT_TRUE(copyTag->TakeSettingsOf(*templ));
        const auto [templSettings, templLinked] = storedSettings(*templ);
        const auto [copySettings, copyLinked] = storedSettings(*copy);
        EXPECT_EQ(copySettings, templSettings);
        EXPECT_TRUE(templLinked);
        EXPECT_FALSE(copyLinked) << "the copy took the template's links";
        EXPECT_TRUE(templLinks->IsLinks()) << "the template lost its links";
        EXPECT_EQ(copyLinks->GetLinks().GetLinkGUID(), ownGuid);
        EXPECT_EQ(copyTag->ProcessingSettings().GetHL(), 12.5);

        // An element of another class is no template: nothing changes.
        const auto other =
            make(type == T::Modbus_Register ? T::Read_Write_Driver_Tag : T::Modbus_Register, 3);
        EXPECT_FALSE(copyTag->TakeSettingsOf(*other));
        EXPECT_EQ(storedSettings(*copy).first, copySettings);
    }
}

// The export tells by the rows which drivers read their tags from another station: the
// external-data column hands out, for the row's driver and no other kind, the part that the
// driver stores in its node (a driver that stores the switch without the column would be read as
// one of its own), and in the runtime the very part the driver binds the R5 client by.
TEST_F(DriverFamilyTest, TheExternalDataOfEveryDriverComesFromItsRow)
{
    for (int number = kFirstElementType; number <= kLastElementType; ++number) {
        const T type = static_cast<T>(number);
        SCOPED_TRACE(GetElementTypeName(type));
        const ZMDriverFamily* family = FindDriverFamily(type);
        const bool column =
            family && family->driver && family->driver->type == type && family->externalData;
        for (const bool on : {true, false}) {
            const auto element = make(type);
            ptree node;
            element->Save(node, std::string());
            const auto stored = properties(node);
            const bool storesSwitch =
                std::any_of(stored.begin(), stored.end(),
                            [](const auto& property) { return property.first == "use_extd"; });
            EXPECT_EQ(storesSwitch, column) << "the switch stored without the row's column";
            zm_ptree::AppendProperty(node, "use_extd", on ? "1" : "0");
            element->Load(node, std::string());
            const ZMExternalDataSettings* external = DriverExternalData(*element);
#if defined(ZM_RTM)
            if (auto* driver = dynamic_cast<ZMCoreDriverBaseElement*>(element.get())) {
                EXPECT_EQ(external, driver->GetExternalSettings());
            }
#endif
            if (!column) {
                EXPECT_EQ(external, nullptr);
                break;
            }
            ASSERT_NE(external, nullptr);
            EXPECT_EQ(external->UseExternalData(), on);
        }
    }
}

#if defined(ZM_RTM)
// Every kind the runtime makes a driver, a driver's tag or a driver's status variable of
// belongs to a row in that role, and a driver binds the plug-in family its row names.
TEST_F(DriverFamilyTest, EveryDriverKindOfTheRuntimeBelongsToARowInItsRole)
{
    using Status = ZMCoreManuallyControlled<ZMCoreDatableElement>;
    for (int number = kFirstElementType; number <= kLastElementType; ++number) {
        const T type = static_cast<T>(number);
        SCOPED_TRACE(GetElementTypeName(type));
        const auto element = make(type);
        const ZMDriverFamily* family = FindDriverFamily(type);
        const bool driver = dynamic_cast<ZMCoreDriverBaseElement*>(element.get()) != nullptr;
        const bool tag = dynamic_cast<ZMCoreDriverTagElement*>(element.get()) != nullptr;
        const bool status = dynamic_cast<Status*>(element.get()) != nullptr;
        if (!driver && !tag && !status) {
            // The rows' other kinds are folders.
            if (family) {
                EXPECT_TRUE(family->group && family->group->type == type);
            }
            continue;
        }
        ASSERT_NE(family, nullptr) << "a driver kind of no family's row";
        const auto isTag = [&] {
            return std::any_of(family->tags.begin(), family->tags.end(),
                               [type](const auto* kind) { return kind->type == type; });
        };
        if (driver) {
            // A driver, or a tag that is its own driver where the family has none.
            EXPECT_TRUE(family->driver ? family->driver->type == type : isTag());
            auto* library = dynamic_cast<ZMCoreLibraryElement*>(element.get());
            ASSERT_NE(library, nullptr);
            EXPECT_STREQ(library->GetPluginFamily().name, family->plugin->name);
            EXPECT_EQ(library->GetPluginFamily().version, family->plugin->version);
        } else if (tag) {
            EXPECT_TRUE(isTag());
        } else {
            EXPECT_TRUE(std::any_of(family->status.begin(), family->status.end(),
                                    [type](const auto* kind) { return kind->type == type; }));
        }
    }
}
#else
// The export walks every family's groups, so the tags come out with their driver (or alone,
// where each is its own driver) whatever group holds them.
TEST_F(DriverFamilyTest, TheExportWritesEachFamilysTagsBelowTheirDriver)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const ZMDriverFamily& family : GetDriverFamilies()) {
        SCOPED_TRACE(nameOf(family));
        ChildElements_sp_t project;
        const auto add = [](ZMCoreBaseElement* parent, T type, const char* name) {
            ZMCoreBaseElement* element =
                ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, type, 0, QString());
            element->SetName(QString::fromLatin1(name));
            parent->Add(element);
            return element;
        };
        auto* sources = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
            nullptr, T::Sources_Destinations, 0, QString());
        project.append(QSharedPointer<ZMCoreBaseElement>(sources));
        ZMCoreBaseElement* holder = add(sources, family.category, "C");
        if (family.driver)
            holder = add(holder, family.driver->type, "D");
        ZMCoreBaseElement* group = add(holder, family.group->type, "G");
        if (family.nestedGroups)
            group = add(group, family.group->type, "H");
        add(group, family.tags.front()->type, "T");

        const QString path = dir.filePath(QStringLiteral("family.rtm"));
        QString error;
        ASSERT_TRUE(ZMRuntimeProjectWriter::Export(project, ZMProjectSettings(), path, &error))
            << error.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        std::istringstream xml(QByteArray::fromBase64(file.readAll()).toStdString());
        ptree document;
        boost::property_tree::read_xml(xml, document,
                                       boost::property_tree::xml_parser::trim_whitespace);
        // The records of the drivers section: "D[T]" or "T"; the groups leave no record.
        std::string records;
        const std::function<void(const ptree&)> walk = [&](const ptree& node) {
            bool first = true;
            for (const auto& [key, child] : node) {
                if (key != "element")
                    continue;
                if (!first)
                    records += ',';
                first = false;
                for (const auto& [property, value] : child) {
                    if (property == "property" &&
                        value.get<std::string>("<xmlattr>.name") == "elementname")
                        records += value.get<std::string>("<xmlattr>.title");
                }
                if (std::any_of(child.begin(), child.end(),
                                [](const auto& c) { return c.first == "element"; })) {
                    records += '[';
                    walk(child);
                    records += ']';
                }
            }
        };
        walk(document.get_child("ZM_SCADA.drivers"));
        EXPECT_EQ(records, family.driver ? "D[T]" : "T");
        project.clear();
    }
}
#endif

#if defined(ZM_RTM)
// A tag starts from its default value in the kind its format gives it: the two discrete formats
// whole, any other (analog, or a stored code past the list) analog, keeping the fraction.
TEST(TagStartValue, FollowsTheFormatAndAnyCodeButTheDiscreteOnesIsAnalog)
{
    const struct
    {
        int format;
        double started;
    } cases[] = {{0, 2.0}, {1, 2.0}, {2, 2.5}, {7, 2.5}, {-1, 2.5}};
    for (const auto& c : cases)
        EXPECT_EQ(ZMTagStartValue(QStringLiteral("2.5"), c.format).to_double(), c.started)
            << c.format;
}
#endif

} // namespace
