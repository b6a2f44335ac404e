#pragma once

// The settings of one structured-text (ST) program: its source text, the intermediate code the ST
// compiler made of it, a word of state flags, the source lines the editor keeps read-only, the
// execution method, the run budget (the loop passes and calls one run may take before the
// interpreter stops it), the interpreter plug-in that runs the code and the program's link field
// (the program as a link end, always IN and DINT).
//
// Follows the settings convention of ZMProjectSettings. The runtime export saves with the save
// flags NoSTText and NoSTReadOnlyLines, so a runtime project carries execution method, code,
// flags, run budget and links only. A file saved before the run budget existed lacks its key and
// loads with the default. The ST editor keeps text, code, flags and read-only lines up to date
// through the editor operations below; the panel widths and the last build's error live while
// the project is open only.
//
// Ownership: a plain value held by its ST program element; the trees belong to the caller.
// Thread: the owner's thread (the GUI thread in the development environment).
// Errors: none thrown; unreadable stored values keep the present value, Load returns true.

#include "core/base/zm_core_base_element.h"
#include "core/link_fields/zm_link_fields.h"
#include "core/settings/zm_settings_field_table_fwd.h"
#include "zm_common/plugins/zm_st_interpreter_interface.h"
#include "zm_common/values/zm_types.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <boost/property_tree/ptree_fwd.hpp>

class ZMProgramSTSettings
{
public:
    // Bits of the flags word as the ST editor keeps them; the other bits keep their loaded values.
    enum : Zm::uint32_t
    {
        FlagCompiled = 0x1,     // the code is the non-empty result of a successful compile
        FlagTextOrCompile = 0x4 // the text changed or a compile ran since the program was made
    };
    // Execution methods, the entries of the "execution_method" editor.
    enum : Zm::uint32_t
    {
        ExecuteInThread = 0,
        ExecuteOnCall = 1
    };

    ZMProgramSTSettings();

    const QString& Library() const { return m_sLibrary; }
    const QString& CodeStr() const { return m_sCode; }
    // The table of source places the compiler wrote beside the code (zm_st_code_places.h);
    // empty for code without one, whose faults are told without a line.
    const QString& CodePlaces() const { return m_sCodePlaces; }
    Zm::uint32_t ExecutionMethod() const { return m_uExecutionMethod; }
    // The loop passes and calls a run may take, any unsigned 32-bit number as stored (the sheet
    // offers 1 to 2147483647); the interpreter's default until the file or the sheet gives another.
    Zm::uint32_t RunBudget() const { return m_uRunBudget; }
    CZMDirection Direction() const { return tdIN; }
    CZMDataDimension Dimension() const { return dtDINT; }

    // --- Upkeep by the ST editor.
    // For a program with an empty text: "Program <name>\n\nend_program" with every blank of the
    // element name turned into "_", read-only lines "0,2". False, nothing changed, otherwise.
    bool InitNewProgramText(const QString& elementName);
    // After every change of the text: stores it and its read-only lines, empties the code and its
    // places, clears
    // FlagCompiled and the build error and sets FlagTextOrCompile.
    void SetEditedText(const QString& text, const QList<int>& readOnlyLines);
    // After a compile: stores the code (empty on failure) and its places, FlagCompiled when the
    // code is not empty, and sets FlagTextOrCompile. buildError: the build's first error as its
    // log shows it, empty after a successful build.
    // warnings: the build's warnings of runs it foresees failing, kept with the code.
    void SetCompiledCode(const QString& code, const QString& buildError = QString(),
                         const QString& places = QString(),
                         const QStringList& warnings = QStringList());
    // The warning lines of the code's build ("Warning: Line 3, Column 1: ...") that foresee every
    // run reaching a place failing: a loop that never ends, a unit that calls itself whatever
    // its arguments, a division by the constant 0. The build builds such code; the export warns
    // of each. Stored with the code in the project, not in the runtime's export.
    const QStringList& BuildWarnings() const { return m_BuildWarnings; }
    // The first error of the last build of the present text; empty when that build succeeded,
    // none ran since the text changed, or the project was opened since (it is not stored).
    const QString& BuildError() const { return m_sBuildError; }
    // The read-only line numbers, in stored order; texts that are not numbers are skipped.
    QList<int> ReadOnlyLines() const;

    // Rewrites the program's own header "Program <old name>" (on the first read-only line that
    // begins, after blanks, with "Program " in any letter case, else on the first line that does)
    // to "Program <newName>" with blanks turned into "_". Nothing else in the text changes:
    // comments, the rest of the header line and other lines that mention the old name stay.
    // False when the text is blank, has no header or already carries the name.
    // newName must not be empty (asserted).
    bool DoChangeProgramName(const QString& newName);

    // --- Links, forwarded to the link field.
    ZMLinkBase& GetLinks() { return m_Links; }
    const ZMLinkBase& GetLinks() const { return m_Links; }
    bool IsLinks() const { return m_Links.IsLinks(); }
    bool IsLinks_IN() const { return m_Links.IsLinks_IN(); }
    bool IsLinks_OUT() const { return m_Links.IsLinks_OUT(); }
    bool AddLink(long selfId, long externalId, ZMLinkType type, CZMDirection direction,
                 CZMDataDimension dimension, bool event, const QString& subName,
                 const QString& converterParams, bool always);
    QString GetLinksToolTip(bool subnameAtFarEnd, int index) const;
    QString GetLinksToolTip(bool subnameAtFarEnd, CZMDirection direction) const;

    // --- Storage and property sheet.
    // Reads the "property" children of the element node; the link field is rebuilt from its
    // "link" children, also when there are none. A node with "code" gives the places stored with
    // it, none when it has no "code_places". Always true.
    bool Load(const boost::property_tree::ptree& node);
    // Appends "execution_method", "text" (unless NoSTText), "code", "flags", "ro_indexes" (unless
    // NoSTReadOnlyLines), "run_budget", "code_places" (when the code has places, under every
    // flag: the runtime tells its faults' lines by them), "build_warnings" (when there are any,
    // unless NoSTText), then the link records without far-end GUIDs.
    void Save(boost::property_tree::ptree& node, SaveFlags saveFlags) const;
    // Appends the "Execution" group (execution method and run budget) and returns tree.
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& tree) const;
    // Takes the edited execution method and run budget as a load takes them (text that is no
    // such number keeps the present value); value is not used.
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value);

    // The stored fields but the links, with their defaults, save flags and sheet rows; the link
    // field follows them by hand, since Load rebuilds it also from a node without links.
    static const ZMSettingsFieldTable<ZMProgramSTSettings>& Fields();

    // Read and written directly by the ST editor (see the upkeep operations).
    QString m_sText;                        // "text": the source, lines separated by line feeds
    QString m_sCode;                        // "code": empty while the program is not compiled
    QString m_sCodePlaces;                  // "code_places": empty without a table of places
    QStringList m_BuildWarnings;            // "build_warnings": lines joined by line feeds
    Zm::uint32_t m_uFlags;                  // "flags"
    QString m_sROIndexes;                   // "ro_indexes": zero-based line numbers joined with ","
    Zm::uint32_t m_uInputPanelWidth = 200;  // not stored
    Zm::uint32_t m_uOutputPanelWidth = 200; // not stored

private:
    QString m_sLibrary;    // never stored: every program has the built-in name
    QString m_sBuildError; // never stored: the log of a build lives while the project is open
    Zm::uint32_t m_uExecutionMethod;
    Zm::uint32_t m_uRunBudget;
    ZMLinkBase m_Links;
};
