#include "zm_st_intrpr/zm_st_intrpr.h"

namespace zm_st_interpretator {

static_assert(kErrCallsTooDeep == kResultCallsTooDeep, "the hosts know the code by its number");

namespace {

CZMDataDimension DimensionOf(Zm::uint8_t type)
{
    // BOOL to UDINT follow each other in both numberings; REAL and LREAL skip LINT and ULINT.
    int dimension = 11;
    if (type >= kTypBool && type <= kTypUDInt)
        dimension = 1 + (type - kTypBool);
    else if (type == kTypReal)
        dimension = 10;
    return static_cast<CZMDataDimension>(dimension);
}

} // namespace

Zm::uint32_t CZM_STInterpretator::InitInterpretator(std::string code)
{
    SetText(std::move(code));
    places_.reset();
    placesText_.clear();
    faultAt_ = -1;
    RenewGlobals();
    ResetFrames();
    inputs_.clear();
    outputs_.clear();
    ForgetCode();
    const Zm::uint32_t result = Load();
    if (result == kOk)
        Decode();
    // Whatever was declared before a failure is exchanged, as the variables stay. The host finds
    // its variables by these names: the code's UTF-8, so that a Cyrillic name is the element's.
    for (const Declaration& d : globals_.Declarations(kKindVI))
        inputs_.push_back({d.var, QString::fromStdString(d.var->VarName)});
    for (const Declaration& d : globals_.Declarations(kKindVO))
        outputs_.push_back({d.var, QString::fromStdString(d.var->VarName)});
    return result;
}

Zm::uint32_t CZM_STInterpretator::Load()
{
    if (Text().empty())
        return kErrEmptyText;
    if (SkipWhite() != kOk)
        return kErrEnd;
    // Function bodies stand before the program header; reading over them registers their labels.
    for (;;) {
        const Token* token = nullptr;
        const Zm::uint32_t r = Scan(token);
        if (r == kOk && token->code == kTokProg)
            break;
        if (r == kErrEnd || r == kErrBadChar || r == kErrTokenTooLong)
            return r;
    }
    std::string name;
    while (!IsBlank(LookAhead())) {
        if (name.size() < 255)
            name.push_back(LookAhead());
        Advance();
        if (Exhausted())
            return kErrEnd;
    }
    programName_ = name;
    if (SkipWhite() != kOk)
        return kErrEnd;
    const Token* token = nullptr;
    if (const Zm::uint32_t r = Scan(token))
        return r;
    if (token->code == kTokMain)
        return kOk;
    if (token->code != kTokVarSection)
        return kErrNoVarOrMain;
    if (const Zm::uint32_t r = FillVariablesList())
        return r;
    const Label* main = labels_.lookup("MAIN");
    if (!main)
        return kErrNotLabel;
    if (const Zm::uint32_t r = MoveTo(main->start))
        return r;
    if (const Zm::uint32_t r = Scan(token))
        return r;
    if (token->code != kTokMain)
        return kErrNotLabel;
    // Reading the main body once registers its labels, so that forward jumps find them.
    for (;;) {
        if (const Zm::uint32_t r = Scan(token))
            return r;
        if (token->code == kTokEnd)
            return kOk;
    }
}

Zm::uint32_t CZM_STInterpretator::FillVariablesList()
{
    for (;;) {
        const Token* name = nullptr;
        if (const Zm::uint32_t r = Scan(name))
            return r;
        if (name->code == kTokMain)
            return kOk;
        const Token* kind = nullptr;
        if (const Zm::uint32_t r = Scan(kind))
            return r;
        if (kind->code < kKindV || kind->code > kKindKVR)
            return kErrDeclKind;
        const Token* type = nullptr;
        if (const Zm::uint32_t r = Scan(type))
            return r;
        if (type->code < kTypBool || type->code > kTypLReal)
            return kErrDeclType;
        std::array<double, 4> numbers{};
        const int count = kind->code == kKindKVR ? 4 : 1;
        for (int i = 0; i < count; ++i) {
            const Token* number = nullptr;
            if (const Zm::uint32_t r = Scan(number))
                return r;
            if (number->code != kTokNumber)
                return kErrDeclValue;
            numbers[i] = number->literal;
        }
        const bool addressed = kind->code == kKindKVG || kind->code == kKindKVR;
        const double value = addressed ? 0.0 : numbers[0];
        std::array<double, 4> address{};
        if (addressed)
            address = numbers;
        Zm::int32_t& ordinal = declarationCounts_[kind->code - kKindV];
        // A name declared again keeps its first declaration; the second is read and dropped.
        if (!globals_.lookup(name->text, 0, 0, 0.0, 0, false))
            globals_.lookup(name->text, kind->code, type->code, value, ordinal++, true, address);
    }
}

Zm::uint32_t CZM_STInterpretator::ExecuteInitVars()
{
    for (const Declaration& d : globals_.Declarations(kKindV))
        d.var->SetValue(d.initial);
    for (const Declaration& d : globals_.Declarations(kKindVI))
        d.var->SetValue(d.initial);
    for (const Declaration& d : globals_.Declarations(kKindVO))
        d.var->Rewrited = false;
    return kOk;
}

Zm::uint32_t CZM_STInterpretator::UpdateInEntries(IZMExecuteInterface* host)
{
    for (const HostEntry& entry : inputs_) {
        double value = 0.0;
        // An input the host does not have keeps its initial value; the run goes on and reports
        // the missing entry at its end.
        if (!host->GetValueFrom(static_cast<CZMDirection>(kDirectionIn), entry.name, value)) {
            hostEntryMissing_ = true;
            continue;
        }
        entry.var->Rewrited = false;
        entry.var->SetValue(value);
    }
    return kOk;
}

Zm::uint32_t CZM_STInterpretator::UpdateOutEntries(IZMExecuteInterface* host)
{
    // The host gets what the program holds: an output of an integer type declared with a value
    // outside its type (a SINT of 200) holds it wrapped (-56) from the first run, before any
    // store converts it. A real one is sent as stored, as every store has already converted it.
    for (const HostEntry& entry : outputs_) {
        const Var& var = *entry.var;
        const double value = var.Integral() ? static_cast<double>(var.Whole()) : var.Value();
        if (!host->SetValueTo(static_cast<CZMDirection>(kDirectionOut), entry.name, value,
                              DimensionOf(var.type), var.Rewrited))
            hostEntryMissing_ = true;
    }
    return hostEntryMissing_ ? Zm::uint32_t(kErrHostEntry) : Zm::uint32_t(kOk);
}

Zm::uint32_t CZM_STInterpretator::Execute(IZMExecuteInterface* host)
{
    // A run that failed inside a function left its frames behind; they would hide the
    // program's variables from this run.
    ResetFrames();
    if (stack_.size() > stackDepthAtStart_)
        stack_.resize(stackDepthAtStart_);
    stackDepthAtStart_ = stack_.size();
    hostEntryMissing_ = false;
    budgetLeft_ = runBudget_;
    faultAt_ = -1;

    const Label* main = labels_.lookup("MAIN");
    if (!main)
        return kErrNotLabel;
    if (const Zm::uint32_t r = MoveTo(main->start))
        return r;
    const Token* token = nullptr;
    if (const Zm::uint32_t r = Scan(token))
        return r;
    if (token->code != kTokMain)
        return kErrNotLabel;
    if (SkipWhite() != kOk)
        return kErrEnd;
    if (const Zm::uint32_t r = ExecuteInitVars())
        return r;
    if (host) {
        if (const Zm::uint32_t r = UpdateInEntries(host))
            return r;
    }
    Zm::uint32_t result = Run();
    ReleaseDeepCalls();
    ReleaseTierRoom();
    if (result == kOk) {
        if (host)
            result = UpdateOutEntries(host);
        // A successful run leaves the stack balanced; only a failed one is cleaned up after.
        stackDepthAtStart_ = stack_.size();
    }
    return result;
}

bool CZM_STInterpretator::FaultPlace(Zm::uint32_t& line, Zm::uint32_t& column)
{
    if (faultAt_ < 0)
        return false;
    if (!places_)
        places_ = std::make_unique<zm_st_places::Table>(
            placesText_.empty() ? zm_st_places::ReadTable(Text())
                                : zm_st_places::ReadPlaces(placesText_));
    unsigned foundLine = 0;
    unsigned foundColumn = 0;
    if (!zm_st_places::PlaceOf(*places_, Text(), static_cast<std::size_t>(faultAt_), foundLine,
                               foundColumn))
        return false;
    line = foundLine;
    column = foundColumn;
    return true;
}

void CZM_STInterpretator::Destroy()
{
    delete this;
}

} // namespace zm_st_interpretator

extern "C" ZM_PLUGIN_EXPORT zm_st_interpretator::IZMSTInterpretator* Create(std::string*)
{
    return new zm_st_interpretator::CZM_STInterpretator();
}

extern "C" ZM_PLUGIN_EXPORT void Destroy() {}

extern "C" ZM_PLUGIN_EXPORT void SetRunBudget(zm_st_interpretator::IZMSTInterpretator* interpreter,
                                              Zm::uint32_t budget)
{
    static_cast<zm_st_interpretator::CZM_STInterpretator*>(interpreter)->SetRunBudget(budget);
}

extern "C" ZM_PLUGIN_EXPORT void SetCodePlaces(zm_st_interpretator::IZMSTInterpretator* interpreter,
                                               const char* places, std::size_t size)
{
    static_cast<zm_st_interpretator::CZM_STInterpretator*>(interpreter)
        ->SetCodePlaces(std::string(places, size));
}

extern "C" ZM_PLUGIN_EXPORT Zm::bool_t
FaultPlace(zm_st_interpretator::IZMSTInterpretator* interpreter, Zm::uint32_t* line,
           Zm::uint32_t* column)
{
    return static_cast<zm_st_interpretator::CZM_STInterpretator*>(interpreter)
        ->FaultPlace(*line, *column);
}
