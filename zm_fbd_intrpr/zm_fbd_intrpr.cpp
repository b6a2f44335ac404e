#include "zm_fbd_intrpr/zm_fbd_intrpr.h"

#include "core/base/zm_core_operator_log.h"

#include <QDebug>
#include <QString>

namespace zm_fbd_intrpr {

using namespace zm_fbd_interpretator;
using Stage = zm_st_interpretator::ZMStFailureReport::Stage;

Zm::uint32_t ZMFBDInterpretator::InitInterpretator(IZMExecuteInterface* host)
{
    if (!host)
        return m_uLoadResult = kResultNotInitialised;
    m_sProgram = host->GetProgramName();
    m_uLoadResult = report(Stage::Load, m_Diagram.Load(*host));
    host->SetBlocksKeepState(m_Diagram.KeepsState());
    // Such a block passes every run without a fault, so the log is the only place that tells.
    for (const std::string& block : m_Diagram.IdleBlocks())
        qWarning().noquote() << QStringLiteral(
                                    "FBD interpreter: program \"%1\": %2 computes nothing: its "
                                    "outputs never change, and the 0 they hold is written to "
                                    "what they are linked to. Replace it with a block that "
                                    "computes.")
                                    .arg(host->GetProgramName(), QString::fromStdString(block));
    return m_uLoadResult;
}

void ZMFBDInterpretator::Destroy()
{
    delete this;
}

Zm::uint32_t ZMFBDInterpretator::Execute(IZMExecuteInterface* host)
{
    if (m_uLoadResult != kResultOk || !host)
        return m_uLoadResult != kResultOk ? m_uLoadResult : kResultNotInitialised;
    ZMFBDResult result = m_Diagram.Run(*host);
    tellBlockFaults(result.blockFaults);
    // The failing blocks are named above, each on its own; the run's other faults as before.
    const Zm::uint32_t code = result.code;
    if (code == kResultBlockFailed)
        result = ZMFBDResult();
    report(Stage::Run, result);
    tellRecovery(code);
    return code;
}

// The operator waits to see a failing program's fault cleared: the first run without a fault
// after failed ones says so, once.
void ZMFBDInterpretator::tellRecovery(Zm::uint32_t code)
{
    if (code != kResultOk) {
        m_bRunFailed = true;
        return;
    }
    if (!m_bRunFailed)
        return;
    m_bRunFailed = false;
    zm_core::LogForOperator(QStringLiteral("normal"),
                            QStringLiteral("FBD interpreter: program \"%1\": a run ended without a "
                                           "fault again; its outputs are current.")
                                .arg(m_sProgram),
                            m_sProgram);
}

// Into the event log as well as standard error: an FBD program that fails or does not run is a
// fault the operator must see, as a failing ST program is.
void ZMFBDInterpretator::tell(const QString& text) const
{
    zm_core::LogForOperator(
        QStringLiteral("malfunction"),
        QStringLiteral("FBD interpreter: program \"%1\": %2").arg(m_sProgram, text), m_sProgram);
}

// A block is named when it starts failing with a code, and again only after a run in which it
// did not fail so.
void ZMFBDInterpretator::tellBlockFaults(const std::vector<ZMFBDResult::BlockFault>& faults)
{
    std::set<std::pair<long, Zm::uint32_t>> now;
    for (const ZMFBDResult::BlockFault& fault : faults) {
        now.insert({fault.block, fault.code});
        if (m_ToldBlockFaults.count({fault.block, fault.code}) == 0)
            tell(QStringLiteral("%1 (code %2).")
                     .arg(QString::fromStdString(fault.text), QString::number(kResultBlockFailed)));
    }
    m_ToldBlockFaults = std::move(now);
}

Zm::uint32_t ZMFBDInterpretator::report(Stage stage, const ZMFBDResult& result)
{
    if (m_Failures.ShouldReport(stage, result.code))
        tell(QStringLiteral("%1 (code %2)%3")
                 .arg(QString::fromStdString(result.text), QString::number(result.code),
                      stage == Stage::Load ? QStringLiteral("; the program does not run.")
                                           : QStringLiteral(".")));
    return result.code;
}

} // namespace zm_fbd_intrpr
