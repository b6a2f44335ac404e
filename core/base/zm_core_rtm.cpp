// The runtime's project core: opening the runtime project file section by section, the five
// element lists and closing. The file is Base64 text whose decoded bytes are the project as UTF-8
// XML; it is read through the same nesting guard and parser as the development environment's
// project file, and element ids that are already taken are refused as there.

#include "core/base/zm_core.h"

#include "core/base/zm_core_arm_settings_container.h"
#include "core/base/zm_core_group_element.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_project_file_p.h"
#include "core/base/zm_core_property_tree.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_screen_element.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <istream>
#include <stdexcept>
#include <streambuf>

using namespace zm_ptree;

namespace {

constexpr char kRoot[] = "ZM_SCADA";
constexpr char kProjectSettingsSection[] = "project_settings";
constexpr char kArmSection[] = "arm";
constexpr char kScreensSection[] = "screens";
constexpr char kVariablesSection[] = "variables";
constexpr char kSysVariablesSection[] = "sys_variables";
constexpr char kProgramsSection[] = "programs";
constexpr char kDriversSection[] = "drivers";
constexpr char kUsersSection[] = "users";
constexpr char kDictionariesSection[] = "dictionaries";
constexpr char kIdKey[] = "id";
constexpr char kNameKey[] = "elementname";
constexpr char kSubtypeKey[] = "subtype";
constexpr char kPositionKey[] = "position";

// Error numbers of the sections; 4 marks what the file's own structure refuses (no workstation,
// nesting too deep, an id taken twice, a screen item without a kind).
constexpr int kErrorUsers = 1;
constexpr int kErrorStructure = 4;
constexpr int kErrorScreens = 5;
constexpr int kErrorVariables = 6;
constexpr int kErrorSysVariables = 7;
constexpr int kErrorPrograms = 8;
constexpr int kErrorDrivers = 9;
constexpr int kErrorDictionaries = 10;

// The old name of the variables group, still found in nested elements of old exports.
const QString kOldChannelsName = QStringLiteral("Каналы");
const QString kChannelsName = QStringLiteral("Переменные");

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

QString suffix(int number)
{
    return QStringLiteral(" Error %1.").arg(number);
}

QString damaged(const QString& fileName)
{
    return trCore("The file \"%1\" is damaged or not in the correct format.").arg(fileName);
}

// Reads a byte block through std::istream without copying it.
class MemoryReadBuffer : public std::streambuf
{
public:
    MemoryReadBuffer(char* data, std::size_t size) { setg(data, data, data + size); }
};

// The one step from the file's bytes to the document: Base64 decoding, the nesting guard and the
// XML parser (comments dropped). Parser errors carry the file name in the local 8-bit encoding.
ptree parseRuntimeDocument(const QByteArray& content, const QString& fileName)
{
    QByteArray xml = QByteArray::fromBase64(content);
    if (zm_core_detail::XmlNestedDeeperThan(xml.constData(), std::size_t(xml.size()),
                                            zm_core_detail::kMaxXmlDepth))
        fail(trCore("The file \"%1\" is nested more than %2 levels deep.")
                 .arg(fileName)
                 .arg(zm_core_detail::kMaxXmlDepth) +
             suffix(kErrorStructure));
    ptree document;
    MemoryReadBuffer buffer(xml.data(), std::size_t(xml.size()));
    std::istream stream(&buffer);
    try {
        boost::property_tree::read_xml(stream, document,
                                       boost::property_tree::xml_parser::no_comments);
    } catch (const boost::property_tree::xml_parser_error& error) {
        throw boost::property_tree::xml_parser_error(
            error.message(), fileName.toLocal8Bit().toStdString(), error.line());
    }
    return document;
}

// What the loader itself reads of an element node; the rest is the element's own.
struct ElementHeader
{
    long id = -1;
    QString name;
    int subtype = -1;
    QString position;
};

ElementHeader readHeader(const ptree& node)
{
    ElementHeader header;
    ForEachProperty(node, [&header](const std::string& name, const ptree& property) {
        if (name == kIdKey) {
            header.id = 0; // a number that does not parse reads as 0
            ReadInt64(AttributeText(property, kValue), header.id);
        } else if (name == kNameKey) {
            header.name = FromText(AttributeText(property, kTitle));
        } else if (name == kSubtypeKey) {
            header.subtype = 0;
            ReadInt32(AttributeText(property, kValue), header.subtype);
        } else if (name == kPositionKey) {
            header.position = FromText(AttributeText(property, kValue));
        }
    });
    return header;
}

// The largest stored id of the element nodes below node, at any depth.
void largestStoredId(const ptree& node, long& largest)
{
    for (const auto& child : node) {
        if (child.first != kElement)
            continue;
        largest = std::max(largest, readHeader(child.second).id);
        largestStoredId(child.second, largest);
    }
}

// The runtime's element for a kind: the factory's class, except for the FBD diagram's notes
// (header, comment, bookmark, breakpoint), which mean nothing at run time and stay plain folders
// of their kind.
ZMCoreBaseElement* makeElement(ZMCoreBaseElement* parent, ZMElementType type,
                               const ElementHeader& header)
{
    switch (type) {
    case ZMElementType::Header:
    case ZMElementType::Comment:
    case ZMElementType::Bookmark:
    case ZMElementType::Breakpoint:
        return new ZMCoreGroupElement(parent, type, header.id, header.name, header.subtype,
                                      header.position);
    default:
        return ZMTreeNodeElementsFactory::GetTreeNodeElement(
            parent, type, header.id, header.name, header.subtype, header.position, false);
    }
}

const ptree* nonEmptyChild(const ptree& node, const char* name)
{
    const auto child = node.get_child_optional(name);
    return child && !child->empty() ? &*child : nullptr;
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
}

bool ZMCore::ZMOpen(QString fileName, bool, QWidget* parent)
{
    try {
        if (!QFileInfo::exists(fileName))
            fail(QStringLiteral("The file \"%1\" not exists. Error 1.").arg(fileName));

        Clear();
        emit signalOnLoading(-1, 1);
        emit signalOnLoading(100, 2);
        m_sLastError.clear();
        m_bDictionariesHanded = false;

        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            fail(
                QCoreApplication::translate("QObject", "Error opening file \"%1\"!").arg(fileName));
        const QByteArray content = file.readAll();
        file.close();
        const ptree document = parseRuntimeDocument(content, fileName);

        const auto root = document.get_child_optional(kRoot);
        if (!root || root->empty())
            fail(QStringLiteral("The file \"%1\" is damaged or not in the correct format. "
                                "Error 2.")
                     .arg(fileName));

        if (const ptree* settings = nonEmptyChild(*root, kProjectSettingsSection))
            LoadProjectSettings(*root, *settings);
        const ptree* arm = nonEmptyChild(*root, kArmSection);
        if (!arm)
            fail(trCore("The file \"%1\" is damaged: it holds no workstation settings.")
                     .arg(fileName) +
                 suffix(kErrorStructure));
        LoadARM(*arm, parent);

        using Loader = void (ZMCore::*)(const ptree&, const QString&);
        const std::pair<const char*, Loader> sections[] = {
            {kScreensSection, &ZMCore::LoadScreens},
            {kVariablesSection, &ZMCore::LoadVariables},
            {kSysVariablesSection, &ZMCore::LoadSysVariables},
            {kProgramsSection, &ZMCore::LoadPrograms},
            {kDriversSection, &ZMCore::LoadDrivers},
            {kUsersSection, &ZMCore::LoadUsers},
            {kDictionariesSection, &ZMCore::LoadDictionaries}};
        for (const auto& [name, loader] : sections) {
            if (const ptree* section = nonEmptyChild(*root, name))
                (this->*loader)(*section, fileName);
        }
        // The runtime makes no elements of its own but the system dictionary of a project
        // without dictionaries; its id, like any later one, must not be one the file uses, even
        // when the stored counter is damaged or missing.
        long largest = ZMIDCountContainer::instance()->GetCurrentID() - 1;
        for (const auto& section : *root)
            largestStoredId(section.second, largest);
        ZMIDCountContainer::instance()->SetCurrentID(largest + 1);
        if (!m_bDictionariesHanded)
            LoadInstalledSystemDictionary();

        ZMCoreArmSettingsContainer::getInstance()->LoadLibraries();
        LoadDriverLibraries(fileName);
        LoadProgramSTLibraries(fileName);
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

void ZMCore::LoadProjectSettings(const ptree& root, const ptree& /*settingsNode*/)
{
    m_ProjectSettings.Load(root);
    ZMIDCountContainer::instance()->SetCurrentID(m_ProjectSettings.GetIDCount());
}

void ZMCore::LoadARM(const ptree& node, QWidget* parent)
{
    ZMARMSettings settings;
    settings.Load(node);
    ZMCoreArmSettingsContainer::releaseInstance();
    ZMCoreArmSettingsContainer::instance(settings, parent);
}

void ZMCore::LoadScreens(const ptree& node, const QString& fileName)
{
    loadSection(node, m_lScreens, kErrorScreens, fileName);
    // Every list walk and the main screen expect screens here.
    for (const auto& element : std::as_const(m_lScreens)) {
        if (element->GetType() != ZMElementType::Screen)
            fail(trCore("The file \"%1\" is damaged: the element %2 of the screens section is "
                        "not a screen.")
                     .arg(fileName)
                     .arg(element->GetID()) +
                 suffix(kErrorScreens));
    }
}

void ZMCore::LoadVariables(const ptree& node, const QString& fileName)
{
    loadSection(node, m_lVariables, kErrorVariables, fileName);
}

void ZMCore::LoadSysVariables(const ptree& node, const QString& fileName)
{
    loadSection(node, m_lSysVariables, kErrorSysVariables, fileName);
}

void ZMCore::LoadPrograms(const ptree& node, const QString& fileName)
{
    loadSection(node, m_lPrograms, kErrorPrograms, fileName);
}

void ZMCore::LoadDrivers(const ptree& node, const QString& fileName)
{
    loadSection(node, m_lDrivers, kErrorDrivers, fileName);
}

void ZMCore::LoadUsers(const ptree& node, const QString& fileName)
{
    ChildElements_sp_t users;
    // Error 1 is also the missing file's number: the text says which of the two failed.
    loadSection(node, users, kErrorUsers, fileName,
                trCore("A record of the users section has no type."));
    if (usersReceiver())
        usersReceiver()(users);
}

void ZMCore::LoadDictionaries(const ptree& node, const QString& fileName)
{
    ChildElements_sp_t dictionaries;
    loadSection(node, dictionaries, kErrorDictionaries, fileName);
    // System messages are looked up in the first dictionary.
    if (dictionaries.isEmpty() ||
        dictionaries.first()->GetType() != ZMElementType::Message_System_Dictionary)
        fail(trCore("The file \"%1\" is damaged: the dictionaries section does not begin with "
                    "the system message dictionary.")
                 .arg(fileName) +
             suffix(kErrorDictionaries));
    if (dictionariesReceiver())
        dictionariesReceiver()(dictionaries);
    m_bDictionariesHanded = true;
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
    m_bDictionariesHanded = true;
}

void ZMCore::loadSection(const ptree& node, ChildElements_sp_t& list, int errorNumber,
                         const QString& fileName, const QString& what)
{
    list.clear();
    for (const auto& child : node) {
        if (child.first != kElement)
            continue;
        QSharedPointer<ZMCoreBaseElement> element =
            loadElement(child.second, nullptr, fileName, errorNumber, what);
        list.append(element);
        AddChildElement(child.second, element, fileName);
    }
}

QSharedPointer<ZMCoreBaseElement> ZMCore::loadElement(const ptree& node, ZMCoreBaseElement* parent,
                                                      const QString& fileName, int errorNumber,
                                                      const QString& what)
{
    ++CurElementsCount;
    emit signalOnLoading(Zm::int32_t(MaxElements), CurElementsCount);

    const std::string typeName = AttributeText(node, kType);
    if (typeName.empty()) {
        if (parent)
            fail(QStringLiteral("The file \"%1\" is damaged or not in the correct format. "
                                "Error 3.")
                     .arg(fileName));
        fail(damaged(fileName) + (what.isEmpty() ? QString() : QStringLiteral(" ") + what) +
             suffix(errorNumber));
    }
    ElementHeader header = readHeader(node);
    if (parent && header.name == kOldChannelsName)
        header.name = kChannelsName;
    // A taken id would leave the newcomer unregistered and let links reach the wrong element.
    if (ZMCoreIDContainer::instance()->Contains(header.id))
        fail(trCore("The file \"%1\" is damaged: the element id %2 occurs more than once.")
                 .arg(fileName)
                 .arg(header.id) +
             suffix(kErrorStructure));

    // A screen item's subtype selects its kind; a negative or missing one cannot name any, and
    // the screen item classes require one of 0 or more.
    const ZMElementType type = GetElementTypeByName(typeName);
    if (type == ZMElementType::Screen_Graphics_Item && header.subtype < 0)
        fail(trCore("The file \"%1\" is damaged: the screen item %2 has the invalid type id %3.")
                 .arg(fileName)
                 .arg(header.id)
                 .arg(header.subtype) +
             suffix(kErrorStructure));

    QSharedPointer<ZMCoreBaseElement> element(makeElement(parent, type, header));
    element->Load(node, std::string());
    return element;
}

void ZMCore::AddChildElement(const ptree& node, const QSharedPointer<ZMCoreBaseElement>& parent,
                             const QString& fileName)
{
    for (const auto& child : node) {
        if (child.first != kElement)
            continue;
        QSharedPointer<ZMCoreBaseElement> element =
            loadElement(child.second, parent.data(), fileName, 3, QString());
        parent->Add(element);
        AddChildElement(child.second, element, fileName);
    }
}

ZMCoreBaseElement* ZMCore::GetMainScreen()
{
    for (const auto& element : std::as_const(m_lScreens)) {
        auto* screen = dynamic_cast<ZMCoreScreenElement*>(element.data());
        if (screen && screen->GetSettings().getSetAsStart())
            return screen;
    }
    return m_lScreens.isEmpty() ? nullptr : m_lScreens.first().data();
}
