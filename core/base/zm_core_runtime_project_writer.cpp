#include "core/base/zm_core_runtime_project_writer.h"

#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_property_tree.h"
#include "core/elements/zm_core_arm_element.h"
#include "core/settings/zm_project_settings.h"
#include "zm_common/zm_password_verifier.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QSet>
#include <QStringList>

#include <boost/property_tree/xml_parser.hpp>

#include <initializer_list>
#include <sstream>
#include <vector>

using namespace zm_ptree;

namespace {

using Kinds = std::initializer_list<ZMElementType>;

constexpr char kRoot[] = "ZM_SCADA";
constexpr char kPath[] = "path";
constexpr char kEncoding[] = "utf-8";
constexpr char kPasswordVerifierKey[] = "password_verifier";
constexpr char kPasswordHashKey[] = "password_hash";
constexpr char kPasswordSaltKey[] = "password_salt";
constexpr char kPasswordIterationsKey[] = "password_iterations";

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
    AppendProperty(record, kPasswordHashKey, std::string(), hash.toHex().toStdString());
    AppendProperty(record, kPasswordSaltKey, std::string(), salt.toHex().toStdString());
    AppendProperty(record, kPasswordIterationsKey, std::string(), Text(parts.at(1)));
}

// Writes the records of one section.
class SectionWriter
{
public:
    SectionWriter(Kinds groups, Kinds skipped, Zm::int32_t innerFlags,
                  const ZMRuntimeRecordVisitor& visitor)
        : m_Groups(groups), m_Skipped(skipped), m_iInnerFlags(innerFlags), m_Visitor(visitor)
    {
    }

    // The record of element under parent; null when the element was written already.
    ptree* record(ptree& parent, ZMCoreBaseElement& element, Zm::int32_t flags)
    {
        if (m_Written.contains(&element))
            return nullptr;
        m_Written.insert(&element);
        ptree& node = AppendNode(parent, kElement);
        AppendAttribute(node, kType, GetElementTypeName(element.GetType()));
        AppendAttribute(node, kPath, Text(element.GetPath()));
        AppendProperty(node, "id", std::string(), NumberText(element.GetID()));
        AppendProperty(node, "elementname", Text(element.GetName()), std::string());
        // Signed, so that "no subtype" (-1) reads back as itself.
        AppendProperty(node, "subtype", std::string(), NumberText(element.GetSubtype()));
        AppendProperty(node, "position", std::string(), Text(element.GetElementPosition()));
        if (m_Visitor)
            m_Visitor(element);
        const Zm::int32_t saved = element.GetSaveFlags();
        element.GetSaveFlags() = flags;
        element.Save(node, std::string());
        element.GetSaveFlags() = saved;
        if (isOneOf(element.GetType(), {ZMElementType::Standard_User, ZMElementType::Default_User}))
            appendPasswordDigest(node);
        return &node;
    }

    // The children of element: group folders flattened into gathering, skipped kinds left out,
    // every other child recorded under parent with its own children below it.
    void walk(ptree& gathering, ptree& parent, const ZMCoreBaseElement& element)
    {
        for (const auto& child : element.GetChildren()) {
            if (isOneOf(child->GetType(), m_Groups)) {
                walk(gathering, gathering, *child);
            } else if (!isOneOf(child->GetType(), m_Skipped)) {
                if (ptree* node = record(parent, *child, m_iInnerFlags))
                    walk(gathering, *node, *child);
            }
        }
    }

    // Each listed element as a record in section; its children gathered into its record
    // (intoRecord) or into the section.
    void writeListed(ptree& section, const QList<ZMCoreBaseElement*>& list, Zm::int32_t flags,
                     bool intoRecord)
    {
        for (ZMCoreBaseElement* element : list) {
            ptree* node = record(section, *element, flags);
            if (!node)
                continue;
            if (intoRecord)
                walk(*node, *node, *element);
            else
                walk(section, section, *element);
        }
    }

private:
    // Copies: an initializer list's elements end with the full expression that made it.
    std::vector<ZMElementType> m_Groups;
    std::vector<ZMElementType> m_Skipped;
    Zm::int32_t m_iInnerFlags;
    const ZMRuntimeRecordVisitor& m_Visitor;
    QSet<const ZMCoreBaseElement*> m_Written;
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

void writeDrivers(ptree& section, const QList<ZMCoreBaseElement*>& drivers,
                  const ZMRuntimeRecordVisitor& visitor)
{
    const Kinds groups = {T::Group_Read_Write_Driver, T::Group_Modbus, T::Group_Generators,
                          T::Group_Database};
    SectionWriter writer(groups, {}, 0, visitor);
    for (ZMCoreBaseElement* element : drivers) {
        if (isOneOf(element->GetType(), groups))
            writer.walk(section, section, *element);
        else if (ptree* node = writer.record(section, *element, 0))
            writer.walk(*node, *node, *element);
    }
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

ptree ZMRuntimeProjectWriter::NewDocument()
{
    ptree document;
    document.add_child(kRoot, ptree());
    return document;
}

void ZMRuntimeProjectWriter::AppendSection(ptree& document, ZMRuntimeSection section,
                                           const ZMRuntimeProjectSource& source,
                                           const ZMProjectSettings& settings,
                                           const ZMRuntimeRecordVisitor& visitor)
{
    ptree& root = document.get_child(kRoot);
    const ZMCoreBaseElement* arm = source.arm;
    switch (section) {
    case ZMRuntimeSection::ProjectSettings: {
        ZMProjectSettings exported(settings);
        exported.SetIDCount(ZMIDCountContainer::instance()->GetCurrentID());
        exported.Save(root);
        return;
    }
    case ZMRuntimeSection::Arm:
        writeArm(root, arm, settings);
        return;
    case ZMRuntimeSection::Users:
        SectionWriter({T::Group_Users, T::Default_Users}, {}, 0, visitor)
            .writeListed(AppendNode(root, "users"),
                         listed(childOfKind(arm, T::Users), {T::Group_Users, T::Default_Users}), 0,
                         true);
        return;
    case ZMRuntimeSection::Dictionaries:
        SectionWriter({T::Message_Dictionaries}, {}, 0, visitor)
            .writeListed(
                AppendNode(root, "dictionaries"),
                listed(childOfKind(arm, T::Message_Dictionaries),
                       {T::Message_System_Dictionary, T::Message_Dictionary,
                        T::Message_Dictionary_Bit8, T::Message_Dictionary_Bit16,
                        T::Message_Dictionary_Bit32, T::Message_Dictionary_Border_Crossings}),
                0, true);
        return;
    case ZMRuntimeSection::Screens: {
        ptree& node = AppendNode(root, "screens");
        if (const ZMCoreBaseElement* graphics = childOfKind(arm, T::Graphic_Objects))
            SectionWriter({T::Group_Screens}, {}, 0, visitor).walk(node, node, *graphics);
        return;
    }
    case ZMRuntimeSection::Variables:
        SectionWriter({T::Group_Channels}, {}, 0, visitor)
            .writeListed(AppendNode(root, "variables"),
                         listed(childOfKind(arm, T::Channels), {T::Channel}), kTopLevelSaveFlags,
                         false);
        return;
    case ZMRuntimeSection::SysVariables:
        SectionWriter({T::Group_Channels}, {}, 0, visitor)
            .writeListed(AppendNode(root, "sys_variables"),
                         listed(childOfKind(arm, T::Diagnostics_And_Service),
                                {T::Sys_Var_System, T::Sys_Var_DateTime, T::Sys_Var_Message}),
                         kTopLevelSaveFlags, false);
        return;
    case ZMRuntimeSection::Programs:
        SectionWriter({T::Group_Programs}, {T::Header, T::Comment, T::Bookmark, T::Breakpoint},
                      kProgramPartSaveFlags, visitor)
            .writeListed(AppendNode(root, "programs"),
                         listed(childOfKind(arm, T::Programs), {T::Program_ST, T::Program_FBD}),
                         kTopLevelSaveFlags, true);
        return;
    case ZMRuntimeSection::Drivers:
        writeDrivers(AppendNode(root, "drivers"), source.drivers, visitor);
        return;
    }
}

ptree ZMRuntimeProjectWriter::BuildDocument(const ChildElements_sp_t& topElements,
                                            const ZMProjectSettings& settings)
{
    ptree document = NewDocument();
    const ZMRuntimeProjectSource source = ZMRuntimeProjectSource::FromTop(topElements);
    for (int section = 0; section < kRuntimeSectionCount; ++section)
        AppendSection(document, static_cast<ZMRuntimeSection>(section), source, settings);
    return document;
}

bool ZMRuntimeProjectWriter::WriteFile(const QString& path, const ptree& document, QString* error)
{
    std::ostringstream xml;
    boost::property_tree::write_xml(
        xml, document,
        boost::property_tree::xml_writer_make_settings<std::string>('\t', 1, kEncoding));
    const std::string text = xml.str();
    const QByteArray base64 = QByteArray::fromRawData(text.data(), int(text.size())).toBase64();

    QSaveFile file(path);
    const bool written =
        file.open(QIODevice::WriteOnly) && file.write(base64) == base64.size() && file.commit();
    if (!written && error)
        *error = tr("The file \"%1\" cannot be written: %2").arg(path, file.errorString());
    return written;
}

bool ZMRuntimeProjectWriter::Export(const ChildElements_sp_t& topElements,
                                    const ZMProjectSettings& settings, const QString& path,
                                    QString* error)
{
    return WriteFile(path, BuildDocument(topElements, settings), error);
}
