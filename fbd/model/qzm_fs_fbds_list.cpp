// The diagram's block list: making blocks by library and class id, the block libraries of the
// program folder, and the blocks' part of the simulation.

#include "fbd/model/qzm_fs_fbds.h"

#include "fbd/model/qzm_fs_breakpoints.h"
#include "fbd/model/qzm_fs_fbd_libraries.h"
#include "fbd/model/qzm_fs_program_cycle.h"
#include "fbd/model/qzm_stop_breakpoint_settings.h"

#include <QCoreApplication>

#include <chrono>
#include <mutex>
#include <thread>

namespace bl = qzm::breakpoint_lock;

namespace {

struct Libraries
{
    std::mutex mutex;
    QString folder;
    QString scanned; // the folder the descriptions and refusals come from
    CZMFBDLibDescription::Filter filter = nullptr;
    std::map<std::string, CZMFBDLibDescription> descriptions;
    QStringList refusals;
};

Libraries& libraries()
{
    static Libraries l;
    return l;
}

QString translated(const char* text)
{
    return QCoreApplication::translate("CZMFBDsList", text);
}

template <class Call> void forEachPin(CZMFBD& block, Call call)
{
    for (CZMDirection side : {tdIN, tdOUT})
        for (long k = 0; k < block.GetEntriesCount(side); ++k)
            if (CZMEntry* pin = block.GetEntry(side, k))
                call(*pin);
}

// Scans the folder unless a scan found libraries already; the caller holds the mutex.
void scanOnce(Libraries& l)
{
    if (!l.descriptions.empty())
        return;
    const QString folder = l.folder.isEmpty() && QCoreApplication::instance()
                               ? QCoreApplication::applicationDirPath()
                               : l.folder;
    // A scan that found nothing runs again for the next list: it tells what it finds anew.
    l.scanned = folder;
    l.refusals.clear();
    if (!folder.isEmpty())
        l.descriptions = CZMFBDLibDescription::Scan(folder, l.filter, &l.refusals);
}

} // namespace

CZMFBDsList::CZMFBDsList(IZMDiagram* diagram) : CZMDiagramList(diagram)
{
    Libraries& l = libraries();
    std::lock_guard guard(l.mutex);
    scanOnce(l);
}

// The blocks still held go with the list, so a closed diagram leaves none behind.
CZMFBDsList::~CZMFBDsList()
{
    Clear();
}

void CZMFBDsList::SetProgramDirPath(const QString& folder)
{
    std::lock_guard guard(libraries().mutex);
    libraries().folder = folder;
}

void CZMFBDsList::SetLibraryFilter(bool (*filter)(const QString& path))
{
    std::lock_guard guard(libraries().mutex);
    libraries().filter = filter;
}

const std::map<std::string, CZMFBDLibDescription>& CZMFBDsList::GetLibsDescriptionList()
{
    return libraries().descriptions;
}

QStringList CZMFBDsList::GetLibraryRefusals()
{
    std::lock_guard guard(libraries().mutex);
    return libraries().refusals;
}

QString CZMFBDsList::GetLibraryMendText()
{
    std::lock_guard guard(libraries().mutex);
    const Libraries& l = libraries();
    QString text = l.scanned.isEmpty()
                       ? QStringLiteral("no folder was given to look for block libraries in")
                       : QStringLiteral("the block libraries are looked for in \"%1\": put the "
                                        "library's file of the install there")
                             .arg(l.scanned);
    if (!l.refusals.isEmpty())
        text += QStringLiteral(" (%1)").arg(l.refusals.join(QStringLiteral("; ")));
    return text;
}

void CZMFBDsList::ReleaseLibsDescriptionList()
{
    std::lock_guard guard(libraries().mutex);
    libraries().descriptions.clear();
    libraries().refusals.clear();
}

CZMFBDsList::LibraryBlock CZMFBDsList::FindLibraryBlock(const std::string& library,
                                                        Zm::uint32_t classId)
{
    Libraries& l = libraries();
    std::lock_guard guard(l.mutex);
    scanOnce(l);
    const auto it = l.descriptions.find(library);
    if (it == l.descriptions.end())
        return LibraryBlock::NoLibrary;
    for (const fbd_desc& block : it->second.GetBlocks())
        if (block.class_id == classId)
            return LibraryBlock::Made;
    return LibraryBlock::NoClass;
}

CZMFBD* CZMFBDsList::CreateFBD(const Zm::CZMFBDSettings& settings, bool flag, bool append,
                               int& error)
{
    // Only an append touches the list, and it takes the mutex without waiting (see the header).
    std::unique_lock guard(m_ListMutex, std::defer_lock);
    if (append && !guard.try_lock()) {
        error = kFBDListBusy;
        return nullptr;
    }
    error = 0;
    CZMFBD* block = nullptr;
    if (settings.lib_name == "Embedded") {
        const ZMFBDEmbeddedCatalogue::Entry entry = ZMFBDEmbeddedCatalogue::Find(settings.class_id);
        if (!entry.maker) {
            error = 1;
            return nullptr;
        }
        block = new CZMFBD(GetQParent(), this, settings, flag, entry.maker());
    } else {
        // Held while the block is made, so the descriptions are not released under it.
        std::lock_guard librariesGuard(libraries().mutex);
        auto& descriptions = libraries().descriptions;
        const auto it = descriptions.find(settings.lib_name);
        // A library that is not installed gives no block, as an unknown built-in class does.
        if (it == descriptions.end()) {
            error = 1;
            return nullptr;
        }
        block = new CZMFBD(GetQParent(), this, settings, flag, it->second);
    }
    if (append)
        m_List.append(block);
    return block;
}

CZMFBD* CZMFBDsList::GetFBD(int index)
{
    std::lock_guard guard(m_ListMutex);
    return Get(index);
}

CZMFBD* CZMFBDsList::GetFBD(unsigned classId)
{
    std::lock_guard guard(m_ListMutex);
    for (CZMFBD* block : m_List)
        if (block->GetFBDClassID() == classId)
            return block;
    return nullptr;
}

CZMFBD* CZMFBDsList::GetFBD(int x, int y)
{
    std::lock_guard guard(m_ListMutex);
    for (CZMFBD* block : m_List) {
        Zm::CZMFBDSettings s;
        block->GetFBDSettings(s);
        if (s.index_x == x && s.index_y == y)
            return block;
    }
    return nullptr;
}

fbd_draw_info CZMFBDsList::GetFBDDrawInfo(unsigned classId)
{
    const ZMFBDEmbeddedCatalogue::Entry entry = ZMFBDEmbeddedCatalogue::Find(classId);
    return entry.info ? entry.info() : fbd_draw_info{};
}

std::string CZMFBDsList::GetFBDComment(unsigned classId)
{
    const ZMFBDEmbeddedCatalogue::Entry entry = ZMFBDEmbeddedCatalogue::Find(classId);
    return entry.comment ? entry.comment(classId) : std::string();
}

template <class Call> Zm::uint32_t CZMFBDsList::runStage(Call call, bool indexOffBlocks)
{
    std::lock_guard guard(m_ListMutex);
    m_LastResult = 0;
    for (int i = 0; i < m_List.size(); ++i) {
        CZMFBD* block = m_List.at(i);
        ZM_ASSERT(block != nullptr);
        if (indexOffBlocks)
            m_ErrorFBDIndex = i;
        if (block->IsOff())
            continue;
        m_ErrorFBDIndex = i;
        m_LastResult = call(*block);
        if (m_LastResult != 0)
            return m_LastResult;
    }
    return 0;
}

Zm::uint32_t CZMFBDsList::Start()
{
    return runStage([](CZMFBD& b) { return b.Start(b); }, false);
}

Zm::uint32_t CZMFBDsList::Stop()
{
    return runStage([](CZMFBD& b) { return b.Stop(b); }, false);
}

Zm::uint32_t CZMFBDsList::Reset(bool pass, Zm::uint32_t& flags)
{
    return runStage([&](CZMFBD& b) { return b.Reset(b, zmwtmSimulation, pass, flags, nullptr); },
                    true);
}

Zm::uint32_t CZMFBDsList::StartRun(CZMWorkingThreadMode mode)
{
    std::lock_guard guard(m_ListMutex);
    zm_fs_cycle::ZMFBDCycleFault fault;
    startAsLoaded();
    for (int i = 0; i < m_List.size(); ++i)
        if (!m_List.at(i)->IsOff())
            zm_fs_cycle::TakeAnswer(zm_fs_cycle::StartBlock(*m_List.at(i), mode),
                                    m_List.at(i)->GetFBDCaption(), i, fault);
    for (int pass = 0; pass < zm_fs_cycle::kStartResetPasses; ++pass)
        for (CZMFBD* block : m_List)
            if (!block->IsOff())
                zm_fs_cycle::ResetBlock(*block, mode);
    return takeFault(fault);
}

// A run starts as a newly loaded program does, whatever the last run left: no block cut off (by a
// gate shut or a disable input set when it ended; a pin linked to a cut-off block would keep its
// own value), every pin at its stored value (a flip-flop's state included).
void CZMFBDsList::startAsLoaded()
{
    m_RunStartPins.clear();
    for (CZMFBD* block : m_List) {
        block->ResetDisabledByCondition();
        block->SetDisabled(false);
        m_RunStartPins.push_back({block, {}});
        forEachPin(*block, [&](CZMEntry& pin) {
            m_RunStartPins.back().values.push_back(pin.GetStoredValue());
            pin.StartFromStoredValue();
        });
    }
}

void CZMFBDsList::EndRun()
{
    std::lock_guard guard(m_ListMutex);
    for (std::size_t i = 0; i < m_RunStartPins.size() && i < std::size_t(m_List.size()); ++i) {
        const StoredPins& stored = m_RunStartPins[i];
        // A list changed since the start keeps what it holds.
        if (m_List.at(int(i)) != stored.block)
            break;
        std::size_t k = 0;
        forEachPin(*m_List.at(int(i)), [&](CZMEntry& pin) {
            if (k < stored.values.size())
                pin.RestoreStoredValue(stored.values[k++]);
        });
    }
    m_RunStartPins.clear();
}

// The simulation's step ends at its first failing block: the system's line, which the host then
// reports as the simulation's end, is told with the station's text of the block on the next.
Zm::uint32_t CZMFBDsList::failStep(const zm_fs_cycle::ZMFBDCycleFault& fault,
                                   IZMFBDDebugMessenger* thread)
{
    takeFault(fault);
    m_LastDebugThreadMessageText = translated("(%1): Operation \"Execute FBD\", FBD: %2.")
                                       .arg(fault.code)
                                       .arg(fault.block + 1);
    if (thread)
        thread->sendMessage(m_LastDebugThreadMessageText + QLatin1Char('\n') +
                                translated("Error: %1.").arg(QString::fromStdString(fault.text)),
                            kDebugMessageError);
    return fault.code;
}

Zm::uint32_t CZMFBDsList::takeFault(const zm_fs_cycle::ZMFBDCycleFault& fault)
{
    m_LastResult = fault.code;
    m_ErrorFBDIndex = fault.block;
    m_LastDebugThreadMessageText = QString::fromStdString(fault.text);
    return fault.code;
}

Zm::uint32_t CZMFBDsList::Execute(IZMFBDDebugSettings* settings, Zm::uint32_t& flags,
                                  IZMFBDBreakpointView* widget, IZMFBDDebugMessenger* thread)
{
    std::lock_guard guard(m_ListMutex);
    zm_fs_cycle::ZMFBDCycleFault fault;
    for (int i = 0; i < m_List.size(); ++i) {
        CZMFBD* block = m_List.at(i);
        ZM_ASSERT(block != nullptr);
        if (block->IsOff())
            continue;
        block->GetIndex();
        const Zm::uint32_t code = block->Execute(*block, zmwtmSimulation, flags, nullptr);
        if (!zm_fs_cycle::TakeAnswer(code, block->GetFBDCaption(), i, fault)) {
            takeFault(fault);
            return kFBDLeaveStep;
        }
        if (fault.code != kFBDDone)
            return failStep(fault, thread);
        if (flags & 1u) {
            std::this_thread::sleep_for(std::chrono::microseconds(5000));
            flags &= ~1u;
        }
        if (bl::IsStopped() || checkBreakpoints(block, settings, widget, thread))
            break;
    }
    return takeFault(fault);
}

bool CZMFBDsList::checkBreakpoints(CZMFBD* block, IZMFBDDebugSettings* settings,
                                   IZMFBDBreakpointView* widget, IZMFBDDebugMessenger* thread)
{
    std::unique_lock cs(bl::BreakpointCS);
    std::vector<CZMBreakpoint*> checked;
    std::vector<CZMBreakpoint*> now;
    for (block->GetBreakpoints(now); CZMBreakpoint* b = bl::NextUnchecked(now, checked);
         block->GetBreakpoints(now)) {
        if (b->IsDisabled())
            continue;
        QString text;
        if (ExecuteStopByBreakpoint(b, block, text) != b)
            continue;
        if (widget)
            widget->SetBreakpointTriggered(b, true, true, true);
        m_LastDebugThreadMessageText = translated("Stopped by breakpoint: FBD: %1").arg(text);
        if (thread)
            thread->sendMessage(m_LastDebugThreadMessageText, kDebugMessageBreakpoint);
        if (settings)
            settings->SetRunState(CZMDebugRunState::HeldAtBreakpoint);
        if (bl::HoldAtBreakpoint(b, cs))
            return true;
    }
    cs.unlock();
    return bl::IsStopped();
}

CZMBreakpoint* ExecuteStopByBreakpoint(CZMBreakpoint* b, CZMFBD* block, QString& text)
{
    Zm::CZMBreakpointSettings record;
    b->GetBreakpointSettings(record);
    if (record.disabled || record.main_condition > 1)
        return nullptr;
    const long position = block->GetFBDIndex() + 1;
    const QString name = zm_fs::BreakpointStopText(block->GetFBDCaption(), position);
    if (record.main_condition == 0) {
        text = name;
        return b;
    }
    // A damaged record (no usable condition, one meant for a register, a pin the block lacks)
    // never fires.
    const zm_fs::BreakpointCondition c = zm_fs::ParseBreakpointCondition(record.condition);
    if (!c.ok || record.TargetType != CZMRecordType::FBD || c.pin < 0)
        return nullptr;
    CZMDirection side = tdIN;
    long index = 0;
    CZMEntry* pin = block->GetEntry(long(c.pin), side, index);
    if (!pin)
        return nullptr;
    double value = 0;
    pin->GetValueFromEntryAnyDimensionAsDouble(value);
    if (!zm_fs::BreakpointConditionHolds(c.op, value, c.constant))
        return nullptr;
    const QString pattern = side == tdIN ? QStringLiteral("), Input \"%1\" (%2).")
                                         : QStringLiteral("), Output \"%1\" (%2).");
    text = name.left(name.size() - 1) +
           pattern.arg(QString::fromStdString(pin->GetEntryTitle())).arg(index + 1);
    return b;
}
