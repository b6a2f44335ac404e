#include "core/settings/zm_project_settings.h"

#include "core/base/zm_core_property_tree.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QUuid>

using namespace zm_ptree;

namespace {

constexpr char kNode[] = "project_settings";
constexpr char kIdCount[] = "id_count";
constexpr char kGuid[] = "guid";
constexpr char kOwner[] = "owner";
constexpr char kOrganization[] = "organization";
constexpr char kComment[] = "comment";
constexpr char kDescription[] = "description";
constexpr char kPassword[] = "password";
constexpr char kDateOfCreation[] = "date_of_creation";
constexpr char kDateOfModification[] = "date_of_last_modification";
constexpr char kDateOfExport[] = "date_of_last_export_to_rtm";

constexpr char kTextEditor[] = "text";
constexpr char kPasswordEditor[] = "password";

QString tr(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

QString newGuid()
{
    return QUuid::createUuid().toString();
}

} // namespace

ZMProjectSettings::ZMProjectSettings() : m_sIDCount(QStringLiteral("0")), m_sGUID(newGuid()) {}

long ZMProjectSettings::GetIDCount() const
{
    long id = 0;
    ReadInt64(Text(m_sIDCount), id);
    return id;
}

void ZMProjectSettings::SetIDCount(long id)
{
    m_sIDCount = QString::number(id);
}

QString ZMProjectSettings::CurrentDateText()
{
    return QLocale::c().toString(QDateTime::currentDateTime(),
                                 QStringLiteral("hh:mm:ss dd-MM-yyyy"));
}

bool ZMProjectSettings::Load(const ptree& root)
{
    m_sComment.clear();
    m_sDescription.clear();
    m_sPassword.clear();

    const auto node = root.get_child_optional(kNode);
    if (!node || node->empty())
        return false;

    ForEachProperty(*node, [this](const std::string& name, const ptree& property) {
        if (name == kIdCount) {
            ReadValue(property, m_sIDCount);
        } else if (name == kGuid) {
            ReadValue(property, m_sGUID);
            if (m_sGUID.isEmpty())
                m_sGUID = newGuid();
        } else if (name == kOwner) {
            ReadValue(property, m_sOwner);
        } else if (name == kOrganization) {
            ReadValue(property, m_sOrganization);
        } else if (name == kComment) {
            ReadValue(property, m_sComment);
        } else if (name == kDescription) {
            ReadValue(property, m_sDescription);
        } else if (name == kDateOfCreation) {
            ReadValue(property, m_sDateOfCreation);
            if (m_sDateOfCreation.isEmpty())
                m_sDateOfCreation = CurrentDateText();
        } else if (name == kDateOfModification) {
            ReadValue(property, m_sDateOfModification);
        } else if (name == kDateOfExport) {
            ReadValue(property, m_sDateOfExportToRTM);
        }
    });
    return true;
}

void ZMProjectSettings::Save(ptree& root) const
{
    ptree& node = AppendNode(root, kNode);
    AppendProperty(node, kIdCount, Text(m_sIDCount));
    AppendProperty(node, kGuid, Text(m_sGUID));
    AppendProperty(node, kOwner, Text(m_sOwner));
    AppendProperty(node, kOrganization, Text(m_sOrganization));
    AppendProperty(node, kComment, Text(m_sComment));
    AppendProperty(node, kDescription, Text(m_sDescription));
    AppendProperty(node, kDateOfCreation, Text(m_sDateOfCreation));
    AppendProperty(node, kDateOfModification, Text(m_sDateOfModification));
    AppendProperty(node, kDateOfExport, Text(m_sDateOfExportToRTM));
}

ptree ZMProjectSettings::GetProperties(QFlags<GetPropertiesFlag>) const
{
    ptree tree;
    AppendAttribute(AppendNode(tree, kCaption), kTitle, Text(tr("Project Settings")));

    ptree& general = AppendGroup(tree, tr("General"));
    AppendRow(general, kOwner, tr("Owner"), kTextEditor, Text(m_sOwner));
    AppendRow(general, kOrganization, tr("Organization"), kTextEditor, Text(m_sOrganization));
    AppendRow(general, kComment, tr("Comment"), kTextEditor, Text(m_sComment));
    AppendRow(general, kDescription, tr("Description"), kTextEditor, Text(m_sDescription));

    ptree& project = AppendGroup(tree, tr("Project"));
    AppendRow(project, kPassword, tr("Password"), kPasswordEditor, Text(m_sPassword));
    return tree;
}

void ZMProjectSettings::UpdateProperties(ptree& tree, QVariant)
{
    ForEachEditedRow(tree, [this](const std::string& name, const ptree& row) {
        if (name == kOwner)
            ReadValue(row, m_sOwner);
        else if (name == kOrganization)
            ReadValue(row, m_sOrganization);
        else if (name == kComment)
            ReadValue(row, m_sComment);
        else if (name == kDescription)
            ReadValue(row, m_sDescription);
        else if (name == kPassword)
            ReadValue(row, m_sPassword);
    });
}
