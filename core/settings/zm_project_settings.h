#pragma once

// What describes a project as a whole: the saved element id counter, the project's GUID, owner,
// organisation, comment, description, a password of the sheet that no file keeps, and three time
// stamps.
//
// Settings classes of the project model follow one convention, which this class is the first of:
// a plain class without a common base, held by value in its owner (here the project, ZMCore);
// defaults set by the constructor; Load reads the stored fields from "property" children with
// name and value attributes (unknown names skipped, the later duplicate wins, a missing or
// unreadable value keeps the present one); Save appends one such child per stored field in a
// fixed order; GetProperties describes the fields for the property sheet as "group" and "property"
// rows; UpdateProperties takes the edited rows back. The helpers of
// core/base/zm_core_property_tree.h do the reading and writing for every settings class.
//
// Ownership: a plain value; the tree arguments belong to the caller.
// Thread: the owner's thread (the GUI thread in the development environment).
// Errors: none thrown; Load returns false when the project file has no usable settings node.

#include "core/base/izm_properties_handler.h"
#include "core/settings/zm_settings_field_table_fwd.h"

#include <QString>
#include <QVariant>

#include <boost/property_tree/ptree_fwd.hpp>

class ZMProjectSettings
{
public:
    // A new GUID, "0" as id counter, the other texts empty.
    ZMProjectSettings();

    // The id counter text as a number; 0 when it is not one.
    long GetIDCount() const;
    void SetIDCount(long id);

    // Reads the "project_settings" child of the project file's root node. Comment, description and
    // password are emptied first. False, with nothing else changed, when the node is missing or
    // empty. An empty stored GUID is replaced by a new one, an empty stored date of creation by the
    // present time.
    bool Load(const boost::property_tree::ptree& root);
    // Appends a "project_settings" node to root with the nine stored properties (no password).
    void Save(boost::property_tree::ptree& root) const;
    // The sheet of the project: caption, "General" (owner, organization, comment, description)
    // and "Project" (the password, edited here and kept in memory only). The flags do not change
    // it.
    boost::property_tree::ptree GetProperties(QFlags<GetPropertiesFlag> flags) const;
    // Takes owner, organization, comment, description and password from an edited description.
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value);

    // The present local time in the stored form "hh:mm:ss dd-MM-yyyy".
    static QString CurrentDateText();

    // The rows of the "project_settings" node and of the sheet.
    static const ZMSettingsFieldTable<ZMProjectSettings>& Fields();

    QString m_sIDCount;            // "id_count": the next element id as decimal text
    QString m_sGUID;               // "guid"
    QString m_sOwner;              // "owner"
    QString m_sOrganization;       // "organization"
    QString m_sComment;            // "comment"
    QString m_sDescription;        // "description"
    QString m_sPassword;           // "password": shown in the sheet, never stored, emptied by Load
    QString m_sDateOfCreation;     // "date_of_creation"
    QString m_sDateOfModification; // "date_of_last_modification"
    QString m_sDateOfExportToRTM;  // "date_of_last_export_to_rtm"
};
