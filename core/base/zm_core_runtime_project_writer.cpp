#include "core/base/zm_core_runtime_project_writer.h"

#include "core/base/zm_core_element_placement.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_property_tree.h"
#include "core/base/zm_core_xml_file_writer_p.h"
#include "core/base/zm_driver_family.h"
#include "core/elements/zm_core_arm_element.h"
#include "core/settings/zm_project_settings.h"
#include "zm_common/process/zm_assert.h"
#include "zm_common/passwords/zm_password_verifier.h"

#include <QCoreApplication>
#include <QSet>
#include <QStringList>

#include <boost/property_tree/ptree.hpp>

#include <deque>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

using namespace zm_ptree;

namespace {

using Kinds = std::initializer_list<ZMElementType>;

constexpr char kRoot[] = "ZM_SCADA";
constexpr char kPath[] = "path";
constexpr char kPasswordVerifierKey[] = "password_verifier";

// The save flags of a section's listed elements and of the parts inside a program record.
constexpr Zm::int32_t kTopLevelSaveFlags = 7;
constexpr Zm::int32_t kProgramPartSaveFlags = 27;

QString tr(const char* text)
{
    return QCoreApplication::translate("ZMExportToRTMDialog", text);
}

bool isOneOf(ZMElementType type, const std::vector<ZMElementType>& kinds)
{
    for (ZMElementType kind : kinds) {
        if (type == kind)
            return true;
    }
    return false;
}

// Pre-order below element (not element itself): every descendant of one of the kinds.
void collect(const ZMCoreBaseElement& element, Kinds kinds, QList<ZMCoreBaseElement*>& list)
{
    for (const auto& child : element.GetChildren()) {
        if (isOneOf(child->GetType(), kinds))
            list.append(child.data());
        collect(*child, kinds, list);
    }
}

QList<ZMCoreBaseElement*> listed(const ZMCoreBaseElement* folder, Kinds kinds)
{
    QList<ZMCoreBaseElement*> list;
    if (folder)
        collect(*folder, kinds, list);
    return list;
}

ZMCoreBaseElement* childOfKind(const ZMCoreBaseElement* parent, ZMElementType kind)
{
    if (parent) {
        for (const auto& child : parent->GetChildren()) {
            if (child->GetType() == kind)
                return child.data();
        }
    }
    return nullptr;
}

// The three digest properties of a user, from the verifier its own Save wrote
// ("pbkdf2-sha256$<iterations>$<Base64 salt>$<Base64 hash>"); a user without a password gets the
// digest of the empty password, as the runtime's login compares whatever is typed.
void appendPasswordDigest(ptree& record)
{
    QString verifier;
    ForEachProperty(record, [&verifier](const std::string& name, const ptree& property) {
        if (name == kPasswordVerifierKey)
            verifier = FromText(AttributeText(property, kValue));
    });
    if (!ZMPasswordVerifier::IsWellFormed(verifier))
        verifier = ZMPasswordVerifier::Make(QString());
    const QStringList parts = verifier.split(QLatin1Char('$'));
    if (parts.size() != 4)
        return; // the random source failed: no digest, so no login matches
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray hash = QByteArray::fromBase64(parts.at(3).toLatin1());
    const auto& [hashKey, saltKey, iterationsKey] = kRuntimeUserDigestKeys;
    AppendProperty(record, hashKey, std::string(), hash.toHex().toStdString());
    AppendProperty(record, saltKey, std::string(), salt.toHex().toStdString());
    AppendProperty(record, iterationsKey, std::string(), Text(parts.at(1)));
}

using zm_core_detail::XmlFileWriter;

// The indentation of the root's sections, and of the records directly in a section.
constexpr int kSectionIndent = 1;
constexpr int kRecordIndent = 2;

// Writes the records of one section as they are visited. A record goes into the stream while
// the node it belongs to is the innermost one open; the children of group folders that are
// gathered into a node further out (the section or a listed record) while a record inside it is
// still open come after that record, so they are held as a small tree until it closes.
class SectionWriter
{
public:
    SectionWriter(XmlFileWriter& out, const char* name, std::vector<ZMElementType> groups,
                  Kinds skipped, Zm::int32_t innerFlags, const ZMRuntimeRecordVisitor& visitor)
        : m_Out(out), m_sName(name), m_Groups(std::move(groups)), m_Skipped(skipped),
          m_iInnerFlags(innerFlags), m_Visitor(visitor)
    {
    }

    // The section's closing tag, or the empty section.
    ~SectionWriter()
    {
        if (m_bOpen)
            m_Out.CloseTag(m_sName, kSectionIndent);
        else
            m_Out.Element(m_sName, ptree(), kSectionIndent);
    }

    // Where a record goes: the records of the stream node of a level (0: the section, k: the
    // open record k levels deep) or of a held node.
    struct Place
    {
        int level = 0;
        ptree* node = nullptr;
    };

    // The record of element with its children below it, unless the section wrote it already;
    // the children of its group folders go to gathering, or into the record without one.
    void put(Place parent, ZMCoreBaseElement& element, Zm::int32_t flags, const Place* gathering)
    {
        if (const std::optional<Place> own = begin(parent, element, flags)) {
            walk(gathering ? *gathering : *own, *own, element);
            end(parent, *own);
        }
    }

    // The children of element: group folders flattened into gathering, skipped kinds left out,
    // every other child recorded into parent with its own children below it.
    void walk(Place gathering, Place parent, const ZMCoreBaseElement& element)
    {
        for (const auto& child : element.GetChildren()) {
            if (isOneOf(child->GetType(), m_Groups))
                walk(gathering, gathering, *child);
            else if (!isOneOf(child->GetType(), m_Skipped))
                put(parent, *child, m_iInnerFlags, &gathering);
        }
    }

    // Each listed element as a record in the section; its children gathered into its record
    // (intoRecord) or into the section after it.
    void writeListed(const QList<ZMCoreBaseElement*>& list, Zm::int32_t flags, bool intoRecord)
    {
        const Place section;
        for (ZMCoreBaseElement* element : list) {
            if (intoRecord) {
                put(section, *element, flags, nullptr);
            } else if (const std::optional<Place> own = begin(section, *element, flags)) {
                end(section, *own);
                walk(section, section, *element);
            }
        }
    }

private:
    // Starts the record of element in parent: where its own records go, none when the section
    // wrote it already.
    std::optional<Place> begin(Place parent, ZMCoreBaseElement& element, Zm::int32_t flags)
    {
        if (m_Written.contains(&element))
            return std::nullopt;
        m_Written.insert(&element);
        if (parent.node || parent.level < m_iDepth) {
            ptree& node = AppendNode(parent.node ? *parent.node : held(parent.level), kElement);
            fill(node, element, flags);
            return Place{0, &node};
        }
        ptree node;
        fill(node, element, flags);
        if (!m_bOpen)
            m_Out.OpenTag(m_sName, nullptr, kSectionIndent);
        m_bOpen = true;
        // A record always holds its header properties: never a self-closing tag.
        const int indent = kRecordIndent + parent.level;
        m_Out.OpenTag(kElement, FindAttributes(node), indent);
        m_Out.Contents(node, indent + 1);
        return Place{++m_iDepth, nullptr};
    }

    // Ends the record begun in parent: in the stream its closing tag, then the records held for
    // parent while it was open.
    void end(Place parent, Place own)
    {
        if (own.node)
            return;
        --m_iDepth;
        const int indent = kRecordIndent + parent.level;
        m_Out.CloseTag(kElement, indent);
        ptree& waiting = held(parent.level);
        for (const auto& record : waiting)
            m_Out.Element(record.first, record.second, indent);
        waiting.clear();
    }

    // The record's own node: header, the element's Save with flags, the password digest.
    void fill(ptree& node, ZMCoreBaseElement& element, Zm::int32_t flags)
    {
        AppendAttribute(node, kType, GetElementTypeName(element.GetType()));
        AppendAttribute(node, kPath, Text(element.GetPath()));
        AppendProperty(node, "id", std::string(), NumberText(element.GetID()));
        AppendProperty(node, "elementname", Text(element.GetName()), std::string());
        // Signed, so that "no subtype" (-1) reads back as itself.
        AppendProperty(node, "subtype", std::string(), NumberText(element.GetSubtype()));
        AppendProperty(node, "position", std::string(), Text(element.GetElementPosition()));
        const Zm::int32_t saved = element.GetSaveFlags();
        element.GetSaveFlags() = flags;
        element.Save(node, std::string());
        element.GetSaveFlags() = saved;
        if (ZMRuntimeRecordHoldsDigest(element.GetType()))
            appendPasswordDigest(node);
        if (m_Visitor)
            m_Visitor(element, node);
    }

    // The records that wait for the open record of the next level to close. A deque, since the
    // walk holds references into the trees while another level is added.
    ptree& held(int level)
    {
        if (m_Held.size() <= std::size_t(level))
            m_Held.resize(std::size_t(level) + 1);
        return m_Held[std::size_t(level)];
    }

    XmlFileWriter& m_Out;
    std::string m_sName;
    // Copies: an initializer list's elements end with the full expression that made it.
    std::vector<ZMElementType> m_Groups;
    std::vector<ZMElementType> m_Skipped;
    Zm::int32_t m_iInnerFlags;
    const ZMRuntimeRecordVisitor& m_Visitor;
    QSet<const ZMCoreBaseElement*> m_Written;
    bool m_bOpen = false;
    int m_iDepth = 0; // the open records
    std::deque<ptree> m_Held;
};

void writeArm(ptree& root, const ZMCoreBaseElement* arm, const ZMProjectSettings& settings)
{
    ptree& node = AppendNode(root, "arm");
    if (!arm)
        return;
    AppendAttribute(node, kType, GetElementTypeName(arm->GetType()));
    AppendAttribute(node, kPath, Text(arm->GetPath()));
    AppendProperty(node, "id", NumberText(arm->GetID()));
    AppendProperty(node, "elementname", Text(arm->GetName()), std::string());
    AppendProperty(node, "owner", Text(tr("Owner")), Text(settings.m_sOwner));
    AppendProperty(node, "organization", Text(tr("Organization")), Text(settings.m_sOrganization));
    AppendProperty(node, "comment", Text(tr("Comment")), Text(arm->GetComment()));
    AppendProperty(node, "description", Text(tr("Description")), Text(arm->GetDescription()));
    if (const auto* workstation = dynamic_cast<const ZMCoreARMElement*>(arm))
        workstation->GetSettings().Save(node);
}

using T = ZMElementType;

void writeDrivers(XmlFileWriter& out, const QList<ZMCoreBaseElement*>& drivers,
                  const ZMRuntimeRecordVisitor& visitor)
{
    // Every data-source family's groups are walked, so their tags follow below them.
    const std::vector<ZMElementType> groups = GetDriverGroupKinds();
    SectionWriter writer(out, kRuntimeDriversSection, groups, {}, 0, visitor);
    const SectionWriter::Place section;
    for (ZMCoreBaseElement* element : drivers) {
        if (isOneOf(element->GetType(), groups))
            writer.walk(section, section, *element);
        else
            writer.put(section, *element, 0, nullptr);
    }
}

// The nodes a section writes into a holder, written one level below the root.
void writeNodes(XmlFileWriter& out, const ptree& holder)
{
    for (const auto& node : holder)
        out.Element(node.first, node.second, kSectionIndent);
}

} // namespace

ZMRuntimeProjectSource ZMRuntimeProjectSource::FromTop(const ChildElements_sp_t& top)
{
    ZMRuntimeProjectSource source;
    bool sourcesSeen = false;
    for (const auto& element : top) {
        if (element->GetType() == T::Objects && !source.arm)
            source.arm = childOfKind(element.data(), T::ARM);
        if (element->GetType() != T::Sources_Destinations || sourcesSeen)
            continue;
        sourcesSeen = true;
        for (const auto& category : std::as_const(*element).GetChildren()) {
            if (isOneOf(category->GetType(), {T::Filters, T::Filter}))
                continue;
            for (const auto& driver : std::as_const(*category).GetChildren())
                source.drivers.append(driver.data());
        }
    }
    return source;
}

bool ZMRuntimeRecordHoldsDigest(ZMElementType type)
{
    return isOneOf(type, {ZMElementType::Standard_User, ZMElementType::Default_User});
}

ZMRuntimeProjectWriter::ZMRuntimeProjectWriter(const QString& path)
    : m_pWriter(std::make_unique<XmlFileWriter>(std::make_unique<QSaveFile>(path), path,
                                                tr("The file \"%1\" cannot be written: %2"),
                                                XmlFileWriter::Name::Ours))
{
    m_pWriter->Declaration();
    m_pWriter->OpenTag(kRoot, nullptr, 0);
}

// Unfinished, the temporary file goes with the writer.
ZMRuntimeProjectWriter::~ZMRuntimeProjectWriter() = default;

void ZMRuntimeProjectWriter::AppendSection(ZMRuntimeSection section,
                                           const ZMRuntimeProjectSource& source,
                                           const ZMProjectSettings& settings,
                                           const ZMRuntimeRecordVisitor& visitor)
{
    ZM_ASSERT(static_cast<int>(section) == m_iNextSection);
    ++m_iNextSection;
    XmlFileWriter& out = *m_pWriter;
    const ZMCoreBaseElement* arm = source.arm;
    switch (section) {
    case ZMRuntimeSection::ProjectSettings: {
        ZMProjectSettings exported(settings);
        exported.SetIDCount(ZMIDCountContainer::instance()->GetCurrentID());
        ptree holder;
        exported.Save(holder);
        writeNodes(out, holder);
        return;
    }
    case ZMRuntimeSection::Arm: {
        ptree holder;
        writeArm(holder, arm, settings);
        writeNodes(out, holder);
        return;
    }
    case ZMRuntimeSection::Users:
        SectionWriter(out, "users", {T::Group_Users, T::Default_Users}, {}, 0, visitor)
            .writeListed(listed(childOfKind(arm, T::Users), {T::Group_Users, T::Default_Users}), 0,
                         true);
        return;
    case ZMRuntimeSection::Dictionaries:
        SectionWriter(out, "dictionaries", {T::Message_Dictionaries}, {}, 0, visitor)
            .writeListed(
                listed(childOfKind(arm, T::Message_Dictionaries),
                       {T::Message_System_Dictionary, T::Message_Dictionary,
                        T::Message_Dictionary_Bit8, T::Message_Dictionary_Bit16,
                        T::Message_Dictionary_Bit32, T::Message_Dictionary_Border_Crossings}),
                0, true);
        return;
    case ZMRuntimeSection::Screens: {
        SectionWriter writer(out, "screens", {T::Group_Screens}, {}, 0, visitor);
        if (const ZMCoreBaseElement* graphics = childOfKind(arm, T::Graphic_Objects))
            writer.walk({}, {}, *graphics);
        return;
    }
    case ZMRuntimeSection::Variables:
        SectionWriter(out, "variables", {T::Group_Channels}, {}, 0, visitor)
            .writeListed(listed(childOfKind(arm, T::Channels), {T::Channel}), kTopLevelSaveFlags,
                         false);
        return;
    case ZMRuntimeSection::SysVariables:
        SectionWriter(out, "sys_variables", {T::Group_Channels}, {}, 0, visitor)
            .writeListed(listed(childOfKind(arm, T::Diagnostics_And_Service),
                                {T::Sys_Var_System, T::Sys_Var_DateTime, T::Sys_Var_Message}),
                         kTopLevelSaveFlags, false);
        return;
    case ZMRuntimeSection::Programs:
        SectionWriter(out, "programs", {T::Group_Programs},
                      {T::Header, T::Comment, T::Bookmark, T::Breakpoint}, kProgramPartSaveFlags,
                      visitor)
            .writeListed(listed(childOfKind(arm, T::Programs), {T::Program_ST, T::Program_FBD}),
                         kTopLevelSaveFlags, true);
        return;
    case ZMRuntimeSection::Drivers:
        writeDrivers(out, source.drivers, visitor);
        return;
    }
}

bool ZMRuntimeProjectWriter::Finish(QString* error)
{
    ZM_ASSERT(m_iNextSection == kRuntimeSectionCount);
    m_pWriter->CloseTag(kRoot, 0);
    const bool written = m_pWriter->Finish();
    if (!written && error)
        *error = m_pWriter->Error();
    return written;
}

bool ZMRuntimeProjectWriter::Export(const ChildElements_sp_t& topElements,
                                    const ZMProjectSettings& settings, const QString& path,
                                    QString* error)
{
    const ZMRuntimeProjectSource source = ZMRuntimeProjectSource::FromTop(topElements);
    ZMRuntimeProjectWriter writer(path);
    for (int section = 0; section < kRuntimeSectionCount; ++section)
        writer.AppendSection(static_cast<ZMRuntimeSection>(section), source, settings);
    return writer.Finish(error);
}
