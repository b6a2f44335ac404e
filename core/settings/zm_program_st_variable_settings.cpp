/*
 * Turns a variable's declaration text into a data dimension and an initial value, and stores the
 * variable's settings in a property tree. The declaration is parsed anew on each request, so
 * nothing derived from it can go stale. One field table drives defaults, loading and saving, while
 * the typed line is handled by hand beside it in Load and Save.
 */
#include "core/settings/zm_program_st_variable_settings.h"

#include "core/base/zm_core_property_tree.h"
#include "core/settings/zm_settings_field_table.h"
#include "core/settings/zm_tag_field_bounds.h"

#include <QHash>

using boost::property_tree::ptree;

namespace {

const QString kTypeSeparator = QStringLiteral(":");
const QString kAssignment = QStringLiteral(":=");
const QString kEnd = QStringLiteral(";");
// Written only for a variable that holds a typed line, so the files of all other variables stay
// as they were.
constexpr char kTypedLine[] = "typed";

CZMDataDimension dimensionOfTypeName(const QString& typeName)
{
    static const QHash<QString, CZMDataDimension> names = {
        {QStringLiteral("BIT"), dtBIT},       {QStringLiteral("BOOL"), dtBOOL},
        {QStringLiteral("SINT"), dtSINT},     {QStringLiteral("USINT"), dtUSINT},
        {QStringLiteral("INT"), dtINT},       {QStringLiteral("UINT"), dtUINT},
        {QStringLiteral("DINT"), dtDINT},     {QStringLiteral("UDINT"), dtUDINT},
        {QStringLiteral("LINT"), dtLINT},     {QStringLiteral("ULINT"), dtULINT},
        {QStringLiteral("REAL"), dtREAL},     {QStringLiteral("LREAL"), dtLREAL},
        {QStringLiteral("STRING"), dtSTRING}, {QStringLiteral("COLOR"), dtCOLOR}};
    return names.value(typeName, dtLREAL);
}

} // namespace

const ZMSettingsFieldTable<ZMProgramSTVariableSettings>& ZMProgramSTVariableSettings::Fields()
{
    using S = ZMProgramSTVariableSettings;
    using Field = ZMSettingsField<S>;
    // Built once, on the first call, and shared by all objects.
    static const ZMSettingsFieldTable<S> table{
        Field::Text("text", &S::m_sText),
        Field::Text("name", &S::m_sName),
        Field::Int("direction", &S::m_eDirection, tdIN).Range(zm_tag_bounds::kVariableDirection),
        Field::LinkEnd(),
    };
    return table;
}

ZMProgramSTVariableSettings::ZMProgramSTVariableSettings()
{
    // Direction gets its initial IN only here; the typed line has no row and starts empty as a
    // QString.
    Fields().SetDefaults(*this);
}

CZMDataDimension ZMProgramSTVariableSettings::Dimension() const
{
    const int typeStart = m_sText.indexOf(kTypeSeparator);
    int typeEnd = m_sText.indexOf(kAssignment);
    if (typeEnd < 0)
        typeEnd = m_sText.indexOf(kEnd);
    // The first ":" may belong to ":=". In "x := 5;" both searches give 2, and 3 >= 2 means no
    // type. In "x : INT := 5;" they give 2 and 8, leaving " INT " to trim.
    if (typeStart < 0 || typeStart + 1 >= typeEnd)
        return dtLREAL;
    return dimensionOfTypeName(
        m_sText.mid(typeStart + 1, typeEnd - typeStart - 1).trimmed().toUpper());
}

QString ZMProgramSTVariableSettings::InitialValue() const
{
    const int typeStart = m_sText.indexOf(kTypeSeparator);
    const int assignment = m_sText.indexOf(kAssignment);
    if (typeStart < 0 || assignment < 0 || typeStart + 1 >= assignment)
        return QString();
    const int valueStart = assignment + kAssignment.size();
    // Searching from the value's start ignores any earlier ";".
    const int end = m_sText.indexOf(kEnd, valueStart);
    if (end < 0)
        return QString();
    return m_sText.mid(valueStart, end - valueStart).trimmed();
}

bool ZMProgramSTVariableSettings::Load(const ptree& node)
{
    // Cleared first because a node without "typed" would otherwise leave the line of an earlier
    // load in place.
    m_sTypedLine.clear();
    zm_ptree::ForEachProperty(node, [this](const std::string& name, const ptree& property) {
        if (name == kTypedLine)
            zm_ptree::ReadValue(property, m_sTypedLine);
    });
    return Fields().Load(*this, node);
}

void ZMProgramSTVariableSettings::Save(ptree& node) const
{
    Fields().Save(*this, node);
    if (m_sTypedLine.isEmpty())
        return;
    // Among the properties, before the link records.
    ptree typed;
    zm_ptree::AppendProperty(typed, kTypedLine, zm_ptree::Text(m_sTypedLine));
    // The table has already written the links, so appending would put "typed" after them. Without
    // links the search stops at the end, and the insert appends.
    auto links = node.begin();
    while (links != node.end() && links->first != "link")
        ++links;
    node.insert(links, typed.front());
}
