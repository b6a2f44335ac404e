// The block instance: identity, record, state, breakpoints and the block calls.

#include "fbd/model/qzm_fs_fbds.h"

#include "fbd/model/qzm_fs_breakpoints.h"
#include "fbd/model/qzm_fs_fbd_libraries.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>

// Ties one diagram block's stored record to its two pin lists and to the object that computes it.
// Pin additions meet in placePin, which draws the pin's number from the record's counter for that
// side; lookups meet in side, whose null for a bad direction becomes a null pin. Block calls go on
// to m_pExecuteFBD and give a neutral result while it is null. Pins, breakpoints and record state
// have separate locks; placePin and the GetEntry overloads take none, so methods already holding
// m_PinsLock can use them, since a shared_mutex must not be locked twice by one thread.
CZMFBD::CZMFBD(QObject* parent, CZMFBDsList* list, const Zm::CZMFBDSettings& record, bool,
               IZMExecuteFBD* block)
    : CZMDiagramElement(nullptr, list, record), m_pExecuteFBD(block),
      m_pEntriesIn(new CZMEntriesList(this)), m_pEntriesOut(new CZMEntriesList(this))
{
    m_pDiagramObject = parent;
}

// Delegates with a null block object, so the pin lists exist and the block is complete before the
// library is asked for anything. A failure therefore leaves a usable block rather than ending
// construction.
CZMFBD::CZMFBD(QObject* parent, CZMFBDsList* list, const Zm::CZMFBDSettings& record, bool,
               CZMFBDLibDescription& library)
    : CZMFBD(parent, list, record, false, static_cast<IZMExecuteFBD*>(nullptr))
{
    try {
        library.Load();
        m_pExecuteFBD = library.GetIZMExecuteFBD(record.class_id);
        // Taken only once the object exists: if Load or the factory throws, the block keeps no
        // share and does not hold the library open.
        m_Library = library.GetLibraryShare();
    } catch (const std::exception&) {
        m_pExecuteFBD = nullptr; // placed and drawn, but computes nothing
    }
}

CZMFBD::~CZMFBD()
{
    // The member is nulled before Destroy runs, so a call coming back into this block during
    // Destroy finds no block object and does nothing. The pin lists are still alive at that point.
    if (m_pExecuteFBD)
        std::exchange(m_pExecuteFBD, nullptr)->Destroy();
    ClearBreakpoints();
    m_pEntriesIn->Clear();
    m_pEntriesOut->Clear();
    m_pEntriesIn->Release();
    m_pEntriesOut->Release();
    m_Library.reset(); // last: nothing of the block may reach the library's code after this
}

// Returns null when the list cannot make the block. The copy is made without appending it, so it
// is not yet among the list's blocks. The source's pins stay locked throughout, so none can be
// added through the locking methods halfway.
CZMFBD* CZMFBD::Clone(QObject* parent, CZMFBDsList* list)
{
    std::unique_lock lock(m_PinsLock);
    int code = 0;
    CZMFBD* copy = list->CreateFBD(copySettings(), false, false, code);
    if (!copy)
        return nullptr;
    copy->m_pDiagramObject = parent;
    // The copied record brings the source's pin counters with it. Clearing them makes numbering
    // start afresh: a source with 3 inputs would otherwise have its first cloned input numbered 3
    // instead of 0.
    copy->RemoveAllEntries();
    for (CZMEntriesList* pins : {m_pEntriesIn, m_pEntriesOut}) {
        for (long i = 0; i < pins->GetCount(); ++i) {
            Zm::CZMEntrySettings record;
            pins->GetEntry(i)->GetEntrySettings(record);
            copy->AddEntry(record, code);
        }
    }
    return copy;
}

bool CZMFBD::Select(const QString& view, bool select)
{
    return m_Views.Select(view, select);
}

bool CZMFBD::IsOff() const
{
    std::shared_lock lock(settingsLock());
    // The cast is needed because rawSettings is not const; the record is only read here.
    return const_cast<CZMFBD*>(this)->rawSettings().isOff();
}

bool CZMFBD::IsDisabled() const
{
    std::shared_lock lock(settingsLock());
    return m_bDisabled;
}

bool CZMFBD::IsDisabledByCondition() const
{
    std::shared_lock lock(settingsLock());
    return m_bDisabledByCondition;
}

bool CZMFBD::IsDisabledByLink() const
{
    std::shared_lock lock(settingsLock());
    return m_bDisabledByLink;
}

IZMDiagram* CZMFBD::GetDiagram() const
{
    CZMFBDsList* list = GetParentList();
    return list ? list->GetDiagram() : nullptr;
}

// Looks up a pin of another block by that block's position in the same list. The block must belong
// to a list; a position without a block gives null.
CZMEntry* CZMFBD::GetFBDEntry(CZMDirection direction, long block, long pin)
{
    CZMFBDsList* list = GetParentList();
    ZM_ASSERT(list != nullptr);
    CZMFBD* far = list->Get(block);
    return far ? far->GetEntry(direction, pin) : nullptr;
}

// The block's item answers where its pins attach; the diagram widget registers it.
// The block's item in the view gives the point; without a drawn item there (or for a list that
// is neither side) all three points are zero.
ZMLinkPoints CZMFBD::GetCLinkPoint(const QString& view, CZMEntriesList* list, long n)
{
    const auto* item = dynamic_cast<const IZMFBDLinkPointsItem*>(m_Views.GetDiagramItem(view));
    if (!item || n < 0 || (list != m_pEntriesIn && list != m_pEntriesOut))
        return {};
    const QPointF point = item->GetCLinkPoint(list == m_pEntriesIn ? tdIN : tdOUT, n);
    const QPointF pos = item->GetItemPos();
    // The pin's offset within the item, its place in the view, and the item's own place. With the
    // item at (100, 50) and an offset of (0, 20), the middle point is (100, 70).
    return {point, pos + point, pos};
}

bool CZMFBD::SetOff(bool off)
{
    std::unique_lock lock(settingsLock());
    return rawSettings().SetOff(off);
}

void CZMFBD::SetDisabled(bool disabled)
{
    std::unique_lock lock(settingsLock());
    m_bDisabled = disabled;
}

void CZMFBD::ResetDisabledByCondition()
{
    std::unique_lock lock(settingsLock());
    // Both marks are cleared, the one by link as well as the one by condition; m_bDisabled, set
    // through SetDisabled, stays.
    m_bDisabledByCondition = m_bDisabledByLink = false;
}

long CZMFBD::GetIndex()
{
    return m_Index = GetFBDIndex();
}

long CZMFBD::GetFBDIndex() const
{
    CZMFBDsList* list = GetParentList();
    return list ? list->IndexOf(this) : -1;
}

void CZMFBD::ResetCountersOfLinks()
{
    for (CZMEntriesList* pins : {m_pEntriesIn, m_pEntriesOut})
        for (long i = 0; i < pins->GetCount(); ++i)
            pins->GetEntry(i)->ResetCountersOfLinks();
}

CZMEntriesList* CZMFBD::side(CZMDirection direction) const
{
    return direction == tdIN ? m_pEntriesIn : direction == tdOUT ? m_pEntriesOut : nullptr;
}

CZMEntriesList* CZMFBD::GetEntriesList(CZMDirection direction) const
{
    return side(direction);
}

CZMEntry* CZMFBD::GetEntry(CZMDirection direction, long i) const
{
    CZMEntriesList* list = side(direction);
    return list ? list->GetEntry(i) : nullptr;
}

// With 3 inputs, n = 4 gives output 1 and n = 2 gives input 2. direction and i are set even when
// no such pin exists and the result is null.
CZMEntry* CZMFBD::GetEntry(long n, CZMDirection& direction, long& i) const
{
    const long inputs = m_pEntriesIn->GetCount();
    direction = n < inputs ? tdIN : tdOUT;
    i = n < inputs ? n : n - inputs;
    return GetEntry(direction, i);
}

// The caller holds m_PinsLock where locking is needed. The side passed in overrides the direction
// in the record.
CZMEntry* CZMFBD::placePin(CZMDirection direction, Zm::CZMEntrySettings& record, long i)
{
    CZMEntriesList* list = side(direction);
    if (!list)
        return nullptr;
    record.direction = direction;
    Zm::uint32_t& counter = direction == tdIN ? rawSettings().in_count : rawSettings().out_count;
    // The pin takes the counter's old value, so with in_count 2 it gets number 2 and the counter
    // becomes 3. The number follows the order of creation, not the position: a pin inserted at 0
    // is still created with number 2.
    auto* pin = new CZMEntry(this, record, counter++, list);
    list->InsertAfter(i, pin);
    return pin;
}

CZMEntry* CZMFBD::AddEntry(const Zm::CZMEntrySettings& record, int& code)
{
    std::unique_lock lock(m_PinsLock);
    code = 0;
    Zm::CZMEntrySettings copy = record;
    return placePin(record.direction, copy);
}

CZMEntry* CZMFBD::CreateEntry(CZMDirection direction, const std::string& title, int& code)
{
    std::unique_lock lock(m_PinsLock);
    code = 0;
    Zm::CZMEntrySettings record(title, direction, 0);
    return placePin(direction, record);
}

CZMEntry* CZMFBD::InsertFBDEntry_(int i, const Zm::CZMEntrySettings& record, int& code)
{
    code = 0;
    Zm::CZMEntrySettings copy = record;
    return placePin(record.direction, copy, i);
}

IEntry* CZMFBD::CreateEntry(CZMDirection direction, const std::string& title)
{
    int code = 0;
    // The overload takes m_PinsLock itself, so it must not be held here.
    return CreateEntry(direction, title, code);
}

// Takes the exclusive lock from the start, so that two callers cannot both miss the pin and both
// add it. A missing pin is appended, not placed at i: asking for input 5 of a block with 2 inputs
// gives input 2.
IEntry* CZMFBD::GetOrAddEntry(int i, CZMDirection direction, const std::string& title)
{
    std::unique_lock lock(m_PinsLock);
    if (CZMEntry* pin = GetEntry(direction, i))
        return pin;
    Zm::CZMEntrySettings record(title, direction, 0);
    return placePin(direction, record);
}

// Called from a block's Init and Reset, which run one at a time; no lock, as the other
// pin-declaring operations.
IEntry* CZMFBD::InsertEntry(int i, CZMDirection direction, const std::string& title)
{
    int code = 0;
    return InsertFBDEntry_(i, Zm::CZMEntrySettings(title, direction, 0), code);
}

IEntry* CZMFBD::Entry(CZMDirection direction, int i)
{
    std::shared_lock lock(m_PinsLock);
    return GetEntry(direction, i);
}

void CZMFBD::RemoveAllEntries()
{
    std::unique_lock lock(settingsLock());
    m_pEntriesIn->Clear();
    m_pEntriesOut->Clear();
    // The counters go back with the pins, so the next pin on either side is numbered 0.
    rawSettings().in_count = rawSettings().out_count = 0;
}

bool CZMFBD::ResetDebugMode()
{
    // Both sides are reset before the results are joined; a direct "or" of the two calls would
    // skip the outputs once the inputs returned true.
    const bool in = m_pEntriesIn->ResetDebugMode();
    const bool out = m_pEntriesOut->ResetDebugMode();
    return out || in;
}

// --- Breakpoints.
void CZMFBD::AddBreakpoint(CZMBreakpoint* breakpoint)
{
    std::unique_lock lock(m_BreakpointsLock);
    // A breakpoint added twice is kept once, so a single RemoveBreakpoint is enough to drop it.
    if (std::find(m_Breakpoints.begin(), m_Breakpoints.end(), breakpoint) == m_Breakpoints.end())
        m_Breakpoints.push_back(breakpoint);
}

void CZMFBD::RemoveBreakpoint(CZMBreakpoint* breakpoint)
{
    std::unique_lock lock(m_BreakpointsLock);
    const auto it = std::find(m_Breakpoints.begin(), m_Breakpoints.end(), breakpoint);
    if (it != m_Breakpoints.end())
        m_Breakpoints.erase(it);
}

void CZMFBD::ClearBreakpoints()
{
    std::unique_lock lock(m_BreakpointsLock);
    m_Breakpoints.clear();
}

// Gives a copy, so the caller can walk it without the lock. The pointers are not owned, and the
// breakpoints must outlive that use.
void CZMFBD::GetBreakpoints(std::vector<CZMBreakpoint*>& out) const
{
    std::shared_lock lock(m_BreakpointsLock);
    out = m_Breakpoints;
}

bool CZMFBD::GetEnabledBreakpoints(std::vector<CZMBreakpoint*>& out) const
{
    // Cleared first, so a false result comes with an empty list rather than the caller's old
    // entries.
    out.clear();
    std::shared_lock lock(m_BreakpointsLock);
    for (CZMBreakpoint* b : m_Breakpoints)
        if (!b->IsDisabled())
            out.push_back(b);
    return !out.empty();
}

// --- Block calls.
void CZMFBD::Init(IZMFBD& host)
{
    if (!m_pExecuteFBD)
        return;
    m_pExecuteFBD->Init(host);
    m_pExecuteFBD->Update(host);
    Zm::uint32_t code = 0;
    // Runs after Init and Update, in simulation mode and without executing. Its result and flags
    // are dropped, so a failing reset is not reported from here.
    m_pExecuteFBD->Reset(host, zmwtmSimulation, false, code, nullptr);
}

void CZMFBD::Update(IZMFBD& host)
{
    if (m_pExecuteFBD)
        m_pExecuteFBD->Update(host);
}

Zm::uint32_t CZMFBD::Start(IZMFBD& host)
{
    return m_pExecuteFBD ? m_pExecuteFBD->Start(host) : 0;
}

Zm::uint32_t CZMFBD::Stop(IZMFBD& host)
{
    return m_pExecuteFBD ? m_pExecuteFBD->Stop(host) : 0;
}

// A number a pin's type could not hold fails the step even where the block does not look at the
// status (a write's, or a library's read), so the station never takes its outputs as current.
Zm::uint32_t CZMFBD::Execute(IZMFBD& host, CZMWorkingThreadMode mode, Zm::uint32_t& flags,
                             QVariant* value)
{
    if (!m_pExecuteFBD)
        return 0;
    // Drops a mark left by pin access outside a step, which would otherwise fail this one.
    m_bBeyondType = false;
    const Zm::uint32_t code = m_pExecuteFBD->Execute(host, mode, flags, value);
    // The exchange comes first in the condition, so the mark is consumed whatever the code. It
    // replaces only kFBDDone: a block that returned 89 still returns 89.
    return m_bBeyondType.exchange(false) && code == kFBDDone ? Zm::uint32_t(kFBDBeyondPinType)
                                                             : code;
}

Zm::uint32_t CZMFBD::Reset(IZMFBD& host, CZMWorkingThreadMode mode, bool execute,
                           Zm::uint32_t& flags, QVariant* value)
{
    return m_pExecuteFBD ? m_pExecuteFBD->Reset(host, mode, execute, flags, value) : 0;
}

// This block passes itself as the host here, as in the comment and editor calls, while the calls
// of a run take the host from their caller.
fbd_draw_info CZMFBD::GetDrawInfo()
{
    return m_pExecuteFBD ? m_pExecuteFBD->GetDrawInfo(*this) : fbd_draw_info{};
}

CZMFBDDrawType CZMFBD::GetDrawType()
{
    return m_pExecuteFBD ? GetDrawInfo().draw_type : CZMFBDDrawType::Rectangle;
}

std::string CZMFBD::GetCommentText()
{
    return m_pExecuteFBD ? m_pExecuteFBD->GetCommentText(*this) : std::string();
}

bool CZMFBD::IsEditor()
{
    return m_pExecuteFBD && m_pExecuteFBD->IsEditor(*this);
}

bool CZMFBD::ShowEditor(QWidget* parent)
{
    return m_pExecuteFBD && m_pExecuteFBD->ShowEditor(*this, parent);
}
