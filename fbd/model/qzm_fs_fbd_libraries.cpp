#include "fbd/model/qzm_fs_fbd_libraries.h"

#include "zm_common/plugin_loading/zm_elf_exports.h"
#include "zm_common/plugin_loading/zm_plugin_loader.h"

#include <QDir>
#include <QFile>

#include <dlfcn.h>

#include <mutex>
#include <stdexcept>

CZMFBDLibDescription::CZMFBDLibDescription(const CZMFBDLibDescription& other)
    : m_LibName(other.m_LibName), m_LinuxLibName(other.m_LinuxLibName),
      m_TabHeader(other.m_TabHeader), m_LibPath(other.m_LibPath), m_Blocks(other.m_Blocks),
      m_Reserved(other.m_Reserved)
{
}

CZMFBDLibDescription::~CZMFBDLibDescription() = default;

void CZMFBDLibDescription::RegisterFunctionalBlock(unsigned long classId, const std::string& name,
                                                   const std::string& comment,
                                                   const fbd_draw_info& drawInfo, bool hidden)
{
    m_Blocks.push_back(
        {classId, name, comment, drawInfo.caption, drawInfo.pins, drawInfo.draw_type, hidden});
}

bool CZMFBDLibDescription::Load()
{
    if (m_hLibrary)
        return true;
    QString refusal;
    void* handle =
        ZMPluginLoader::Open(QString::fromStdString(m_LibPath), kZMFBDBlockLibraryPlugin, &refusal);
    if (!handle && !refusal.isEmpty())
        throw std::logic_error(refusal.toStdString());
    if (!handle)
        throw std::logic_error("Error loading " + m_LibPath);
    m_hLibrary = std::shared_ptr<void>(handle, [](void* h) { ZMPluginLoader::Close(h); });
    return true;
}

IZMExecuteFBD* CZMFBDLibDescription::GetIZMExecuteFBD(Zm::uint32_t classId)
{
    Load();
    const auto factory =
        reinterpret_cast<ZMGetClassFunction>(dlsym(m_hLibrary.get(), "GetZMClass"));
    if (!factory)
        throw std::logic_error("Error loading GetZMClass function from " + m_LibPath);
    if (IZMExecuteFBD* block = factory(classId))
        return block;
    throw std::logic_error("Error loading FBD with ID = " + std::to_string(Zm::int32_t(classId)) +
                           " from " + m_LibPath);
}

bool CZMFBDLibDescription::ExportsDescription(const QString& path)
{
    return zm_elf::ExportsSymbol(path, "GetZMLibDescription");
}

std::map<std::string, CZMFBDLibDescription>
CZMFBDLibDescription::Scan(const QString& folder, Filter filter, QStringList* refusals)
{
    std::map<std::string, CZMFBDLibDescription> found;
    if (!filter)
        return found;
    QString path = folder;
    path.replace('\\', '/');
    if (!path.endsWith('/'))
        path += '/';
    const QDir dir(path);
    if (path == "/" || !dir.exists())
        return found;
    for (const QString& name : dir.entryList({"*.so"}, QDir::Files, QDir::Unsorted)) {
        const QString file = path + name;
        if (!filter(file)) {
            // A damaged copy of a block library exports nothing either: told, so that the
            // engineer whose blocks it should have made learns which file to replace.
            const QString damage = refusals ? ZMPluginLoader::Damage(file) : QString();
            if (!damage.isEmpty())
                refusals->append(damage);
            continue;
        }
        QString refusal;
        void* handle = ZMPluginLoader::Open(file, kZMFBDBlockLibraryPlugin, &refusal);
        if (!handle && refusals && !refusal.isEmpty())
            refusals->append(refusal);
        if (!handle)
            continue;
        const auto describe =
            reinterpret_cast<ZMGetLibDescriptionFunction>(dlsym(handle, "GetZMLibDescription"));
        if (describe) {
            CZMFBDLibDescription description(file.toStdString());
            describe(&description);
            found.emplace(description.GetLibName(), description);
        }
        ZMPluginLoader::Close(handle);
    }
    return found;
}

// --- Built-in catalogue.
namespace {

struct Registered
{
    Zm::uint32_t classId;
    ZMFBDEmbeddedCatalogue::Entry entry;
};

std::mutex& catalogueMutex()
{
    static std::mutex m;
    return m;
}

std::vector<Registered>& catalogue()
{
    static std::vector<Registered> list;
    return list;
}

} // namespace

ZMFBDEmbeddedCatalogue::Entry ZMFBDEmbeddedCatalogue::Find(Zm::uint32_t classId)
{
    std::lock_guard guard(catalogueMutex());
    const auto& list = catalogue();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->classId == classId)
            return it->entry;
    return {};
}

ZMFBDEmbeddedRegistration::ZMFBDEmbeddedRegistration(
    Zm::uint32_t classId, ZMFBDEmbeddedCatalogue::Maker maker,
    ZMFBDEmbeddedCatalogue::InfoFunction info, ZMFBDEmbeddedCatalogue::CommentFunction comment)
    : m_ClassId(classId), m_Maker(maker)
{
    std::lock_guard guard(catalogueMutex());
    catalogue().push_back({classId, {maker, info, comment}});
}

ZMFBDEmbeddedRegistration::~ZMFBDEmbeddedRegistration()
{
    std::lock_guard guard(catalogueMutex());
    auto& list = catalogue();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->classId == m_ClassId && it->entry.maker == m_Maker) {
            list.erase(it);
            return;
        }
}
