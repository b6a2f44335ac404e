#pragma once

// Where block objects come from: the built-in catalogue (blocks linked into the program, each
// class registered by its id with a ZMFBDEmbeddedRegistration in its own source), and block
// libraries, shared libraries in the program directory that describe themselves through
// "GetZMLibDescription" and make block objects through "GetZMClass". A library's description
// keeps its names, its blocks and, once a block of it was made, its open handle.
//
//   IZMExecuteFBD* makeMove() { return new FBDMove; }
//   const ZMFBDEmbeddedRegistration moveRegistration{1, makeMove, FBDMove::Info,
//                                                    FBDMove::GetCommentText};
//
// Ownership: the open handle is shared: a description and every block made from it hold a share
// (GetLibraryShare), and the library is closed when the last share goes, so releasing the
// descriptions while blocks live keeps their code mapped until those blocks are destroyed. Block
// objects are released through their Destroy, before their block lets go of its share. Thread: made
// and used under the block list's lock. Errors: Load and GetIZMExecuteFBD throw std::logic_error
// with the texts of their comments.

#include "fbd/model/qzm_fs_fbd_interfaces.h"

#include <QStringList>

#include <map>
#include <memory>
#include <string>
#include <vector>

class CZMFBDLibDescription : public IZMFBDLibDescription
{
public:
    CZMFBDLibDescription() = default;
    explicit CZMFBDLibDescription(std::string path) : m_LibPath(std::move(path)) {}
    // Copies the description; the copy starts closed.
    CZMFBDLibDescription(const CZMFBDLibDescription& other);
    CZMFBDLibDescription& operator=(const CZMFBDLibDescription&) = delete;
    ~CZMFBDLibDescription() override;

    void SetLibName(const std::string& name) override { m_LibName = name; }
    void SetLinuxLibName(const std::string& name) override { m_LinuxLibName = name; }
    void SetTabHeader(const std::string& header) override { m_TabHeader = header; }
    void RegisterFunctionalBlock(unsigned long classId, const std::string& name,
                                 const std::string& comment, const fbd_draw_info& drawInfo,
                                 bool hidden) override;

    const std::string& GetLibName() const { return m_LibName; }
    const std::string& GetLinuxLibName() const { return m_LinuxLibName; }
    const std::string& GetTabHeader() const { return m_TabHeader; }
    const std::string& GetLibPath() const { return m_LibPath; }
    const std::vector<fbd_desc>& GetBlocks() const { return m_Blocks; }
    bool IsLoaded() const { return m_hLibrary != nullptr; }
    // A share of the open library (empty while it is closed); the library stays loaded while
    // any share lives.
    std::shared_ptr<void> GetLibraryShare() const { return m_hLibrary; }

    // Opens the library unless it is open: "Error loading <path>" when it cannot be, the plug-in
    // loader's refusal when it is no block library of this interface version.
    bool Load();
    // A new block object of the class: "Error loading GetZMClass function from <path>" without
    // the factory, "Error loading FBD with ID = <id> from <path>" when it knows no such class.
    IZMExecuteFBD* GetIZMExecuteFBD(Zm::uint32_t classId);

    // Whether a file may be loaded to ask it for its description: the program folder also holds
    // the programs' own libraries of both flavours, which must never be loaded a second time,
    // so the program installs a check that reads the file's exports without loading it.
    using Filter = bool (*)(const QString& path);
    // The check both programs install: whether the file exports "GetZMLibDescription", read
    // from the file without loading it. It is the model's own, so the installed pointer stays
    // good when a plug-in that installed it (the runtime's FBD interpreter) is unloaded.
    static bool ExportsDescription(const QString& path);
    // Reads the descriptions of the block libraries in a folder ("*.so" files the filter lets
    // through that export "GetZMLibDescription"), by library name; of two with one name the
    // first listed stays. Without a filter nothing is loaded. Every library is closed again.
    // A library the plug-in loader refuses (another family or interface version, or none) is
    // left out, and its refusal text appended to refusals when they are asked for; so is a file
    // that is no loadable shared library at all (damaged or cut short), with a text naming it.
    static std::map<std::string, CZMFBDLibDescription> Scan(const QString& folder, Filter filter,
                                                            QStringList* refusals = nullptr);

private:
    std::string m_LibName;
    std::string m_LinuxLibName;
    std::string m_TabHeader;
    std::string m_LibPath;
    std::vector<fbd_desc> m_Blocks;
    Zm::int32_t m_Reserved = -1;
    std::shared_ptr<void> m_hLibrary;
};

// The built-in block classes, by class id.
class ZMFBDEmbeddedCatalogue
{
public:
    using Maker = IZMExecuteFBD* (*)();
    using InfoFunction = fbd_draw_info (*)();
    using CommentFunction = std::string (*)(unsigned classId);
    struct Entry
    {
        Maker maker = nullptr;
        InfoFunction info = nullptr;
        CommentFunction comment = nullptr;
    };
    // Null maker when no built-in class has the id.
    static Entry Find(Zm::uint32_t classId);
};

class ZMFBDEmbeddedRegistration
{
public:
    ZMFBDEmbeddedRegistration(Zm::uint32_t classId, ZMFBDEmbeddedCatalogue::Maker maker,
                              ZMFBDEmbeddedCatalogue::InfoFunction info,
                              ZMFBDEmbeddedCatalogue::CommentFunction comment);
    ~ZMFBDEmbeddedRegistration();
    ZMFBDEmbeddedRegistration(const ZMFBDEmbeddedRegistration&) = delete;
    ZMFBDEmbeddedRegistration& operator=(const ZMFBDEmbeddedRegistration&) = delete;

private:
    Zm::uint32_t m_ClassId;
    ZMFBDEmbeddedCatalogue::Maker m_Maker;
};
