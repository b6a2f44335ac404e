#include "core/settings/zm_project_settings.h"

#include "core/settings/zm_settings_field_table.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QUuid>

using namespace zm_ptree;

namespace {

constexpr char kNode[] = "project_settings";

QString tr(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

QString newGuid()
{
    return QUuid::createUuid().toString();
}

} // namespace

const ZMSettingsFieldTable<ZMProjectSettings>& ZMProjectSettings::Fields()
{
    using S = ZMProjectSettings;
    using Field = ZMSettingsField<S>;
    static const ZMSettingsFieldTable<S> table{
        Field::Text("id_count", &S::m_sIDCount, QStringLiteral("0")),
        // Each object gets a new GUID in its constructor; the row's default is never kept.
        Field::Text("guid", &S::m_sGUID),
        Field::Text("owner", &S::m_sOwner)
            .Sheet(QT_TRANSLATE_NOOP("QObject", "General"), QT_TRANSLATE_NOOP("QObject", "Owner")),
        Field::Text("organization", &S::m_sOrganization)
            .Sheet("General", QT_TRANSLATE_NOOP("QObject", "Organization")),
        Field::Text("comment", &S::m_sComment)
            .Sheet("General", QT_TRANSLATE_NOOP("QObject", "Comment"))
            .Length(zm_settings::kLongTextLength),
        Field::Text("description", &S::m_sDescription)
            .Sheet("General", QT_TRANSLATE_NOOP("QObject", "Description"))
            .Length(zm_settings::kLongTextLength),
        // Edited in the sheet and held in memory only: no file, project or runtime, keeps it, and
        // opening a project empties it.
        Field::Text("password", &S::m_sPassword)
            .NotStored()
            .Sheet(QT_TRANSLATE_NOOP("QObject", "Project"),
                   QT_TRANSLATE_NOOP("QObject", "Password"), "password"),
        Field::Text("date_of_creation", &S::m_sDateOfCreation),
        Field::Text("date_of_last_modification", &S::m_sDateOfModification),
        Field::Text("date_of_last_export_to_rtm", &S::m_sDateOfExportToRTM),
    };
    return table;
}

ZMProjectSettings::ZMProjectSettings()
{
    Fields().SetDefaults(*this);
    m_sGUID = newGuid();
}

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
    Fields().Load(*this, *node);
    // A project always has a GUID and a date of creation: a stored one that is empty, or has no
    // value while the present one is empty, is replaced.
    ForEachProperty(*node, [this](const std::string& name, const ptree&) {
        if (name == "guid" && m_sGUID.isEmpty())
            m_sGUID = newGuid();
        else if (name == "date_of_creation" && m_sDateOfCreation.isEmpty())
            m_sDateOfCreation = CurrentDateText();
    });
    return true;
}

void ZMProjectSettings::Save(ptree& root) const
{
    Fields().Save(*this, AppendNode(root, kNode));
}

ptree ZMProjectSettings::GetProperties(QFlags<GetPropertiesFlag>) const
{
    ptree tree;
    AppendAttribute(AppendNode(tree, kCaption), kTitle, Text(tr("Project Settings")));
    return Fields().GetProperties(*this, tree);
}

void ZMProjectSettings::UpdateProperties(ptree& tree, QVariant)
{
    Fields().UpdateProperties(*this, tree);
}
