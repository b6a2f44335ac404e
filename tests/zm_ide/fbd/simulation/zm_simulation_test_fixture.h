#pragma once

// A fixture program for the local simulation: two input registers X and Y, the built-in AND of
// them, an output register Q fed by it, and a block of a counting test class, opened in a
// diagram host shown offscreen.

#include "tests/zm_ide/fbd/main/zm_diagram_test_fixture.h"
#include "zm_ide/fbd/simulation/zm_diagram_debug_thread.h"
#include "zm_ide/fbd/simulation/zm_program_fbd_editor_debug_settings.h"
#include "fbd/model/qzm_stop_breakpoint_settings.h"

#include <QElapsedTimer>

#include <atomic>
#include <functional>

namespace zm_fbd_test {

// A block that counts its stages; its start can be made to fail.
class CountingBlock final : public CZMExecuteFBDBase
{
public:
    static inline std::atomic<int> starts{0}, stops{0}, executes{0};
    static inline std::atomic<Zm::uint32_t> startResult{0};
    static void clear()
    {
        starts = stops = executes = 0;
        startResult = 0;
    }
    static fbd_draw_info Info() { return {"CNT", fbd_draw_info::Pins(2, 1), {}}; }
    static std::string Comment(unsigned) { return "Counts."; }
    void Init(IZMFBD& fbd) override { fbd.ClearFBDParams(); }
    fbd_draw_info GetDrawInfo(IZMFBD&) override { return Info(); }
    Zm::uint32_t Start(IZMFBD&) override
    {
        ++starts;
        return startResult;
    }
    Zm::uint32_t Stop(IZMFBD&) override
    {
        ++stops;
        return 0;
    }
    Zm::uint32_t Execute(IZMFBD&, CZMWorkingThreadMode, Zm::uint32_t&, QVariant*) override
    {
        ++executes;
        return 0;
    }
};

constexpr Zm::uint32_t kCountingClass = 9911;
constexpr Zm::uint32_t kAndClass = 4;
inline const ZMFBDEmbeddedRegistration countingRegistration{
    kCountingClass, [] { return static_cast<IZMExecuteFBD*>(new CountingBlock); },
    CountingBlock::Info, CountingBlock::Comment};

class Simulation : public DiagramHost
{
protected:
    void SetUp() override
    {
        DiagramHost::SetUp();
        CountingBlock::clear();
        qzm::breakpoint_lock::ResetForRun();
    }

    void TearDown() override
    {
        host.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qzm::breakpoint_lock::ResetForRun();
        DiagramHost::TearDown();
    }

    ZMCoreProgramFBD_Element_Register* addRegister(const char* title, CZMDirection direction, int x,
                                                   int y)
    {
        auto* reg = add<ZMCoreProgramFBD_Element_Register>(ZMElementType::Register);
        reg->m_Settings.title = title;
        reg->m_Settings.direction = direction;
        reg->m_Settings.RegisterLinkType = CZMLinkType::RWDriver;
        reg->m_Settings.RegisterConstant = CZMData(dtBOOL, zmdtValue, 0.0);
        reg->m_Settings.index_x = x;
        reg->m_Settings.index_y = y;
        return reg;
    }

    // X (0) and Y (1) into the AND (block 0), its output into Q (2); counting blocks after it.
    void buildAnd(int countingBlocks = 1)
    {
        addRegister("X", tdIN, 0, 1);
        addRegister("Y", tdIN, 0, 2);
        addRegister("Q", tdOUT, 4, 1);
        addBlock("&&", 2, 1,
                 {pin("", tdIN), pin("X", tdIN, CZMLinkType::RegisterIn, 0, 0),
                  pin("Y", tdIN, CZMLinkType::RegisterIn, 1, 0)},
                 {pin("O", tdOUT, CZMLinkType::RegisterOut, 2, 0)}, kAndClass);
        for (int i = 0; i < countingBlocks; ++i)
            addBlock("CNT", 2, 4 + 3 * i, {pin("", tdIN), pin("A", tdIN)}, {pin("Q", tdOUT)},
                     kCountingClass);
    }

    // A breakpoint that always stops, on the AND.
    void addBreakpointOnAnd()
    {
        auto* breakpoint = add<ZMCoreProgramFBD_Element_Breakpoint>(ZMElementType::Breakpoint);
        breakpoint->m_Settings.index = 0;
        breakpoint->m_Settings.TargetType = CZMRecordType::FBD;
        breakpoint->m_Settings.index_x = 2;
        breakpoint->m_Settings.index_y = 1;
    }

    CZMRegister* reg(int i) const { return host->GetRegistersList()->Get(i); }
    bool value(int i) const
    {
        CZMData v;
        reg(i)->GetSafeRegisterData(v);
        return v.to_double() != 0;
    }
    void force(int i, bool on)
    {
        CZMData v(dtBOOL, zmdtValue, on ? 1.0 : 0.0);
        reg(i)->SetDebugDataDirectToRegister(&v, zmdtValue, dtBOOL);
    }

    void start(int speed = 100)
    {
        QObject::connect(host.get(), &ZMDiagramMainWidget::onMessageFromDebugThread,
                         [this](QString text, CZMTaskThreadMessageType type) {
                             messages.append(text);
                             types.append(int(type));
                         });
        host->DoStartDebug(&settings, speed);
    }

    // Runs the event loop until the condition holds; false after the time limit. The limit only
    // bounds a failure: a machine loaded many times over its cores takes seconds per step.
    static bool waitUntil(const std::function<bool()>& condition, int ms = 60000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!condition()) {
            if (clock.elapsed() > ms)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }
    // Runs the event loop for a while.
    static void spin(int ms)
    {
        waitUntil([] { return false; }, ms);
    }

    bool held() const { return settings.GetRunState() == CZMDebugRunState::HeldAtBreakpoint; }

    ZMProgramFBDEditorDebugSettings settings;
    QStringList messages;
    QList<int> types;
};

} // namespace zm_fbd_test
