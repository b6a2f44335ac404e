// The project file: a single line of Base64 text whose decoded bytes are the project as UTF-8 XML
// (root "ZM_SCADA" with the attribute "ide_version", then "project_settings", then one "element"
// node per top-level element, children nested in their parents' nodes).
//
// Writing goes to a temporary file in the target's folder that replaces the target only after
// every byte and the close succeeded, so a failed save never leaves a truncated project; the
// backup copy is made the same way. Whatever is written reads back: control characters that XML
// cannot hold are left out, and a tree nested deeper than the reader accepts is not written.
// Reading goes through ZMProjectFileReader, which the runtime shares, and replaces the open
// project only once the whole file is known to load.

#include "core/base/zm_core.h"

#include "core/base/zm_core_element_count.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_loading_file.h"
#include "core/base/zm_core_missing_links.h"
#include "core/base/zm_core_project_file_p.h"
#include "core/base/zm_core_project_file_reader.h"
#include "core/base/zm_core_project_file_text_p.h"
#include "core/base/zm_core_property_tree.h"
#include "core/base/zm_core_unknown_kind_element.h"
#include "core/base/zm_core_xml_file_writer_p.h"
#include "zm_common/files/zm_guarded_file.h"
#include "zm_common/passwords/zm_protected_password.h"
#include "zm_common/files/zm_save_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <stdexcept>

using namespace zm_ptree;

namespace {

constexpr char kRoot[] = "ZM_SCADA";
constexpr char kIdeVersion[] = "ide_version";
constexpr char kIdKey[] = "id";
constexpr char kNameKey[] = "elementname";
constexpr char kSubtypeKey[] = "subtype";
constexpr char kPositionKey[] = "position";
constexpr char kBackupSuffix = '~';

zm_core_detail::SaveFileFactory& saveFileFactory()
{
    static zm_core_detail::SaveFileFactory factory;
    return factory;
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

QString damaged(const QString& path)
{
    return trCore("The file \"%1\" is damaged or not in the correct format.").arg(path);
}

// The levels of open tags that node adds when the XML writer writes it as an element: none when
// it is written self-closing (attributes only), else one and its deepest child element's.
int openTagDepth(const ptree& node)
{
    namespace xml = boost::property_tree::xml_parser;
    bool open = !node.data().empty();
    int deepest = 0;
    for (const auto& child : node) {
        if (child.first == xml::xmlattr<std::string>())
            continue;
        open = true;
        if (child.first != xml::xmlcomment<std::string>() &&
            child.first != xml::xmltext<std::string>())
            deepest = std::max(deepest, openTagDepth(child.second));
    }
    return open ? 1 + deepest : 0;
}

std::unique_ptr<QSaveFile> openSaveFile(const QString& path)
{
    if (saveFileFactory())
        return saveFileFactory()(path);
    return std::make_unique<QSaveFile>(path);
}

} // namespace

namespace zm_core_detail {

// The project file as it is written (zm_core_xml_file_writer_p.h), element by element, so that
// saving never holds a second copy of the project as a tree. Each element's own node (type
// attribute, properties) is built and written, then its children, then its closing tag; the
// bytes are those the writer gives for the whole tree at once. A failure throws at once.
class ProjectFileWriter
{
public:
    explicit ProjectFileWriter(const QString& path)
        : m_Writer(openSaveFile(path), path, trCore("The file \"%1\" cannot be written: %2"))
    {
        check();
    }

    // The declaration and the root's opening tag.
    void begin(const std::string& version)
    {
        m_Writer.Declaration();
        ptree attributes;
        attributes.push_back(ptree::value_type(kIdeVersion, ptree(version)));
        m_Writer.OpenTag(kRoot, &attributes, 0);
        check();
    }
    // Every child of nodes, one level below the root.
    void writeTopNodes(const ptree& nodes)
    {
        for (const auto& node : nodes)
            m_Writer.Element(node.first, node.second, 1);
        check();
    }
    // An element's opening tag and its own content. Element nodes always hold properties, so
    // the tag is never self-closing. The root is the first level, a top-level element (indent 1)
    // the second.
    void beginElement(const ptree& node, int indent)
    {
        // A file nested deeper than the reader accepts would not open again.
        int deepest = 0;
        for (const auto& child : node) {
            if (child.first != kXmlAttr)
                deepest = std::max(deepest, openTagDepth(child.second));
        }
        if (indent + 1 + deepest > zm_core_detail::kMaxXmlDepth)
            m_Writer.Fail(trCore("the project is nested more than %1 levels deep")
                              .arg(zm_core_detail::kMaxXmlDepth));
        m_Writer.OpenTag(kElement, FindAttributes(node), indent);
        m_Writer.Contents(node, indent + 1);
        check();
    }
    void endElement(int indent)
    {
        m_Writer.CloseTag(kElement, indent);
        check();
    }
    // The root's closing tag; the old file is replaced only when everything was written.
    void finish()
    {
        m_Writer.CloseTag(kRoot, 0);
        if (!m_Writer.Finish())
            check();
    }

private:
    void check()
    {
        if (m_Writer.Failed())
            fail(m_Writer.Error());
    }

    XmlFileWriter m_Writer;
};

} // namespace zm_core_detail

namespace {

// An element's own node: the type attribute, the four properties of the project file and what
// the element itself saves; for an element of a kind this program does not know, its node as it
// was read.
void fillElementNode(ptree& node, ZMCoreBaseElement& element)
{
    if (const auto* unknown = dynamic_cast<const ZMCoreUnknownKindElement*>(&element)) {
        node = unknown->StoredNode();
        return;
    }
    AppendAttribute(node, kType, GetElementTypeName(element.GetType()));
    AppendProperty(node, kIdKey, std::string(), NumberText(element.GetID()));
    AppendProperty(node, kNameKey, Text(element.GetName()), std::string());
    AppendProperty(node, kSubtypeKey, std::string(), NumberText(element.GetSubtype()));
    AppendProperty(node, kPositionKey, std::string(), Text(element.GetElementPosition()));
    element.Save(node, std::string());
}

QString backupName(const QString& path)
{
    return path.endsWith(QLatin1Char(kBackupSuffix)) ? path : path + QLatin1Char(kBackupSuffix);
}

// Points at the backup only where one stands beside the damaged file (never the damaged file
// itself, when that is the backup): a project copied from elsewhere has none.
QString whatToOpenInstead(const QString& path)
{
    const QString backup = backupName(path);
    if (backup == path)
        return trCore("Open another copy of the project");
    if (QFileInfo(backup).isFile())
        return trCore("Open its backup \"%1\" or another copy of the project").arg(backup);
    return trCore("There is no backup \"%1\" beside it: open another copy of the project")
        .arg(backup);
}

// Copies the project to its backup name. The old backup is replaced only by a complete new one:
// the copy goes to a temporary file beside it that takes its place in one rename, so a failure
// or a kill on the way leaves the old backup as it was.
void copyToBackup(const QString& path, const QString& backup)
{
    // The backup's name is the program's: a link planted there is not written through.
    const QString planted = zm_core_detail::PlantedAt(backup);
    if (!planted.isEmpty()) {
        const QString text = trCore("The backup \"%1\" cannot be written: %2").arg(backup, planted);
        qWarning().noquote() << text;
        fail(text);
    }
    // The files and the system's reason: a full disk or a folder that refuses is told as such.
    const auto cannotCopy = [&](const QString& why) {
        throw std::logic_error(QStringLiteral("Error on copy file \"%1\" to \"%2\": %3")
                                   .arg(path, backup, why)
                                   .toStdString());
    };
    if (const QString tooLong = zm_core_detail::TemporaryNameTooLong(backup); !tooLong.isEmpty())
        cannotCopy(tooLong);
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        cannotCopy(source.errorString());
    const std::unique_ptr<QSaveFile> copy = openSaveFile(backup);
    if (!copy->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        cannotCopy(copy->errorString());
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (qint64 got; (got = source.read(chunk.data(), chunk.size())) != 0;) {
        if (got < 0 || !zm_save_file::WriteAll(*copy, chunk.constData(), got)) {
            const QString why = got < 0 ? source.errorString() : copy->errorString();
            copy->cancelWriting();
            cannotCopy(why);
        }
    }
    // The backup holds the same verifiers as the project.
    copy->setPermissions(zm_core_detail::kOwnerOnly);
    if (!copy->commit())
        cannotCopy(copy->errorString());
}

} // namespace

namespace zm_core_detail {

void SetSaveFileFactory(SaveFileFactory factory)
{
    saveFileFactory() = std::move(factory);
}

} // namespace zm_core_detail

// --- Progress

void ZMCore::beginProgress(Zm::int32_t total)
{
    m_iLoadingTotal = total;
    m_uLoadingPosition = 1;
    m_iLoadingShownPercent = -1;
}

void ZMCore::stepProgress()
{
    ++m_uLoadingPosition;
    // One report per shown per cent (and the last step) keeps a progress display cheap to drive
    // through large projects.
    const Zm::int64_t percent =
        m_iLoadingTotal > 0 ? Zm::int64_t(m_uLoadingPosition) * 100 / m_iLoadingTotal : 0;
    if (percent == m_iLoadingShownPercent && m_uLoadingPosition != m_uLoadingLast)
        return;
    m_iLoadingShownPercent = percent;
    emit signalOnLoading(m_iLoadingTotal, m_uLoadingPosition);
}

// --- Saving

void ZMCore::saveElement(ptree& parent, ZMCoreBaseElement& element, const QString& path)
{
    ptree& node = AppendNode(parent, kElement);
    fillElementNode(node, element);
    stepProgress();
    SaveChildElement(node, std::as_const(element).GetChildren(), path);
}

void ZMCore::SaveChildElement(ptree& node, const ChildElements_sp_t& children, const QString& path)
{
    for (const auto& child : children)
        saveElement(node, *child, path);
}

void ZMCore::streamElement(zm_core_detail::ProjectFileWriter& writer, ZMCoreBaseElement& element,
                           int indent)
{
    {
        ptree node;
        fillElementNode(node, element);
        writer.beginElement(node, indent);
    }
    stepProgress();
    for (const auto& child : std::as_const(element).GetChildren())
        streamElement(writer, *child, indent + 1);
    writer.endElement(indent);
}

bool ZMCore::KeepOld(const QString& path)
{
    try {
        if (!QFileInfo::exists(path))
            return true;
        const QString backup = backupName(path);
        // Without a distinct backup name the only candidate is the project itself.
        if (backup == path)
            return true;
        copyToBackup(path, backup);
        return true;
    } catch (const std::exception& error) {
        failWith(error);
        return false;
    }
}

bool ZMCore::ZMSave(unsigned version, const QString& path, bool keepOld)
{
    emit signalOnLoading(-1, 1);
    emit signalOnLoading(100, 2);
    m_sLastError.clear();
    // Before the backup, which would copy the file the link names.
    if (const QString planted = zm_core_detail::PlantedByOther(path); !planted.isEmpty()) {
        failWith(std::logic_error(
            trCore("The file \"%1\" cannot be written: %2").arg(path, planted).toStdString()));
        qWarning().noquote() << m_sLastError;
        emit signalOnLoading(-1, 0);
        return false;
    }
    if (keepOld && !KeepOld(path)) {
        emit signalOnLoading(-1, 0);
        return false;
    }
    emit signalOnLoading(100, 3);
    try {
        // A password that cannot be stored fails the save rather than be kept empty.
        const ZMProtectedPassword::SaveWatch passwords;
        m_ProjectSettings.SetIDCount(ZMIDCountContainer::instance()->GetCurrentID());
        m_ProjectSettings.m_sDateOfModification = ZMProjectSettings::CurrentDateText();
        ptree settings;
        m_ProjectSettings.Save(settings);

        int count = 0;
        GetElementsCount(m_lCoreElements, count);
        m_uLoadingLast = Zm::uint32_t(1 + count);
        beginProgress(3 + count);

        zm_core_detail::ProjectFileWriter writer(path);
        writer.begin(Text(QStringLiteral("%1.%2.%3")
                              .arg(version >> 24)
                              .arg((version >> 16) & 0xFF)
                              .arg(version & 0xFFFF)));
        writer.writeTopNodes(settings);
        for (const auto& element : std::as_const(m_lCoreElements))
            streamElement(writer, *element, 1);
        if (!passwords.Failure().isEmpty())
            fail(passwords.Failure() + QLatin1Char(' ') +
                 trCore("The project is not saved, so that no password is lost."));
        writer.finish();
    } catch (const std::exception& error) {
        failWith(error);
        emit signalOnLoading(-1, 0);
        return false;
    }
    SetModified(false);
    emit signalOnLoading(-1, 0);
    return true;
}

// --- Opening

void ZMCore::AddChildElement(const ptree& node, QSharedPointer<ZMCoreBaseElement>& parent,
                             const QString& path)
{
    ZMProjectFileReader::AddChildElements(node, parent.data(), path, [this] { stepProgress(); });
}

bool ZMCore::ZMOpen(QString path, bool creation, QWidget*)
{
    m_sLastError.clear();
    try {
        if (!QFileInfo::exists(path)) {
            // A link that leads nowhere or a folder barred on the way is named after the text,
            // with its mend.
            const std::string why =
                zm_guarded_file::WhyNotReached(QFile::encodeName(path).toStdString());
            QString text =
                trCore("The file \"%1\" not exists.").arg(path) + QStringLiteral(" Error 1.");
            if (!why.empty())
                text += QLatin1Char(' ') + QFile::decodeName(why.c_str());
            fail(text);
        }
        emit signalOnLoading(-1, 1);
        emit signalOnLoading(100, 2);

        // Everything is read and checked before the open project changes.
        ZMProjectFileReader reader(path, {}, [this] { emit signalOnReading(); });
        // What the settings' loads report names this file, as the elements' loads do.
        const ZMLoadingFile loading(path);
        const ZMProjectFileReader::RootShape root = reader.Root();
        if (!root.found || (!root.hasAttributes && !root.hasChildren))
            failDamaged(damaged(path) + QStringLiteral(" Error 2."));
        const std::vector<ZMProjectFileReader::Section> sections{
            {nullptr, damaged(path) + QStringLiteral(" Error 3.")}};
        ZMProjectSettings settings = m_ProjectSettings;
        if (!settings.Load(reader.SettingsTree(sections)))
            failDamaged(damaged(path) + QStringLiteral(" Error 4."));
        if (creation)
            settings.m_sDateOfCreation = ZMProjectSettings::CurrentDateText();
        const ZMProjectFileReader::ElementsCheck check =
            reader.CheckElements(sections, settings.GetIDCount(), m_lCoreElements);

        // The file loads: it replaces the open project.
        Clear();
        m_ProjectSettings = settings;
        ZMIDCountContainer::instance()->SetCurrentID(check.nextId);
        m_uLoadingLast = Zm::uint32_t(1 + check.count);
        beginProgress(2 + check.count);
        reader.TellUnknownProperties(
            trCore("Set the value again in the element's properties and save the project. %1.")
                .arg(whatToOpenInstead(path)),
            {},
            trCore("Mend the kind's name in the file where a byte of it changed, or edit and "
                   "export the element in the version that wrote it. %1.")
                .arg(whatToOpenInstead(path)));
        reader.BuildElements(sections.front(), m_lCoreElements, [this] { stepProgress(); });
        zm_core_links::WarnOfLinksToMissingElements(
            path,
            trCore("Link them again in the elements' connections, or open another copy of the "
                   "project."),
            {&m_lCoreElements});
    } catch (const boost::property_tree::xml_parser::xml_parser_error& error) {
        // The parser's own words name a line and a token, not the file, nor that it is broken
        // (cut short by a copy or a full disk, edited by hand), nor what is left to open.
        failWith(std::logic_error(
            trCore("The file \"%1\" is damaged or cut short (line %2: %3). %4")
                .arg(path, QString::number(error.line()), QString::fromStdString(error.message()),
                     whatToOpenInstead(path))
                .toStdString()));
        emit signalOnLoading(-1, 0);
        return false;
    } catch (const ZMDamagedProjectFile& error) {
        // Whatever damaged the file, the engineer learns what is left to open.
        failWith(std::logic_error(error.With(whatToOpenInstead(path))));
        emit signalOnLoading(-1, 0);
        return false;
    } catch (const std::exception& error) {
        failWith(error);
        emit signalOnLoading(-1, 0);
        return false;
    }
    SetModified(false);
    emit signalOnLoading(-1, 0);
    return true;
}
