#include "core/settings/zm_program_st_settings.h"

#include "core/base/zm_core_property_tree.h"
#include "core/settings/zm_program_settings_p.h"
#include "core/settings/zm_settings_field_table.h"
#include "zm_common/process/zm_assert.h"

#include <QCoreApplication>
#include <QStringList>

using namespace zm_ptree;
using namespace zm_program_settings;

namespace {

const QString kHeaderWord = QStringLiteral("Program ");
// The stored key of the code's table of source places.
constexpr char kCodePlaces[] = "code_places";
// The stored key of the build's warnings of runs it foresees failing.
constexpr char kBuildWarnings[] = "build_warnings";

QString programName(QString name)
{
    return name.replace(QLatin1Char(' '), QLatin1Char('_'));
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The position of the header word on the line starting at lineStart, when the line begins, after
// blanks and tabs, with "Program " in any letter case; -1 otherwise.
int headerOnLine(const QString& text, int lineStart)
{
    int pos = lineStart;
    while (pos < text.size() && isBlank(text.at(pos)))
        ++pos;
    return text.midRef(pos, kHeaderWord.size()).compare(kHeaderWord, Qt::CaseInsensitive) == 0 ? pos
                                                                                               : -1;
}

// The position of the header word of the program's own header: on the first read-only line that
// holds one (a comment the engineer wrote above the header may well begin with "Program "), else
// on the first line that does; -1 when there is none.
int headerPosition(const QString& text, const QList<int>& readOnly)
{
    for (const bool readOnlyOnly : {true, false}) {
        int lineStart = 0;
        int line = 0;
        while (lineStart <= text.size()) {
            if (!readOnlyOnly || readOnly.contains(line)) {
                const int header = headerOnLine(text, lineStart);
                if (header >= 0)
                    return header;
            }
            const int lineFeed = text.indexOf(QLatin1Char('\n'), lineStart);
            if (lineFeed < 0)
                break;
            lineStart = lineFeed + 1;
            ++line;
        }
    }
    return -1;
}

} // namespace

const ZMSettingsFieldTable<ZMProgramSTSettings>& ZMProgramSTSettings::Fields()
{
    using S = ZMProgramSTSettings;
    using Field = ZMSettingsField<S>;
    const auto number = [](const char* key, Zm::uint32_t S::*member, Zm::uint32_t value) {
        return Field::Custom(key, member, value, &ReadUInt32, &UInt32Text);
    };
    static const ZMSettingsFieldTable<S> table{
        number(kExecutionMethod, &S::m_uExecutionMethod, ExecuteInThread)
            .Sheet(kExecutionGroup, kExecutionMethodTitle, kExecutionMethodEditor),
        Field::Text("text", &S::m_sText)
            .OmittedBy(int(SaveFlag::NoSTText))
            .Length(zm_settings::kProgramLength),
        Field::Text("code", &S::m_sCode).Length(zm_settings::kProgramLength),
        number("flags", &S::m_uFlags, 0),
        Field::Text("ro_indexes", &S::m_sROIndexes)
            .OmittedBy(int(SaveFlag::NoSTReadOnlyLines))
            .Length(zm_settings::kScriptLength),
        // Any budget loads as stored, 0 and one past the sheet's offer too: the run takes it,
        // and a run it stops is told with the budget and where to mend it.
        Field::Custom("run_budget", &S::m_uRunBudget, zm_st_interpretator::kDefaultRunBudget,
                      &ReadUInt32, &UInt32Text)
            .Sheet(kExecutionGroup,
                   QT_TRANSLATE_NOOP("QObject", "Run Budget (Loop Passes and Calls)"),
                   "run_budget"),
    };
    return table;
}

ZMProgramSTSettings::ZMProgramSTSettings()
    : m_sLibrary(QStringLiteral("zm_st_intrpr")), m_Links(ZMLinkBase::multiple)
{
    Fields().SetDefaults(*this);
}

bool ZMProgramSTSettings::InitNewProgramText(const QString& elementName)
{
    if (!m_sText.isEmpty())
        return false;
    m_sText = QStringLiteral("Program %1\n\nend_program").arg(programName(elementName));
    m_sROIndexes = QStringLiteral("0,2");
    return true;
}

void ZMProgramSTSettings::SetEditedText(const QString& text, const QList<int>& readOnlyLines)
{
    m_sText = text;
    QStringList numbers;
    numbers.reserve(readOnlyLines.size());
    for (int line : readOnlyLines)
        numbers.append(QString::number(line));
    m_sROIndexes = numbers.join(QLatin1Char(','));
    m_sCode.clear();
    m_sCodePlaces.clear();
    m_BuildWarnings.clear();
    m_sBuildError.clear();
    m_uFlags = (m_uFlags & ~Zm::uint32_t(FlagCompiled)) | FlagTextOrCompile;
}

void ZMProgramSTSettings::SetCompiledCode(const QString& code, const QString& buildError,
                                          const QString& places, const QStringList& warnings)
{
    m_sCode = code;
    m_sCodePlaces = code.isEmpty() ? QString() : places;
    m_BuildWarnings = code.isEmpty() ? QStringList() : warnings;
    m_sBuildError = code.isEmpty() ? buildError : QString();
    if (code.isEmpty())
        m_uFlags &= ~Zm::uint32_t(FlagCompiled);
    else
        m_uFlags |= FlagCompiled;
    m_uFlags |= FlagTextOrCompile;
}

QList<int> ZMProgramSTSettings::ReadOnlyLines() const
{
    QList<int> lines;
    const QStringList parts = m_sROIndexes.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        int line = 0;
        if (ReadInt32(Text(part), line))
            lines.append(line);
    }
    return lines;
}

bool ZMProgramSTSettings::DoChangeProgramName(const QString& newName)
{
    ZM_ASSERT(!newName.isEmpty());
    if (m_sText.trimmed().isEmpty())
        return false;
    const int header = headerPosition(m_sText, ReadOnlyLines());
    if (header < 0)
        return false;
    int nameStart = header + kHeaderWord.size();
    while (nameStart < m_sText.size() && isBlank(m_sText.at(nameStart)))
        ++nameStart;
    // The name is one word: what follows it on the line (a comment, a CR of a CR LF) stays.
    int nameEnd = nameStart;
    while (nameEnd < m_sText.size() && !m_sText.at(nameEnd).isSpace())
        ++nameEnd;
    const QString name = programName(newName);
    if (m_sText.midRef(nameStart, nameEnd - nameStart) == name &&
        nameStart == header + kHeaderWord.size())
        return false;
    // Only the header: the old name may also stand in comments or in longer names.
    m_sText.replace(header, nameEnd - header, kHeaderWord + name);
    return true;
}

bool ZMProgramSTSettings::AddLink(long selfId, long externalId, ZMLinkType type,
                                  CZMDirection direction, CZMDataDimension dimension, bool event,
                                  const QString& subName, const QString& converterParams,
                                  bool always)
{
    return m_Links.AddLink(selfId, externalId, type, direction, dimension, event, subName,
                           converterParams, QString(), always);
}

QString ZMProgramSTSettings::GetLinksToolTip(bool subnameAtFarEnd, int index) const
{
    return m_Links.GetLinksToolTip(subnameAtFarEnd, index);
}

QString ZMProgramSTSettings::GetLinksToolTip(bool subnameAtFarEnd, CZMDirection direction) const
{
    return m_Links.GetLinksToolTip(subnameAtFarEnd, direction);
}

bool ZMProgramSTSettings::Load(const ptree& node)
{
    Fields().Load(*this, node);
    // The places go with the code they were written for: written only beside code that has
    // places, so code stored without the key (an older file, or code without places) has none.
    // So do the build's warnings.
    QString places;
    QString warnings;
    bool code = false;
    ForEachProperty(node, [&](const std::string& name, const ptree& property) {
        QString value;
        code = code || name == "code";
        const bool known = name == kCodePlaces || name == kBuildWarnings;
        if (known && ReadValue(property, value) &&
            std::size_t(value.size()) <= zm_settings::kProgramLength)
            (name == kCodePlaces ? places : warnings) = value;
    });
    if (code) {
        m_sCodePlaces = m_sCode.isEmpty() ? QString() : places;
        m_BuildWarnings = m_sCode.isEmpty() ? QStringList()
                                            : warnings.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    m_Links.FromPropertyTree(node);
    return true;
}

void ZMProgramSTSettings::Save(ptree& node, SaveFlags saveFlags) const
{
    Fields().Save(*this, node, std::string(), int(saveFlags));
    // Carried by the runtime's export with the code: the runtime tells a fault's line by it.
    if (!m_sCodePlaces.isEmpty())
        AppendProperty(node, kCodePlaces, Text(m_sCodePlaces));
    // The export tells them; the runtime has no use for them.
    if (!m_BuildWarnings.isEmpty() && !(int(saveFlags) & int(SaveFlag::NoSTText)))
        AppendProperty(node, kBuildWarnings, Text(m_BuildWarnings.join(QLatin1Char('\n'))));
    m_Links.ToPropertyTree(node, std::string());
}

ptree& ZMProgramSTSettings::GetProperties(ptree& tree) const
{
    return Fields().GetProperties(*this, tree);
}

void ZMProgramSTSettings::UpdateProperties(ptree& tree, QVariant)
{
    Fields().UpdateProperties(*this, tree);
}
