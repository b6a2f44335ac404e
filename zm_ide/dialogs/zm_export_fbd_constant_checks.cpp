#include "zm_ide/dialogs/zm_export_checks.h"

#include "core/elements/zm_core_program_fbd_diagram_elements.h"
#include "fbd/blocks/qzm_embedded_fbd_base.h"
#include "fbd/model/qzm_fs_registers.h"
#include "zm_common/values/zm_floating_text.h"
#include "zm_ide/fbd/main/zm_fbd_idle_blocks.h"

#include <QCoreApplication>

#include <array>
#include <cmath>
#include <functional>
#include <optional>

namespace {

// What the inputs of a built-in block must not hold: the runtime fails the block, and with it
// the program, whenever they do; held by constants, they do so in every run. fails takes the
// values of the row's inputs in the row's order and tests them as the block does.
struct Fault
{
    bool (*fails)(const double* v);
    const char* why;
};

const Fault kDivisionByZero{[](const double* v) { return v[0] == 0.0; },
                            QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "divides by the constant 0")};
const Fault kLogarithmOfZero{
    [](const double* v) { return v[0] == 0.0; },
    QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "takes the logarithm of the constant 0")};
const Fault kRootOfNegative{
    [](const double* v) { return v[0] < 0.0; },
    QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "takes the square root of a negative constant")};
// The minimum first, the maximum second.
const Fault kMinimumNotBelow{
    [](const double* v) { return v[0] >= v[1]; },
    QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "has a minimum that is not below its maximum")};
const Fault kMinimumAbove{
    [](const double* v) { return v[0] > v[1]; },
    QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "has a minimum above its maximum")};
const Fault kModeAbove2{[](const double* v) { return v[0] > 2.0; },
                        QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "has a mode REG above 2")};
const Fault kNegativeDelay{[](const double* v) { return v[0] < 0.0; },
                           QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "has a negative delay PT")};
const Fault kFactorNotAbove1{
    [](const double* v) { return v[0] <= 1.0; },
    QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "has a factor PK that is not above 1")};
const Fault kTimeNotAbove0{
    [](const double* v) { return v[0] <= 0.0; },
    QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "has a time constant T that is not above 0")};
const char* const kInfinite =
    QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "computes an infinite result from its constants");
const Fault kInfiniteExponent{[](const double* v) { return std::isinf(std::exp(v[0])); },
                              kInfinite};
// The logarithm of 0 is told as such (kLogarithmOfZero); that of an infinity is one too.
const Fault kInfiniteLogarithm{[](const double* v) { return v[0] == HUGE_VAL; }, kInfinite};
const Fault kInfinitePower{[](const double* v) { return std::isinf(std::pow(v[0], v[1])); },
                           kInfinite};
// K2, K1, ADD, INP, evaluated as the block does.
const Fault kInfinitePolynomial{
    [](const double* v) { return std::isinf(((v[3] * v[3]) * v[0] + v[3] * v[1]) + v[2]); },
    kInfinite};

struct ConstantFault
{
    Zm::uint32_t classId;
    std::array<int, 4> inputs; // data inputs (1: the one after the disable input), 0 ends them
    const Fault* fault;
};

const ConstantFault kFaults[] = {
    {205, {2}, &kDivisionByZero},              // A/B
    {206, {2}, &kDivisionByZero},              // A%B
    {207, {1, 2}, &kInfinitePower},            // A**B
    {211, {1}, &kDivisionByZero},              // 1/A
    {214, {1}, &kRootOfNegative},              // sqrt(A)
    {401, {1}, &kInfiniteExponent},            // EXP
    {402, {1}, &kLogarithmOfZero},             // LN
    {402, {1}, &kInfiniteLogarithm},           // LN
    {403, {1}, &kLogarithmOfZero},             // LOG
    {403, {1}, &kInfiniteLogarithm},           // LOG
    {404, {1, 2, 3, 4}, &kInfinitePolynomial}, // POL
    {406, {1, 3}, &kMinimumNotBelow},          // T%: MIN, INP, MAX
    {407, {1, 3}, &kMinimumNotBelow},          // F%: MIN, IN%, MAX
    {609, {3, 1}, &kMinimumNotBelow},          // LIMIT: MAX, INP, MIN
    {610, {3, 1}, &kMinimumNotBelow},          // NLIM
    {611, {3, 1}, &kMinimumNotBelow},          // CLIM
    {612, {3, 2}, &kMinimumNotBelow},          // <>F: INP, MAX, MIN
    {617, {2, 3}, &kMinimumAbove},             // <>F: INP, MIN, MAX (an empty range is accepted)
    {1101, {4}, &kModeAbove2},                 // LRATE: IQ, INP, LIM, REG
    {1108, {3}, &kNegativeDelay},              // RDEL: INP, C, PT
    {1109, {3}, &kFactorNotAbove1},            // SMTH: IQ, INP, PK
    {1110, {3}, &kTimeNotAbove0},              // RDIF: INP, K, T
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

// The output a block that computes from constants alone gives in every run, by its position and
// the output's; none for any other.
using ChainedOutput = std::function<std::optional<double>(long block, long output)>;

// The value an input holds in every run: its constant, the 0 an unlinked input is reset to, the
// value of a constant register it reads or, given chained, that of a block computing from
// constants alone it reads; none for an input another block or a variable feeds.
std::optional<double> fixedValue(const ZMCoreProgramFBD_Element_FBD& block,
                                 const ZMCoreBaseElement& program, int input,
                                 const ChainedOutput& chained = nullptr)
{
    Zm::CZMEntrySettings pin;
    if (!block.GetEntryInSettings(input, pin))
        return std::nullopt;
    if (pin.EntryLinkType == CZMLinkType::FBDOut && chained)
        return chained(pin.index_0, pin.index_1);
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

// The value an input holds in every run with its type, as a block passing it on writes it: its
// constant or that of a constant register it reads; none for any other input.
std::optional<CZMData> fixedData(const ZMCoreProgramFBD_Element_FBD& block,
                                 const ZMCoreBaseElement& program, int input)
{
    Zm::CZMEntrySettings pin;
    if (!block.GetEntryInSettings(input, pin))
        return std::nullopt;
    if (pin.EntryLinkType == CZMLinkType::Constant && pin.value.type == zmdtValue)
        return pin.value;
    if (pin.EntryLinkType == CZMLinkType::RegisterIn) {
        const ZMCoreProgramFBD_Element_Register* reg = registerAt(program, pin.index_0);
        if (reg && !reg->m_Settings.isOff() &&
            reg->m_Settings.RegisterLinkType == CZMLinkType::Constant &&
            reg->m_Settings.RegisterConstant.type == zmdtValue)
            return reg->m_Settings.RegisterConstant;
    }
    return std::nullopt;
}

// Why the block fails in every run, or null when some run may pass; through: whether one of the
// values came from a block before it.
const char* failure(const ZMCoreProgramFBD_Element_FBD& block, const ZMCoreBaseElement& program,
                    const ConstantFault& row, const ChainedOutput& chained, bool& through)
{
    through = false;
    double values[std::tuple_size_v<decltype(row.inputs)>] = {};
    for (std::size_t i = 0; i < row.inputs.size() && row.inputs[i] != 0; ++i) {
        const std::optional<double> value = fixedValue(block, program, row.inputs[i], chained);
        if (!value)
            return nullptr;
        Zm::CZMEntrySettings pin;
        through = through || (block.GetEntryInSettings(row.inputs[i], pin) &&
                              pin.EntryLinkType == CZMLinkType::FBDOut);
        values[i] = *value;
    }
    return row.fault->fails(values) ? row.fault->why : nullptr;
}

} // namespace

// The runtime names such a block once and then fails its program in every run, writing none of
// its outputs, while the editor lets it be saved: the export warns of it (the program is written
// and runs as the runtime runs it). Values a link brings may pass in some run and are not judged.
// A block switched off, or disabled by a constant, runs in no cycle.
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
    // A disable input a block feeds is judged by running the blocks before it, when they compute
    // from constants alone.
    if (!disabled)
        constantChain(*block, record, element.GetName(), *program);
    if (!disabled || *disabled != 0.0)
        return;
    // A block whose own run on constants alone fails is told with the values it reads; the
    // settings of any other block are judged by the table, those a block before it gives too.
    if (constantChain(*block, record, element.GetName(), *program)) {
        wholeNumberInputs(*block, record, element.GetName(), *program);
        constantOutputs(*block, record, element.GetName(), *program);
        return;
    }
    const ChainedOutput chained = [this, program, block](long from, long output) {
        return chainedOutput(*program, *block, from, output);
    };
    for (const ConstantFault& row : kFaults) {
        if (row.classId != record.class_id)
            continue;
        bool through = false;
        const char* why = failure(*block, *program, row, chained, through);
        if (!why)
            continue;
        warning(
            QCoreApplication::translate(
                "ZMExportToRTMDialog",
                through ? "WARNING: The block \"%1\" (class %2) in the program \"%3\" %4, so it "
                          "fails the program in every run. Open the program (double-click this "
                          "line) and change the constants of the blocks before it."
                        : "WARNING: The block \"%1\" (class %2) in the program \"%3\" %4, so it "
                          "fails the program in every run. Open the program (double-click this "
                          "line) and change the block's constant inputs.")
                .arg(zm_fbd_idle::NameOf(record, element.GetName()))
                .arg(record.class_id)
                .arg(QuotedPath(*program), QCoreApplication::translate("ZMExportToRTMDialog", why)),
            *program);
    }
    wholeNumberInputs(*block, record, element.GetName(), *program);
    constantOutputs(*block, record, element.GetName(), *program);
}

// An input a block takes as a whole number of a type (a bit count, a word, a time) refuses a
// real number the type cannot hold, in every run where the input holds it: a warning. A whole
// number of another type is taken in the type's low bits, as another number than the diagram
// shows (-1 as 255): a warning, since a mask of all bits may be meant. A link may bring anything.
void ZMExportChecks::wholeNumberInputs(const ZMCoreProgramFBD_Element_FBD& block,
                                       const Zm::CZMFBDSettings& record, const QString& elementName,
                                       const ZMCoreBaseElement& program)
{
    for (const zm_embedded_fbd::ZMWholeInput& whole :
         zm_embedded_fbd::WholeInputs(record.class_id)) {
        // Its constant or that of the constant register it reads.
        const std::optional<CZMData> constant = fixedData(block, program, whole.input);
        if (!constant)
            continue;
        // The types are unsigned: USINT, UINT, UDINT.
        const int bits = whole.type == dtUSINT ? 8 : whole.type == dtUINT ? 16 : 32;
        const double largest = std::ldexp(1.0, bits) - 1.0;
        const bool real = constant->dimension == dtREAL || constant->dimension == dtLREAL;
        const double value = constant->to_double();
        if (std::isfinite(value) && std::trunc(value) >= 0.0 && std::trunc(value) <= largest)
            continue;
        const QString name = zm_fbd_idle::NameOf(record, elementName);
        const QString type = QString::fromStdString(GetDimensionStr(zmdtValue, whole.type));
        const QString range = QString::number(largest, 'f', 0);
        if (real) {
            warning(
                QCoreApplication::translate(
                    "ZMExportToRTMDialog",
                    "WARNING: The block \"%1\" (class %2) in the program \"%3\" takes its input "
                    "%4 as a whole number of the type %5 (0 to %6), and its constant there, %7, "
                    "is none, so it fails the program in every run. Open the program "
                    "(double-click this line) and change the block's constant inputs.")
                    .arg(name)
                    .arg(record.class_id)
                    .arg(QuotedPath(program))
                    .arg(whole.input)
                    .arg(type, range, FloatingText(value, constant->dimension == dtREAL)),
                program);
            continue;
        }
        const Zm::int64_t taken = constant->to_int64() & ((Zm::int64_t(1) << bits) - 1);
        warning(
            QCoreApplication::translate(
                "ZMExportToRTMDialog",
                "WARNING: The block \"%1\" (class %2) in the program \"%3\" takes its input "
                "%4 as a whole number of the type %5 (0 to %6), so its constant there, %7, "
                "is taken as %8 in every run. Open the program (double-click this line) and "
                "write the constant as the number meant.")
                .arg(name)
                .arg(record.class_id)
                .arg(QuotedPath(program))
                .arg(whole.input)
                .arg(type, range, QString::number(constant->to_int64()), QString::number(taken)),
            program);
    }
}

// "MOVE" writes its input as it is: a constant there that the integer type of the variable its
// output writes cannot hold fails the output's step in every run, and the variable never takes a
// value, where the simulation shows the block working. A register switched off writes nothing.
void ZMExportChecks::constantOutputs(const ZMCoreProgramFBD_Element_FBD& block,
                                     const Zm::CZMFBDSettings& record, const QString& elementName,
                                     const ZMCoreBaseElement& program)
{
    constexpr Zm::uint32_t kMove = 1;
    if (record.class_id != kMove)
        return;
    const std::optional<CZMData> value = fixedData(block, program, 1);
    Zm::CZMEntrySettings pin;
    if (!value || !block.GetEntryOutSettings(0, pin) ||
        (pin.EntryLinkType != CZMLinkType::RegisterOut &&
         pin.EntryLinkType != CZMLinkType::RegisterInOut))
        return;
    const ZMCoreProgramFBD_Element_Register* reg = registerAt(program, pin.index_0);
    if (!reg || reg->m_Settings.isOff())
        return;
    const CZMDataDimension type = reg->m_Settings.RegisterConstant.dimension;
    if (zm_fs::RegisterHolds(type, *value))
        return;
    warning(QCoreApplication::translate(
                "ZMExportToRTMDialog",
                "WARNING: The block \"%1\" (class %2) in the program \"%3\" writes the constant %4 "
                "into the variable \"%5\" of the type %6, which cannot hold it, so it fails the "
                "program in every run and the variable never takes a value. Open the program "
                "(double-click this line) and change the block's constant input or the "
                "variable's type.")
                .arg(zm_fbd_idle::NameOf(record, elementName))
                .arg(record.class_id)
                .arg(QuotedPath(program), FloatingText(value->to_double()),
                     QString::fromStdString(reg->m_Settings.title),
                     QString::fromStdString(GetDimensionStr(zmdtValue, type))),
            program);
}
