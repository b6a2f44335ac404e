#pragma once

// Internal to zm_core and its tests: an XML document written a piece at a time in the layout of
// Boost's XML writer (write_xml with one tab per level and encoding "utf-8"), through a Base64
// encoder straight into the temporary file of a QSaveFile, which replaces the target only after
// every byte and the close succeeded. The project file and the runtime project file are both
// written so, and neither is ever held whole, as a tree or as text. Both hold the users'
// password verifiers, so the file is readable and writable by its owner only (kOwnerOnly), a new
// one as well as one that replaces an older file of looser mode.
//
// The pieces give the bytes write_xml gives for the whole tree at once provided the caller opens
// a tag (OpenTag ... CloseTag) only for a node that has child elements; any other node goes
// through Element, which writes it on one line or self-closing as write_xml would. Control
// characters other than tab, line feed and carriage return are left out on the way: no XML file
// can hold them, and the project file reader refuses them.
//
// A name the program picks itself (the runtime project beside the workstation's folder, the
// project's backup) may have been planted at by anyone who can write that folder. QSaveFile
// follows a symbolic link at its name and replaces the file it names, so such a name is written
// only when nothing or a regular file stands there (PlantedAt). A name the user chose may be the
// user's own link, but not another user's (PlantedByOther).
//
// Ownership: the writer owns the file it is given.
// Thread: the caller's.
// Errors: nothing throws. The first failed write (or Fail) drops the temporary file and keeps the
// failure text, the caller's "%1 ... %2" text with the path and the system's reason; every later
// piece then does nothing, and Finish reports false. The target is left as it was.

#include <QSaveFile>
#include <QString>

#include <boost/property_tree/detail/xml_parser_writer_settings.hpp>
#include <boost/property_tree/ptree_fwd.hpp>

#include <memory>
#include <ostream>
#include <string>

namespace zm_core_detail {

// The mode of every file that holds the users' password verifiers: anyone who can read them can
// guess the passwords offline.
inline constexpr QFileDevice::Permissions kOwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Why a save file (QSaveFile) for path could not replace a file standing at that name, where its
// own words would be "Unknown error": a name the folder takes but that leaves no room for the
// suffix of the temporary name the new file is linked to first. Names both lengths and the
// bytes to take off; empty when the name fits.
QString TemporaryNameTooLong(const QString& path);

// Why nothing is to be written at path: it names a symbolic link, a pipe, a folder or a device
// (which a write would go through or wait on); empty when nothing or a regular file is there.
QString PlantedAt(const QString& path);
// Why a name the user chose is not to be written: a symbolic link there that belongs to another
// user (not this one, not the superuser), who may have planted it where both can write to turn
// the save onto one of this user's files; empty otherwise. The user's own link is followed.
QString PlantedByOther(const QString& path);

class Base64WriteBuffer;

class XmlFileWriter
{
public:
    enum class Name
    {
        Chosen, // the user chose it: the user's own link there is followed (PlantedByOther)
        Ours,   // the program picked it: anything but a regular file there is refused
    };
    // Opens file for path; cannotWrite is the failure text, %1 the path and %2 the reason.
    XmlFileWriter(std::unique_ptr<QSaveFile> file, QString path, QString cannotWrite,
                  Name name = Name::Chosen);
    ~XmlFileWriter();
    XmlFileWriter(const XmlFileWriter&) = delete;
    XmlFileWriter& operator=(const XmlFileWriter&) = delete;

    // The declaration: version "1.0" and the encoding.
    void Declaration();
    // indent tabs, "<name", the attributes (the children of attributes, may be null), ">" and
    // the line's end.
    void OpenTag(const std::string& name, const boost::property_tree::ptree* attributes,
                 int indent);
    void CloseTag(const std::string& name, int indent);
    // What the XML writer writes inside an element with child elements: node's own text, then
    // its comments, texts and child elements (not its attributes), each at indent.
    void Contents(const boost::property_tree::ptree& node, int indent);
    // node as the XML writer writes the element name at indent.
    void Element(const std::string& name, const boost::property_tree::ptree& node, int indent);
    // Writes what is left and replaces the target; false when anything failed.
    bool Finish();
    // Gives up with reason: the temporary file goes.
    void Fail(const QString& reason);

    bool Failed() const { return m_bFailed; }
    // The failure text; empty while nothing failed.
    const QString& Error() const { return m_sError; }

private:
    void check();

    QString m_sPath;
    QString m_sCannotWrite;
    QString m_sError;
    bool m_bFailed = false;
    std::unique_ptr<QSaveFile> m_pFile;
    boost::property_tree::xml_parser::xml_writer_settings<std::string> m_Settings;
    std::unique_ptr<Base64WriteBuffer> m_pBuffer;
    std::unique_ptr<std::ostream> m_pStream;
};

} // namespace zm_core_detail
