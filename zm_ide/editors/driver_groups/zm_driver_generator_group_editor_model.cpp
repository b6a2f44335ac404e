#include "zm_ide/editors/driver_groups/zm_driver_generator_group_editor_model.h"

#include "core/elements/zm_core_generator_elements.h"
#include "zm_ide/editors/driver_groups/zm_driver_table_group_columns_p.h"

using namespace zm_driver_columns;
using Column = ZMDriverGroupColumn;
using Action = ZMDriverGroupColumn::Action;

namespace {

using E = ZMCoreGeneratorElement;

ZMGeneratorSettings& S(ZMCoreBaseElement* e)
{
    return static_cast<E*>(e)->GetSettings();
}

bool isGenerator(const ZMCoreBaseElement* element)
{
    return dynamic_cast<const E*>(element) != nullptr;
}

// The low 32 bits of the amplitude truncated toward zero, as a signed number.
Zm::int32_t amplitudeWord(double amplitude)
{
    const double whole = std::trunc(amplitude);
    if (!std::isfinite(whole))
        return 0;
    const double low = std::fmod(whole, 4294967296.0);
    const auto bits = static_cast<Zm::uint32_t>(static_cast<Zm::int64_t>(low));
    return static_cast<Zm::int32_t>(bits);
}

Write writeReal(Model& m, ZMCoreBaseElement* e, const QVariant& v, bool positive, double current,
                void (*set)(ZMCoreBaseElement*, float))
{
    const std::optional<double> x = realNumber(v);
    const float f = x ? static_cast<float>(*x) : 0.0f;
    if (!x || !std::isfinite(f) || (positive && !(f > 0.0f))) {
        m.Refuse(e, positive ? tr("\"%1\" is not a number above 0.").arg(v.toString())
                             : tr("\"%1\" is not a number.").arg(v.toString()));
        return Write::Refused;
    }
    if (double(f) == current)
        return Write::Same;
    set(e, f);
    return Write::Stored;
}

// The frequency as its cell shows it: rounded to four decimals.
float shownFrequency(ZMCoreBaseElement* e)
{
    QString text = QString::number(double(S(e).Frequency()), 'f', 4);
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    return text.toFloat();
}

// The frequency is kept as the whole period it gives: the shown frequency typed back, or any
// other that gives the stored period, changes nothing (the shown one of a long period would
// otherwise give a period next to it).
Write writeFrequency(Model& m, ZMCoreBaseElement* e, const QVariant& v)
{
    if (const std::optional<double> x = realNumber(v)) {
        const float f = static_cast<float>(*x);
        ZMGeneratorSettings after = S(e);
        after.SetFrequency(f);
        if (std::isfinite(f) && f > 0.0f &&
            (f == shownFrequency(e) || after.PeriodMS() == S(e).PeriodMS()))
            return Write::Same;
    }
    return writeReal(m, e, v, true, double(S(e).Frequency()),
                     [](ZMCoreBaseElement* el, float f) { S(el).SetFrequency(f); });
}

constexpr qint64 kIntMin = std::numeric_limits<int>::min();
constexpr qint64 kIntMax = std::numeric_limits<int>::max();

std::vector<Column> columns()
{
    return {
        {"Name", readName, writeName, Action::Names},
        {"Amplitude",
         [](const Model& m, ZMCoreBaseElement* e) {
             return QVariant(ZMDriverGroupCodedText(m, amplitudeWord(S(e).Amplitude())));
         },
         [](Model& m, ZMCoreBaseElement* e, const QVariant& v) {
             // The amplitude is kept as the single-precision number typed.
             return writeReal(m, e, v, false, S(e).Amplitude(), [](ZMCoreBaseElement* el, float f) {
                 S(el).setAmplitude(double(f));
             });
         },
         Action::Integer,
         "Edit values",
         {},
         [](ZMCoreBaseElement* e) { return S(e).Amplitude(); }},
        // Any period and phase are stored as given (a period of 0 too): the cell's editor bounds
        // what is typed, and the plug-in refuses what it cannot run, saying why.
        {"Period",
         ZM_WHOLE_IN(PeriodMS, SetPeriodMS, kIntMin, kIntMax),
         Action::Integer,
         "Edit values",
         {},
         [](ZMCoreBaseElement* e) { return double(S(e).PeriodMS()); }},
        {"Frequency",
         [](const Model&, ZMCoreBaseElement* e) { return QVariant(shownFrequency(e)); },
         writeFrequency,
         Action::Integer,
         "Edit values",
         {},
         [](ZMCoreBaseElement* e) { return double(S(e).Frequency()); }},
        {"Phase",
         ZM_WHOLE_IN(Phase, SetPhase, kIntMin, kIntMax),
         Action::Integer,
         "Edit values",
         {},
         [](ZMCoreBaseElement* e) { return double(S(e).Phase()); }},
        {"Format", ZM_WHOLE_IN(Format, setFormat, kIntMin, kIntMax), Action::None},
        {"Processing Data", ZM_FLAG(IsProcessingUsed, setProcessingUsed), Action::Flag},
        {"Borders", ZM_FLAG(IsBordersUsed, setBordersUsed), Action::Flag},
        {"Message Dictionary (Border Crossings)",
         [](const Model&, ZMCoreBaseElement* e) {
             return QVariant(qlonglong(S(e).GetBordersMessageLog()));
         },
         [](Model& m, ZMCoreBaseElement* e, const QVariant& v) {
             return writeWhole(
                 m, e, v, S(e).GetBordersMessageLog(),
                 [e](qint64 x) { S(e).setBordersMessageLog(long(x)); },
                 std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
         },
         Action::Choice,
         nullptr,
         {28}},
        {"Comment", [](const Model&, ZMCoreBaseElement* e) { return QVariant(e->GetComment()); },
         [](Model&, ZMCoreBaseElement* e, const QVariant& v) {
             return writeText(v, e->GetComment(), [e](const QString& x) { e->SetComment(x); });
         },
         Action::Comment},
    };
}

} // namespace

ZMDriverGeneratorGroupModel::ZMDriverGeneratorGroupModel(QObject* parent)
    : ZMDriverTableGroupModel({"GeneratorGroupModel_1", columns(), isGenerator, true, true, false},
                              parent)
{
}
