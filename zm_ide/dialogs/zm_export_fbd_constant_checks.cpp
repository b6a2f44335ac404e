#include "zm_ide/dialogs/zm_export_checks.h"

#include "core/elements/zm_core_program_fbd_diagram_elements.h"
#include "zm_ide/fbd/main/zm_fbd_idle_blocks.h"

#include <QCoreApplication>

#include <optional>

namespace {

// What the inputs of a built-in block must not hold. The runtime fails the block, and with it
// the program, whenever they do; held by constants, they do so in every run.
enum class Fault
{
    Zero,      // the input is 0: a division by zero
    LogOfZero, // the input is 0: an infinite logarithm
    Negative,  // the input is below 0: no square root
    NotBelow,  // the minimum (first) is not below the maximum (second)
    Above,     // the minimum (first) is above the maximum (second)
};

struct ConstantFault
{
    Zm::uint32_t classId;
    int first;  // data input (1: the one after the disable input)
    int second; // the maximum of a range fault, else 0
    Fault fault;
};

const ConstantFault kFaults[] = {
    {205, 2, 0, Fault::Zero},      // A/B
    {206, 2, 0, Fault::Zero},      // A%B
    {211, 1, 0, Fault::Zero},      // 1/A
    {214, 1, 0, Fault::Negative},  // sqrt(A)
    {402, 1, 0, Fault::LogOfZero}, // LN
    {403, 1, 0, Fault::LogOfZero}, // LOG
    {406, 1, 3, Fault::NotBelow},  // T%: MIN, INP, MAX
    {407, 1, 3, Fault::NotBelow},  // F%: MIN, IN%, MAX
    {609, 3, 1, Fault::NotBelow},  // LIMIT: MAX, INP, MIN
    {610, 3, 1, Fault::NotBelow},  // NLIM
    {611, 3, 1, Fault::NotBelow},  // CLIM
    {612, 3, 2, Fault::NotBelow},  // <>F: INP, MAX, MIN
    {617, 2, 3, Fault::Above},     // <>F: INP, MIN, MAX (an empty range is accepted)
};

// The register a pin links to: the index-th register of the program, as the runtime counts them.
const ZMCoreProgramFBD_Element_Register* registerAt(const ZMCoreBaseElement& program, long index)
{
    for (const auto& child : program.GetChildren())
        if (const auto* reg = dynamic_cast<const ZMCoreProgramFBD_Element_Register*>(child.get()))
            if (index-- == 0)
                return reg;
    return nullptr;
}

// The value an input holds in every run: its constant, the 0 an unlinked input is reset to, or
// the value of a constant register it reads; none for an input a block or a variable feeds.
std::optional<double> fixedValue(const ZMCoreProgramFBD_Element_FBD& block,
                                 const ZMCoreBaseElement& program, int input)
{
    Zm::CZMEntrySettings pin;
    if (!block.GetEntryInSettings(input, pin))
        return std::nullopt;
    if (pin.EntryLinkType == CZMLinkType::Constant)
        return pin.value.to_double();
    if (pin.EntryLinkType == CZMLinkType::NoLink)
        return 0.0;
    if (pin.EntryLinkType == CZMLinkType::RegisterIn) {
        const ZMCoreProgramFBD_Element_Register* reg = registerAt(program, pin.index_0);
        if (reg && !reg->m_Settings.isOff() &&
            reg->m_Settings.RegisterLinkType == CZMLinkType::Constant)
            return reg->m_Settings.RegisterConstant.to_double();
    }
    return std::nullopt;
}

// Why the block fails in every run, or null when some run may pass.
const char* failure(const ZMCoreProgramFBD_Element_FBD& block, const ZMCoreBaseElement& program,
                    const ConstantFault& row)
{
    const std::optional<double> first = fixedValue(block, program, row.first);
    if (!first)
        return nullptr;
    switch (row.fault) {
    case Fault::Zero:
        return *first == 0.0 ? QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "divides by the constant 0")
                             : nullptr;
    case Fault::LogOfZero:
        return *first == 0.0 ? QT_TRANSLATE_NOOP("ZMExportToRTMDialog",
                                                 "takes the logarithm of the constant 0")
                             : nullptr;
    case Fault::Negative:
        return *first < 0.0 ? QT_TRANSLATE_NOOP("ZMExportToRTMDialog",
                                                "takes the square root of a negative constant")
                            : nullptr;
    case Fault::NotBelow:
    case Fault::Above: {
        const std::optional<double> second = fixedValue(block, program, row.second);
        if (!second)
            return nullptr;
        if (row.fault == Fault::Above)
            return *first > *second
                       ? QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "has a minimum above its maximum")
                       : nullptr;
        return *first >= *second ? QT_TRANSLATE_NOOP("ZMExportToRTMDialog",
                                                     "has a minimum that is not below its maximum")
                                 : nullptr;
    }
    }
    return nullptr;
}

} // namespace

// The runtime names such a block once and then fails its program in every run, writing none of
// its outputs, while the editor lets it be saved: the export refuses it, as the ST build refuses a
// division by the constant 0. Values a link brings may pass in some run and are not judged. A
// block switched off, or disabled by a constant, runs in no cycle.
void ZMExportChecks::constantInputs(ZMCoreBaseElement& element)
{
    const auto* block = dynamic_cast<const ZMCoreProgramFBD_Element_FBD*>(&element);
    const ZMCoreBaseElement* program = element.GetParent();
    if (!block || !program)
        return;
    Zm::CZMFBDSettings record;
    block->GetFBDSettings(record);
    if (record.lib_name != "Embedded" || record.isOff())
        return;
    const std::optional<double> disabled = fixedValue(*block, *program, 0);
    if (!disabled || *disabled != 0.0)
        return;
    for (const ConstantFault& row : kFaults) {
        if (row.classId != record.class_id)
            continue;
        const char* why = failure(*block, *program, row);
        if (!why)
            continue;
        error(
            QCoreApplication::translate(
                "ZMExportToRTMDialog",
                "ERROR: The block \"%1\" (class %2) in the program \"%3\" %4, so it fails the "
                "program in every run. Open the program (double-click this line) and change the "
                "block's constant inputs.")
                .arg(zm_fbd_idle::NameOf(record, element.GetName()))
                .arg(record.class_id)
                .arg(QuotedPath(*program), QCoreApplication::translate("ZMExportToRTMDialog", why)),
            *program);
    }
}
