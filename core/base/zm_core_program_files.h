#pragma once

// The data files installed with the programs ("Templates" in the program directory) and how a
// failure to read one of them reaches the user. Both programs share the model, which holds no GUI
// code, so each program fills this in at start: the development environment from its settings
// (zm_ide::InstallCoreProgramFiles), the runtime likewise; tests point it at their fixtures.
//
// Ownership: process-wide state behind static functions; it owns the path text and a copy of the
// reporter. Reset() brings back the defaults (used between tests).
// Thread: GUI thread only; no lock.
// Errors: ReportError() hands the text to the reporter; without one (tests, headless tools) the
// text goes to the log only, so nothing ever waits for a user.

#include <QString>

#include <functional>

namespace zm_program_files {
// The folder of the installed data files below the program directory, and their file names.
inline constexpr char kTemplatesDirName[] = "Templates";
inline constexpr char kCategoriesFileName[] = "categories.zmdic";
inline constexpr char kDimensionsFileName[] = "dimensions.zmvalues";
inline constexpr char kSystemDictionaryFileName[] = "system.zmdic";
} // namespace zm_program_files

class ZMCoreProgramFiles
{
public:
    // Shows one failure text to the user (the development environment: a critical message box).
    using ErrorReporter = std::function<void(const QString& text)>;

    // The running program's directory, with "/" separators and no trailing "/". Found without an
    // application object too (tools and tests that have none).
    static QString ProgramDirPath();

    // The templates folder: the one set, else the running program's directory + "/Templates/".
    static QString TemplatesDirPath();
    // An empty path brings back the default. A trailing "/" is optional.
    static void SetTemplatesDirPath(const QString& path);
    // fileName inside the templates folder, joined with exactly one "/".
    static QString TemplatesFilePath(const QString& fileName);

    // An empty reporter removes the one set.
    static void SetErrorReporter(ErrorReporter reporter);
    static void ReportError(const QString& text);

    static void Reset();

    ZMCoreProgramFiles() = delete;
};
