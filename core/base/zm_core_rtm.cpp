// The runtime's project core: opening the runtime project file section by section, the five
// element lists and closing. The file is Base64 text whose decoded bytes are the project as UTF-8
// XML; it is read through the development environment's project file reader, with the same
// defences (nesting, control characters, id range, ids taken twice), and checked whole before an
// element is made.

#include "core/base/zm_core.h"

#include "core/base/izm_driver_tag_element.h"
#include "core/base/zm_core_arm_settings_container.h"
#include "core/base/zm_core_element_placement.h"
#include "core/base/zm_core_group_element.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_library_loader.h"
#include "core/base/zm_core_loading_file.h"
#include "core/base/zm_core_missing_links.h"
#include "core/base/zm_core_project_file_reader.h"
#include "core/base/zm_core_value_archive.h"
#include "core/base/zm_driver_family.h"
#include "core/base/zm_core_property_tree.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/settings/zm_processing_data_settings.h"
#include "zm_common/files/zm_guarded_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <set>
#include <stdexcept>
#include <vector>

using namespace zm_ptree;

namespace {

constexpr char kRoot[] = "ZM_SCADA";
constexpr char kProjectSettingsSection[] = "project_settings";
constexpr char kArmSection[] = "arm";
constexpr char kScreensSection[] = "screens";
constexpr char kVariablesSection[] = "variables";
constexpr char kSysVariablesSection[] = "sys_variables";
constexpr char kProgramsSection[] = "programs";
constexpr char kUsersSection[] = "users";
constexpr char kDictionariesSection[] = "dictionaries";
// Error numbers of the sections; 4 marks a file without workstation settings.
constexpr int kErrorUsers = 1;
constexpr int kErrorStructure = 4;
constexpr int kErrorScreens = 5;
constexpr int kErrorVariables = 6;
constexpr int kErrorSysVariables = 7;
constexpr int kErrorPrograms = 8;
constexpr int kErrorDrivers = 9;
constexpr int kErrorDictionaries = 10;

ZMCore::SectionReceiver& usersReceiver()
{
    static ZMCore::SectionReceiver receiver;
    return receiver;
}

ZMCore::SectionReceiver& dictionariesReceiver()
{
    static ZMCore::SectionReceiver receiver;
    return receiver;
}

QString trCore(const char* text)
{
    return QCoreApplication::translate("ZMCore", text);
}

[[noreturn]] void fail(const QString& text)
{
    throw std::logic_error(text.toStdString());
}

[[noreturn]] void failDamaged(const QString& text)
{
    throw ZMDamagedProjectFile(text.toStdString());
}

QString suffix(int number)
{
    return QStringLiteral(" Error %1.").arg(number);
}

// Where the operator gets a whole file.
QString exportAgain()
{
    return trCore("Export the project again in the development environment (F5) and open the "
                  "new file");
}

QString damaged(const QString& fileName)
{
    return trCore("The file \"%1\" is damaged or not in the correct format.").arg(fileName);
}

// The runtime's element for a kind: the factory's class, except for the FBD diagram's notes
// (header, comment, bookmark, breakpoint), which mean nothing at run time and stay plain folders
// of their kind.
bool isPlainFolder(ZMElementType type)
{
    switch (type) {
    case ZMElementType::Header:
    case ZMElementType::Comment:
    case ZMElementType::Bookmark:
    case ZMElementType::Breakpoint:
        return true;
    default:
        return false;
    }
}

ZMCoreBaseElement* makeElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                               const QString& name, int subtype, const QString& position)
{
    if (isPlainFolder(type))
        return new ZMCoreGroupElement(parent, type, id, name, subtype, position);
    return ZMTreeNodeElementsFactory::GetTreeNodeElement(parent, type, id, name, subtype, position,
                                                         false);
}

const ptree* nonEmptyChild(const ptree& node, const char* name)
{
    const auto child = node.get_child_optional(name);
    return child && !child->empty() ? &*child : nullptr;
}

// The sections with elements, in the order they are read; the index constants name them.
enum SectionIndex
{
    Screens,
    Variables,
    SysVariables,
    Programs,
    Drivers,
    Users,
    Dictionaries
};

std::vector<ZMProjectFileReader::Section> runtimeSections(const QString& fileName)
{
    const auto section = [&fileName](const char* node, int number, const QString& what = {}) {
        return ZMProjectFileReader::Section{
            node, damaged(fileName) + (what.isEmpty() ? QString() : QStringLiteral(" ") + what) +
                      suffix(number)};
    };
    return {
        section(kScreensSection, kErrorScreens), section(kVariablesSection, kErrorVariables),
        section(kSysVariablesSection, kErrorSysVariables),
        section(kProgramsSection, kErrorPrograms), section(kRuntimeDriversSection, kErrorDrivers),
        // Error 1 is also the missing file's number: the text says which of the two failed.
        section(kUsersSection, kErrorUsers, trCore("A record of the users section has no type.")),
        section(kDictionariesSection, kErrorDictionaries)};
}

} // namespace

void ZMCore::SetUsersReceiver(SectionReceiver receiver)
{
    usersReceiver() = std::move(receiver);
}

void ZMCore::SetDictionariesReceiver(SectionReceiver receiver)
{
    dictionariesReceiver() = std::move(receiver);
}

ZMCore::ZMCore() = default;

ZMCore::~ZMCore()
{
    Clear();
}

void ZMCore::Clear()
{
    m_lScreens.clear();
    m_lVariables.clear();
    m_lSysVariables.clear();
    m_lPrograms.clear();
    m_lDrivers.clear();
    m_sLastError.clear();
}

bool ZMCore::ZMClose()
{
    // Every step runs even when one fails, so that no library stays loaded past the project.
    QString error;
    const auto step = [&error](const std::function<void()>& unload) {
        try {
            unload();
        } catch (const std::exception& e) {
            if (error.isEmpty())
                error = QString::fromStdString(e.what());
        }
    };
    step([this] { UnloadProgramSTLibraries(); });
    step([this] { UnloadProgramFBDLibraries(); });
    step([this] { UnloadDriverLibraries(); });
    step([] {
        if (ZMCoreArmSettingsContainer::isInstance())
            ZMCoreArmSettingsContainer::getInstance()->UnloadLibraries();
    });
    // The archive's writer must not outlive the project: a program that closes it and exits
    // would have it still connecting while the static objects it uses are destroyed.
    step([] {
        if (ZMCoreArmSettingsContainer::isInstance())
            ZMCoreArmSettingsContainer::getInstance()->CloseArchive();
    });
    Clear();
    SetModified(false);
    if (error.isEmpty())
        return true;
    m_sLastError = QStringLiteral("Error: ") + error + QStringLiteral(".");
    return false;
}

void ZMCore::failWith(const std::exception& error)
{
    m_sLastError =
        QStringLiteral("Error: ") + QString::fromStdString(error.what()) + QStringLiteral(".");
    // Why a library was not bound follows the line, on a line of its own.
    if (auto* library = dynamic_cast<const ZMCoreLibraryLoader::Failure*>(&error))
        if (!library->Why().isEmpty())
            m_sLastError += QLatin1Char('\n') + library->Why();
}

bool ZMCore::ZMOpen(QString fileName, bool, QWidget* parent)
{
    try {
        if (!QFileInfo::exists(fileName)) {
            // A link that leads nowhere or a folder barred on the way is named after the text,
            // with its mend.
            const std::string why =
                zm_guarded_file::WhyNotReached(QFile::encodeName(fileName).toStdString());
            QString text = QStringLiteral("The file \"%1\" not exists. Error 1.").arg(fileName);
            if (!why.empty())
                text += QLatin1Char(' ') + QFile::decodeName(why.c_str());
            fail(text);
        }

        Clear();
        emit signalOnLoading(-1, 1);
        emit signalOnLoading(100, 2);
        m_sLastError.clear();
        CurElementsCount = 0;

        ZMProjectFileReader reader(fileName, fileName.toLocal8Bit().toStdString());
        // What the settings' loads report names this file, as the elements' loads do.
        const ZMLoadingFile loading(fileName);
        const ZMProjectFileReader::RootShape shape = reader.Root();
        if (!shape.found || !shape.hasChildren)
            failDamaged(QStringLiteral("The file \"%1\" is damaged or not in the correct format. "
                                       "Error 2.")
                            .arg(fileName));
        const std::vector<ZMProjectFileReader::Section> sections = runtimeSections(fileName);
        const ptree root = reader.SettingsTree(sections);

        if (nonEmptyChild(root, kProjectSettingsSection))
            LoadProjectSettings(root, root.get_child(kProjectSettingsSection));
        const ptree* arm = nonEmptyChild(root, kArmSection);
        if (!arm)
            failDamaged(trCore("The file \"%1\" is damaged: it holds no workstation settings.")
                            .arg(fileName) +
                        suffix(kErrorStructure));

        // Every element node is checked before one is made. The counter then stands above every
        // stored id, even with a damaged or missing stored counter, so that the system
        // dictionary a project without dictionaries gets cannot take an id the file uses.
        const ZMProjectFileReader::ElementsCheck check =
            reader.CheckElements(sections, m_ProjectSettings.GetIDCount(), {});
        ZMIDCountContainer::instance()->SetCurrentID(check.nextId);
        LoadARM(*arm, parent);

        // What the notes would hold is left unread on purpose.
        reader.TellUnknownProperties(exportAgain() + QLatin1Char('.'), isPlainFolder);
        const auto build = [&](SectionIndex index, ChildElements_sp_t& list) {
            list.clear();
            reader.BuildElements(
                sections[index], list, [this] { stepLoading(); }, makeElement);
        };
        build(Screens, m_lScreens);
        // Every list walk and the main screen expect screens here.
        for (const auto& element : std::as_const(m_lScreens)) {
            if (element->GetType() != ZMElementType::Screen)
                failDamaged(
                    trCore("The file \"%1\" is damaged: the element %2 of the screens section "
                           "is not a screen.")
                        .arg(fileName, QString::number(element->GetID())) +
                    suffix(kErrorScreens));
        }
        build(Variables, m_lVariables);
        build(SysVariables, m_lSysVariables);
        build(Programs, m_lPrograms);
        build(Drivers, m_lDrivers);

        ChildElements_sp_t users;
        build(Users, users);
        if (!users.isEmpty() && usersReceiver())
            usersReceiver()(users);

        ChildElements_sp_t dictionaries;
        build(Dictionaries, dictionaries);
        if (dictionaries.isEmpty()) {
            LoadInstalledSystemDictionary();
        } else {
            // System messages are looked up in the first dictionary.
            if (dictionaries.first()->GetType() != ZMElementType::Message_System_Dictionary)
                failDamaged(trCore("The file \"%1\" is damaged: the dictionaries section does not "
                                   "begin with the system message dictionary.")
                                .arg(fileName) +
                            suffix(kErrorDictionaries));
            if (dictionariesReceiver())
                dictionariesReceiver()(dictionaries);
        }

        tellOwnArchivedTags();
        zm_core_links::WarnOfLinksToMissingElements(
            fileName, exportAgain() + QLatin1Char('.'),
            {&m_lScreens, &m_lVariables, &m_lSysVariables, &m_lPrograms, &m_lDrivers});
        zm_core_links::WarnOfLinksThatCarryNoValue(
            fileName, exportAgain() + QLatin1Char('.'),
            {&m_lScreens, &m_lVariables, &m_lSysVariables, &m_lPrograms, &m_lDrivers});
        ZMCoreArmSettingsContainer::getInstance()->LoadLibraries();
        LoadDriverLibraries(fileName);
        LoadProgramSTLibraries(fileName);
    } catch (const boost::property_tree::xml_parser::xml_parser_error& error) {
        // The parser's own words name a line and a token, not that the file is broken (cut short
        // by a copy or a full disk, edited by hand) nor what the operator can do about it.
        ZMClose();
        failWith(std::logic_error(
            trCore("The file \"%1\" is damaged or cut short (line %2: %3). Export the project "
                   "again in the development environment (F5) and open the new file")
                .arg(fileName, QString::number(error.line()),
                     QString::fromStdString(error.message()))
                .toStdString()));
        emit signalOnLoading(-1, 0);
        return false;
    } catch (const ZMDamagedProjectFile& error) {
        // However the file is damaged, the operator learns how to get a whole one.
        ZMClose();
        failWith(std::logic_error(error.With(exportAgain())));
        emit signalOnLoading(-1, 0);
        return false;
    } catch (const std::exception& error) {
        ZMClose();
        failWith(error);
        emit signalOnLoading(-1, 0);
        return false;
    }
    emit signalOnLoading(-1, 0);
    SetModified(false);
    return true;
}

void ZMCore::tellOwnArchivedTags()
{
    ZMCoreArmSettingsContainer* container = ZMCoreArmSettingsContainer::getInstance();
    ZMCoreValueArchive* archive = container ? container->ValueArchive() : nullptr;
    if (!archive)
        return;
    std::set<long> ids;
    std::vector<const ZMCoreBaseElement*> open;
    for (const ChildElements_sp_t* list : {&m_lVariables, &m_lSysVariables, &m_lDrivers})
        for (const auto& element : *list)
            open.push_back(element.data());
    while (!open.empty()) {
        const ZMCoreBaseElement* element = open.back();
        open.pop_back();
        const auto* tag = dynamic_cast<const IZMDriverTagElement*>(element);
        if (tag && IsArchivedDriverTag(element->GetType()) && tag->ProcessingSettings().ToArchive())
            ids.insert(long(element->GetID()));
        for (const auto& child : element->GetChildren())
            open.push_back(child.data());
    }
    archive->SetOwnTags(std::move(ids));
}

void ZMCore::stepLoading()
{
    ++CurElementsCount;
    emit signalOnLoading(Zm::int32_t(MaxElements), CurElementsCount);
}

void ZMCore::LoadProjectSettings(const ptree& root, const ptree& /*settingsNode*/)
{
    m_ProjectSettings.Load(root);
}

void ZMCore::LoadARM(const ptree& node, QWidget* parent)
{
    ZMARMSettings settings;
    settings.Load(node);
    ZMCoreArmSettingsContainer::releaseInstance();
    ZMCoreArmSettingsContainer::instance(settings, parent);
}

void ZMCore::LoadInstalledSystemDictionary()
{
    ChildElements_sp_t dictionaries;
    dictionaries.append(
        QSharedPointer<ZMCoreBaseElement>(ZMTreeNodeElementsFactory::GetTreeNodeElement(
            nullptr, ZMElementType::Message_System_Dictionary,
            ZMIDCountContainer::instance()->GetID(),
            GetElementDisplayName(ZMElementType::Message_System_Dictionary), -1, QString(),
            false)));
    if (dictionariesReceiver())
        dictionariesReceiver()(dictionaries);
}

ZMCoreBaseElement* ZMCore::GetMainScreen()
{
    ZMCoreBaseElement* chosen = m_lScreens.isEmpty() ? nullptr : m_lScreens.first().data();
    for (const auto& element : std::as_const(m_lScreens)) {
        auto* screen = dynamic_cast<ZMCoreScreenElement*>(element.data());
        if (screen && screen->GetSettings().getSetAsStart()) {
            chosen = screen;
            break;
        }
    }
    // The start screen stays shown: its links neither open nor close it.
    if (auto* screen = dynamic_cast<ZMCoreScreenElement*>(chosen))
        screen->SetMainScreen(true);
    return chosen;
}
