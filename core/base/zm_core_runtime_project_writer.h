#pragma once

// The runtime project file: what the development environment hands to the runtime. One XML
// document, root "ZM_SCADA", with the sections "project_settings", "arm", "users",
// "dictionaries", "screens", "variables", "sys_variables", "programs" and "drivers" (always all
// of them, empty ones as empty elements), in the layout of the XML writer with one tab per level
// and encoding "utf-8", stored as one line of Base64 text.
//
// The file is written as the project is walked: each record goes through the Base64 encoder
// straight into a temporary file beside the target, which replaces it only when the document is
// complete (zm_core_xml_file_writer_p.h); neither the document nor its text is ever held whole.
// The sections are appended one by one (AppendSection, in the order of ZMRuntimeSection), so
// that the export can report between them; a visitor sees every element that gets a record with
// the record's own node once it is complete (header, the element's Save, the digest), which is
// where the export's checks run: they read the links the record holds without saving the element
// a second time.
// Each exported element is one "element" record (attributes type and path; the properties id,
// elementname with the name as its title, subtype and position; then the element's own Save;
// then its child records). Group folders of a section are flattened into the record or section
// that gathers them, after the record they were found in; FBD headers, comments, bookmarks and
// breakpoints are left out. Variables, system variables and programs save with the save flags
// 7, the parts of a program with 27 (no source text, no editor layout), reset to 0 afterwards.
// Users carry no password in clear: besides their own nodes the three properties
// password_hash, password_salt and password_iterations (PBKDF2-HMAC-SHA256, lower-case hex)
// taken from the user's verifier, against which the runtime checks logins. An element that a
// section reaches twice (a listed element nested in another listed one) is written once only,
// since the runtime refuses a file that repeats an id.
//
// Ownership: the tree and the settings belong to the caller; nothing of the project is changed
// (the save flags are restored). The writer owns its temporary file.
// Thread: the caller's (the GUI thread in the development environment).
// Errors: walking never fails; the first failed write is kept, the sections still walk (their
// visitor sees every record) and Finish returns false with the reason in *error. A writer
// dropped before Finish, or one that failed, leaves an existing file as it was.

#include "core/base/zm_core_base_element.h"

#include <QList>
#include <QString>

#include <boost/property_tree/ptree_fwd.hpp>

#include <functional>
#include <memory>

class ZMProjectSettings;

// The sections of the document, in file order.
enum class ZMRuntimeSection
{
    ProjectSettings,
    Arm,
    Users,
    Dictionaries,
    Screens,
    Variables,
    SysVariables,
    Programs,
    Drivers,
};
inline constexpr int kRuntimeSectionCount = 9;

// The properties a record holds besides the element's own Save: a user's password digest.
inline constexpr const char* kRuntimeUserDigestKeys[] = {"password_hash", "password_salt",
                                                         "password_iterations"};
bool ZMRuntimeRecordHoldsDigest(ZMElementType type);

// What the sections are written from: the project's workstation (the users, dictionaries,
// screens, variables, system variables and programs below it) and its drivers (the children of
// the data-source categories, filters left out, in tree order). Either may be missing.
struct ZMRuntimeProjectSource
{
    ZMCoreBaseElement* arm = nullptr;
    QList<ZMCoreBaseElement*> drivers;

    // The first workstation of the "objects" element and the drivers of the first
    // "sources_destinations" element of a project's top-level elements.
    static ZMRuntimeProjectSource FromTop(const ChildElements_sp_t& topElements);
};

// Called for every element that gets a record, with the record's own node (its child records
// not yet in it).
using ZMRuntimeRecordVisitor =
    std::function<void(ZMCoreBaseElement&, const boost::property_tree::ptree& record)>;

namespace zm_core_detail {
class XmlFileWriter;
}

class ZMRuntimeProjectWriter
{
public:
    // Starts the document in a temporary file beside path. The name is the program's, beside the
    // workstation's folder: anything but a regular file planted there (a symbolic link, a pipe,
    // a folder) fails the export, whose error names it, and is left as it was.
    explicit ZMRuntimeProjectWriter(const QString& path);
    ~ZMRuntimeProjectWriter();
    ZMRuntimeProjectWriter(const ZMRuntimeProjectWriter&) = delete;
    ZMRuntimeProjectWriter& operator=(const ZMRuntimeProjectWriter&) = delete;

    // Appends the next section (each once, in the order of ZMRuntimeSection). The exported id
    // counter of the project settings is the id counter's current value; the project's own
    // settings are not changed.
    void AppendSection(ZMRuntimeSection section, const ZMRuntimeProjectSource& source,
                       const ZMProjectSettings& settings,
                       const ZMRuntimeRecordVisitor& visitor = ZMRuntimeRecordVisitor());
    // Ends the document, every section appended, and puts the file in path's place; false with
    // the reason in *error when anything could not be written.
    bool Finish(QString* error);

    // The file of the project whose top-level elements are topElements, every section written:
    // they come from the first workstation of the first "objects" element and the first
    // "sources_destinations" element.
    static bool Export(const ChildElements_sp_t& topElements, const ZMProjectSettings& settings,
                       const QString& path, QString* error);

private:
    std::unique_ptr<zm_core_detail::XmlFileWriter> m_pWriter;
    int m_iNextSection = 0;
};
