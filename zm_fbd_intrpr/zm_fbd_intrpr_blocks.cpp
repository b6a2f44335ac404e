/*
 * Keeps the process-wide catalogue that leads from a library name and class id to the function
 * making such a block. Registration objects add their maker when constructed and take it out when
 * destroyed, while Find gives the newest one left. One mutex guards all three.
 */
#include "zm_fbd_intrpr/zm_fbd_intrpr_blocks.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

namespace zm_fbd_intrpr {

namespace {

using Key = std::pair<std::string, Zm::uint32_t>;

// Every registration of a class, the newest last.
struct Catalogue
{
    std::mutex mutex;
    std::map<Key, std::vector<ZMFBDBlockMaker>> makers;
};

Catalogue& catalogue()
{
    // Built on first use, so registrations made during static initialisation find it ready
    // whatever the order of the files.
    static Catalogue instance;
    return instance;
}

} // namespace

ZMFBDBlockMaker ZMFBDBlockCatalogue::Find(const std::string& library, Zm::uint32_t classId)
{
    Catalogue& all = catalogue();
    std::lock_guard<std::mutex> lock(all.mutex);
    const auto found = all.makers.find({library, classId});
    return found == all.makers.end() || found->second.empty() ? nullptr : found->second.back();
}

ZMFBDBlockRegistration::ZMFBDBlockRegistration(std::string library, Zm::uint32_t classId,
                                               ZMFBDBlockMaker maker)
    : m_sLibrary(std::move(library)), m_uClassId(classId), m_Maker(maker)
{
    Catalogue& all = catalogue();
    std::lock_guard<std::mutex> lock(all.mutex);
    all.makers[{m_sLibrary, m_uClassId}].push_back(m_Maker);
}

ZMFBDBlockRegistration::~ZMFBDBlockRegistration()
{
    Catalogue& all = catalogue();
    std::lock_guard<std::mutex> lock(all.mutex);
    const auto found = all.makers.find({m_sLibrary, m_uClassId});
    if (found == all.makers.end())
        return;
    std::vector<ZMFBDBlockMaker>& makers = found->second;
    // The search runs from the newest entry, and next(mine).base() is the forward iterator to the
    // same element: with makers A, B, A, removing A erases the last one and leaves A, B.
    const auto mine = std::find(makers.rbegin(), makers.rend(), m_Maker);
    if (mine != makers.rend())
        makers.erase(std::next(mine).base());
    if (makers.empty())
        all.makers.erase(found);
}

} // namespace zm_fbd_intrpr
