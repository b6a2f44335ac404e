#pragma once

// The settings of one variable of an ST program: its ST declaration (name, ":", type name,
// optionally ":=" and an initial value, ";"), the name the ST editor lists it under, its direction
// (IN for the input panel, OUT for the output panel) and its link field. The data dimension and
// the initial value are read from the declaration. A variable the panel made of a declaration the
// engineer had typed in the program's text also keeps that line as it was typed: it is theirs, and
// goes back to the text when the variable is deleted.
//
// Follows the settings convention of ZMProjectSettings; the variable has no property-sheet rows.
//
// Ownership: a plain value held by its ST variable element, which removes the links (also at the
// far ends) before the settings go; the trees belong to the caller.
// Thread: the owner's thread (the GUI thread in the development environment).
// Errors: none thrown. A declaration without the required form gives LREAL as dimension and an
// empty initial value; unreadable stored values keep the present value.

#include "core/link_fields/zm_link_fields.h"
#include "core/settings/zm_settings_link_field.h"
#include "core/settings/zm_settings_field_table_fwd.h"

#include <QString>
#include <QVariant>

#include <boost/property_tree/ptree_fwd.hpp>

// The link operations come from the link field base (ZMSettingsLinkField).
class ZMProgramSTVariableSettings : public ZMSettingsLinkField
{
public:
    // Empty declaration and name, direction IN, no links.
    ZMProgramSTVariableSettings();

    QString VariableText() const { return m_sText; }
    void setVariableText(const QString& text) { m_sText = text; }
    QString VariableName() const { return m_sName; }
    void setVariableName(const QString& name) { m_sName = name; }
    CZMDirection Direction() const { return m_eDirection; }
    void setDirection(CZMDirection direction) { m_eDirection = direction; }
    // The program text's own line the declaration was taken from, as typed; empty for a
    // declaration the panel wrote itself.
    QString TypedLine() const { return m_sTypedLine; }
    void setTypedLine(const QString& line) { m_sTypedLine = line; }

    // The type between the first ":" and the first ":=" (or, without one, the first ";"), in any
    // letter case and with blanks around it; a type name not in the table, or a declaration
    // without that form, gives LREAL.
    CZMDataDimension Dimension() const;
    // The trimmed text between the first ":=" and the first ";" after it; empty when the
    // declaration has no such form or no initial value.
    QString InitialValue() const;

    // --- Storage and property sheet.
    // Reads "text", "name", "direction" and "typed" (none when the node has no such property);
    // the link field is rebuilt only when the node has "link" children. Always true.
    bool Load(const boost::property_tree::ptree& node);
    // Appends "text", "name", "direction", "typed" when there is a typed line (older readers pass
    // over a property they do not know), then the link records without far-end GUIDs.
    void Save(boost::property_tree::ptree& node) const;
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& tree) const
    {
        return tree;
    }
    void UpdateProperties(boost::property_tree::ptree&, QVariant) {}

    // The stored rows, then the link end; no sheet rows.
    static const ZMSettingsFieldTable<ZMProgramSTVariableSettings>& Fields();

private:
    QString m_sText;
    QString m_sName;
    CZMDirection m_eDirection;
    QString m_sTypedLine;
};
