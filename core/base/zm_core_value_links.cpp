#include "core/base/zm_core_value_links.h"

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/izm_core_program_element.h"
#include "core/base/izm_driver_tag_element.h"
#include "core/base/zm_core_datable_element.h"
#include "core/base/zm_core_driver_base_element.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_operator_log.h"
#include "core/base/zm_core_value_fit.h"
#include "core/link_fields/zm_link_fields.h"
#include "core/settings/zm_driver_tag_settings.h"
#include "zm_common/values/zm_converters_helper.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace zm_values {

namespace {

template <class T> T scalarAs(const CZMData& value)
{
    T number;
    std::memcpy(&number, value.data.bytes, sizeof(T));
    return number;
}

template <class T> void storeScalar(CZMData& value, T number)
{
    std::memcpy(value.data.bytes, &number, sizeof(T));
}

constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kFloatLimit = 3.4028234663852886e38;

// The truncation every integer kind starts from; NaN and numbers beyond 64 bits give the most
// negative number, as the processor's own conversion does, without undefined behaviour.
Zm::int64_t truncated(double number)
{
    if (!(number >= -kTwoTo63 && number < kTwoTo63))
        return std::numeric_limits<Zm::int64_t>::min();
    return static_cast<Zm::int64_t>(number);
}

bool holdsBuffer(const CZMData& value)
{
    return value.type == zmdtArray || value.type == zmdtString;
}

} // namespace

double ToNumber(const CZMData& value)
{
    if (holdsBuffer(value))
        return 0;
    switch (value.dimension) {
    case dtBIT:
        return value.data.bytes[0] & 1u;
    case dtBOOL:
    case dtUSINT:
        return scalarAs<Zm::uint8_t>(value);
    case dtSINT:
        return scalarAs<Zm::int8_t>(value);
    case dtINT:
        return scalarAs<Zm::int16_t>(value);
    case dtUINT:
        return scalarAs<Zm::uint16_t>(value);
    case dtDINT:
        return scalarAs<Zm::int32_t>(value);
    case dtUDINT:
        return scalarAs<Zm::uint32_t>(value);
    case dtLINT:
        return double(scalarAs<Zm::int64_t>(value));
    case dtULINT:
        return double(scalarAs<Zm::uint64_t>(value));
    case dtREAL:
        return scalarAs<float>(value);
    case dtLREAL:
        return scalarAs<double>(value);
    default:
        return 0;
    }
}

Number NumberOf(const CZMData& value)
{
    if (holdsBuffer(value))
        return Number::Of(0);
    switch (value.dimension) {
    case dtBIT:
    case dtBOOL:
    case dtUSINT:
    case dtUINT:
    case dtUDINT:
        return Number::Whole(Zm::uint64_t(ToNumber(value)));
    case dtSINT:
    case dtINT:
    case dtDINT:
        return Number::Whole(Zm::int64_t(ToNumber(value)));
    case dtLINT:
        return Number::Whole(scalarAs<Zm::int64_t>(value));
    case dtULINT:
        return Number::Whole(scalarAs<Zm::uint64_t>(value));
    default:
        return Number::Of(ToNumber(value));
    }
}

bool SameNumber(const Number& a, const Number& b)
{
    if (a.whole() && b.whole())
        return a.negative() == b.negative() && a.bits == b.bits;
    if (!a.whole() && !b.whole())
        return a.real == b.real; // a NaN equals nothing
    const Number& whole = a.whole() ? a : b;
    const double real = a.whole() ? b.real : a.real;
    if (std::trunc(real) != real) // a fraction, a NaN
        return false;
    if (real >= -kTwoTo63 && real < kTwoTo63) {
        const auto exact = static_cast<Zm::int64_t>(real);
        return whole.negative() ? Zm::int64_t(whole.bits) == exact
                                : exact >= 0 && whole.bits == Zm::uint64_t(exact);
    }
    if (real >= kTwoTo63 && real < 2 * kTwoTo63)
        return !whole.negative() && whole.bits == static_cast<Zm::uint64_t>(real);
    return false; // an infinity, or beyond every whole kind
}

void StoreLinkedNumber(CZMData& value, const Number& number)
{
    if (holdsBuffer(value) || !isNumericDimension(value.dimension))
        return;
    const bool truth = number.whole() ? number.bits != 0 : number.real != 0; // NaN != 0 holds
    switch (value.dimension) {
    case dtBIT:
        value.type = zmdtValue;
        value.data.bytes[0] = Zm::uint8_t((value.data.bytes[0] & ~1u) | (truth ? 1u : 0u));
        return;
    case dtBOOL:
        value.type = zmdtValue;
        value.data.bytes[0] = truth ? 1 : 0;
        return;
    default:
        break;
    }
    if (!number.whole() || IntegerDimensionWidth(value.dimension) == 0) {
        StoreNumber(value, number.real);
        return;
    }
    value.type = zmdtValue;
    switch (IntegerDimensionWidth(value.dimension)) {
    case 8:
        storeScalar(value, Zm::uint8_t(number.bits));
        break;
    case 16:
        storeScalar(value, Zm::uint16_t(number.bits));
        break;
    case 32:
        storeScalar(value, Zm::uint32_t(number.bits));
        break;
    default:
        storeScalar(value, number.bits);
        break;
    }
}

void StoreNumber(CZMData& value, double number)
{
    if (holdsBuffer(value) || !isNumericDimension(value.dimension))
        return;
    value.type = zmdtValue;
    const Zm::int64_t t = truncated(number);
    switch (value.dimension) {
    case dtBIT:
        value.data.bytes[0] =
            Zm::uint8_t((value.data.bytes[0] & ~1u) | ((t & 0xFF) != 0 ? 1u : 0u));
        break;
    case dtBOOL:
        value.data.bytes[0] = number != 0 ? 1 : 0; // NaN != 0 holds
        break;
    case dtSINT:
    case dtUSINT:
        storeScalar(value, Zm::uint8_t(Zm::uint64_t(t)));
        break;
    case dtINT:
    case dtUINT:
        storeScalar(value, Zm::uint16_t(Zm::uint64_t(t)));
        break;
    case dtDINT:
    case dtUDINT:
        storeScalar(value, Zm::uint32_t(Zm::uint64_t(t)));
        break;
    case dtLINT:
        storeScalar(value, t);
        break;
    case dtULINT:
        if (number >= kTwoTo63)
            storeScalar(value,
                        Zm::uint64_t(truncated(number - kTwoTo63)) + (Zm::uint64_t(1) << 63));
        else
            storeScalar(value, Zm::uint64_t(t));
        break;
    case dtREAL: {
        // A float holds the infinities as they are; only a finite number beyond it is limited.
        double limited = number;
        if (std::isfinite(limited) && limited > kFloatLimit)
            limited = kFloatLimit;
        else if (std::isfinite(limited) && limited < -kFloatLimit)
            limited = -kFloatLimit;
        storeScalar(value, float(limited));
        break;
    }
    case dtLREAL:
        storeScalar(value, number);
        break;
    default:
        break;
    }
}

double InitialNumber(const QString& text)
{
    const QString lower = text.trimmed().toLower();
    if (lower == QLatin1String("false"))
        return 0;
    if (lower == QLatin1String("true"))
        return 1;
    return text.toDouble(); // C locale: "." whatever the user's locale; 0 when no number
}

CZMData InitialValue(const QString& text, CZMDataDimension dimension)
{
    CZMData value;
    value.dimension = dimension;
    // A whole number written out goes into a whole-number type in all its digits: read as a
    // double, a LINT's 9007199254740993 started as 9007199254740992.
    if (IntegerDimensionWidth(dimension) > 0) {
        const QString digits = text.trimmed();
        bool whole = false;
        const qlonglong number = digits.toLongLong(&whole);
        if (whole) {
            StoreLinkedNumber(value, Number::Whole(Zm::int64_t(number)));
            return value;
        }
        const qulonglong high = digits.toULongLong(&whole);
        if (whole) {
            StoreLinkedNumber(value, Number::Whole(Zm::uint64_t(high)));
            return value;
        }
    }
    StoreNumber(value, InitialNumber(text));
    return value;
}

IZMCoreDatableElement* FindValueElement(const ZMCoreIDContainer::Reading& reading, long id)
{
    ZMCoreBaseElement* element = reading.Find(id);
    return element ? element->AsDatable() : nullptr;
}

namespace {

bool isIncomingValue(const LinkRecord& record)
{
    return record.direction == tdIN && !record.is_event;
}

const ZMCoreBaseElement* baseOf(IZMCoreDatableElement& element)
{
    return dynamic_cast<const ZMCoreBaseElement*>(&element);
}

QString named(IZMCoreDatableElement& element)
{
    const ZMCoreBaseElement* base = baseOf(element);
    return base ? QStringLiteral("\"%1\" (id %2)")
                      .arg(base->GetName(), QString::number(base->GetID()))
                : QStringLiteral("an element");
}

QString senderOf(IZMCoreDatableElement& element)
{
    const ZMCoreBaseElement* base = baseOf(element);
    return base ? base->GetName() : QString();
}

} // namespace

// One incoming link: the far number, when own's type holds it and it differs from own's, stored
// converted into own, in the name of whoever gave it to the far end. False when it is refused:
// own keeps its value.
bool IncomingLinks::pullOne(IZMCoreDatableElement& far, IZMCoreDatableElement& own)
{
    QString refusal;
    bool unreliable = false;
    const Number number = far.linkNumber(refusal, unreliable);
    const bool noNumber = !refusal.isEmpty();
    // Marked before the store: read with the mark it had before, a value taken from an
    // unreliable one would look current.
    if (unreliable)
        own.setValueUnreliable(true);
    if (own.storeDifferentNumber(number, refusal))
        own.setGivenBy(true, far.givenBy(true));
    if (refusal.isEmpty()) {
        m_Refusals.Taken(far, own);
        return !unreliable;
    }
    m_Refusals.Refused(far, own, number, noNumber, refusal);
    return false;
}

FarValueRefusals::Told* FarValueRefusals::toldFor(const IZMCoreDatableElement& far)
{
    for (Told& told : m_Told)
        if (told.far == &far)
            return &told;
    return nullptr;
}

void FarValueRefusals::Refused(IZMCoreDatableElement& far, IZMCoreDatableElement& own,
                               const Number& number, bool noNumber, const QString& refusal)
{
    const Cause cause = noNumber                      ? Cause::NoNumber
                        : !std::isfinite(number.real) ? Cause::NotFinite
                                                      : Cause::OutsideRange;
    if (Told* told = toldFor(far)) {
        if (told->cause == cause)
            return;
        told->cause = cause;
    } else {
        m_Told.push_back({&far, cause});
    }
    const QString given = noNumber ? QString() : QStringLiteral(" %1").arg(number.text(17));
    zm_core::LogForOperator(
        QStringLiteral("malfunction"),
        QStringLiteral("The variable %1 does not take the value%2 that %3 gives it: %4. It keeps "
                       "its last value and is unreliable until a value its type holds comes; "
                       "give %1 a type that holds the value, or %3 a value within that type.")
            .arg(named(own), given, named(far), refusal),
        senderOf(own));
}

void FarValueRefusals::tellTaken(IZMCoreDatableElement& far, IZMCoreDatableElement& own)
{
    Told* told = toldFor(far);
    if (!told)
        return;
    m_Told.erase(told);
    zm_core::LogForOperator(
        QStringLiteral("normal"),
        QStringLiteral("The variable %1 takes the value of %2 again.").arg(named(own), named(far)),
        senderOf(own));
}

bool HasIncomingValueLinks(const ZMLinkBase& links)
{
    const QList<LinkRecord> records = links.GetLinkRecords();
    for (const LinkRecord& record : records)
        if (isIncomingValue(record))
            return true;
    return false;
}

void IncomingLinks::lookUp(const ZMCoreIDContainer::Reading& reading, const ZMLinkBase& links,
                           const IZMCoreDatableElement& own)
{
    // The generation before the look-ups: a change while they run makes the next pull look again.
    m_iGeneration = ZMCoreIDContainer::Generation();
    m_FarElements.clear();
    const QList<LinkRecord> records = links.GetLinkRecords();
    for (const LinkRecord& record : records) {
        if (!isIncomingValue(record))
            continue;
        IZMCoreDatableElement* element = FindValueElement(reading, record.external_id);
        if (element && element != &own)
            m_FarElements.push_back(element);
    }
    // A far end that went has nothing more to tell.
    m_Refusals.KeepOnly([this](const IZMCoreDatableElement* far) {
        return m_FarElements.contains(const_cast<IZMCoreDatableElement*>(far));
    });
    m_bKnown = true;
}

void IncomingLinks::Pull(const ZMLinkBase& links, IZMCoreDatableElement& own)
{
    // Under the reading the generation stays, and with it every element kept.
    const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
    if (!m_bKnown || m_iGeneration != ZMCoreIDContainer::Generation())
        lookUp(reading, links, own);
    if (m_FarElements.isEmpty())
        return;
    bool unreliable = false;
    for (IZMCoreDatableElement* far : m_FarElements) {
        // A value not taken leaves own's last one, which is then no longer current.
        unreliable = !pullOne(*far, own) || unreliable;
    }
    // After the stores: a value that turns reliable is never served before it arrived.
    own.setValueUnreliable(unreliable);
}

void IncomingLinks::Restart(const ZMLinkBase& links, IZMCoreDatableElement& own)
{
    Forget();
    m_Refusals.Clear();
    own.restartValueTrust(HasIncomingValueLinks(links));
}

namespace {

// The first unreliable far element of element's incoming value links, or null.
ZMCoreBaseElement* unreliableFar(const ZMCoreIDContainer::Reading& reading,
                                 ZMCoreBaseElement& element)
{
    auto* links = dynamic_cast<IZMCoreElementLinksInterface*>(&element);
    if (!links)
        return nullptr;
    for (const LinkRecord& record : links->GetLinks().GetLinkRecords()) {
        if (!isIncomingValue(record))
            continue;
        ZMCoreBaseElement* far = reading.Find(record.external_id);
        IZMCoreDatableElement* value = far ? far->AsDatable() : nullptr;
        if (far != &element && value && value->valueUnreliable())
            return far;
    }
    return nullptr;
}

// What an element without links of its own computes from: a program's own values follow the
// program's linked variables, which are their siblings.
ZMCoreBaseElement* unreliableSibling(const ZMCoreIDContainer::Reading& reading,
                                     const ZMCoreBaseElement& element)
{
    const ZMCoreBaseElement* parent = element.GetParent();
    if (!parent)
        return nullptr;
    for (const auto& child : parent->GetChildren())
        if (child.data() != &element)
            if (ZMCoreBaseElement* far = unreliableFar(reading, *child))
                return far;
    return nullptr;
}

const ZMCoreDriverBaseElement* driverOf(const ZMCoreBaseElement& element)
{
    for (const ZMCoreBaseElement* e = element.GetParent(); e; e = e->GetParent())
        if (const auto* driver = dynamic_cast<const ZMCoreDriverBaseElement*>(e))
            return driver;
    return nullptr;
}

// What a program whose own value (an output) element is tells of its last run; empty when it
// tells nothing (element is no program's, or its last run ended well).
QString programTroubleText(const ZMCoreBaseElement& element)
{
    const ZMCoreBaseElement* program = element.GetParent();
    auto* run = dynamic_cast<const IZMCoreProgramElement*>(program);
    if (!run)
        return QString();
    switch (run->RunTrouble()) {
    case ZMProgramTrouble::BudgetSpent:
        return QStringLiteral("program \"%1\", whose runs do not end within their budget")
            .arg(program->GetName());
    case ZMProgramTrouble::RunFailed:
        return QStringLiteral("program \"%1\", whose runs fail").arg(program->GetName());
    case ZMProgramTrouble::NotRunning:
        return QStringLiteral("program \"%1\", which does not run").arg(program->GetName());
    case ZMProgramTrouble::None:
        break;
    }
    return QString();
}

constexpr int kDirectionInOut = 2;
constexpr int kFilterEverywhere = 0;

// Numbers a REAL rounds alike are one number: a value and its device's copy differ in type.
bool sameNumber(double a, double b)
{
    if (a == b || (std::isnan(a) && std::isnan(b)))
        return true;
    return std::fabs(a - b) <= 1e-6 * std::max(std::fabs(a), std::fabs(b));
}

} // namespace

namespace {

// Whether the tag's value is the device's number as written: a filter applied to every reading
// ("Everywhere") makes another number of it, which says nothing of what was sent.
bool readsAsWritten(ZMCoreBaseElement& tag)
{
    const auto* hook = dynamic_cast<const IZMDriverTagElement*>(&tag);
    const auto* settings =
        hook ? dynamic_cast<const ZMDriverTagSettings*>(&hook->ProcessingSettings()) : nullptr;
    if (!settings)
        return true;
    const QString& filter = settings->FilterParams();
    return filter.isEmpty() || !ZMConvertersHelper::IsParamsValid(filter) ||
           settings->FilterUsage() != kFilterEverywhere;
}

// The read-and-written driver tags element feeds over its outgoing links; none for a tag, which
// is itself what its device holds.
void lookUpFedTags(const ZMCoreIDContainer::Reading& reading, ZMCoreBaseElement& element,
                   QVarLengthArray<long, 2>& ids)
{
    ids.clear();
    auto* links = dynamic_cast<IZMCoreElementLinksInterface*>(&element);
    if (!links || dynamic_cast<ZMCoreDriverTagElement*>(&element))
        return;
    for (const LinkRecord& record : links->GetLinks().GetLinkRecords()) {
        if (record.direction != tdOUT || record.is_event)
            continue;
        ZMCoreBaseElement* far = reading.Find(record.external_id);
        if (far && far != &element && dynamic_cast<ZMCoreDriverTagElement*>(far) &&
            far->GetDirection() == kDirectionInOut && readsAsWritten(*far))
            ids.append(record.external_id);
    }
}

} // namespace

const ZMCoreBaseElement* TagHoldingOther(const ZMCoreIDContainer::Reading& reading,
                                         ZMCoreBaseElement& element, const CZMData& value,
                                         double& held)
{
    IZMCoreDatableElement* own = element.AsDatable();
    ZMFedTags* fed = own ? own->fedTags() : nullptr;
    if (!fed)
        return nullptr;
    QVarLengthArray<long, 2> ids;
    {
        std::lock_guard<std::mutex> lock(fed->lock);
        const std::uint64_t generation = ZMCoreIDContainer::Generation();
        if (fed->generation != generation) {
            lookUpFedTags(reading, element, fed->ids);
            fed->generation = generation;
        }
        if (fed->ids.isEmpty())
            return nullptr;
        ids = fed->ids;
    }
    const double number = ToNumber(value);
    const bool givenNothing = own->valueInitialOnly();
    for (const long id : ids) {
        auto* tag = dynamic_cast<ZMCoreDriverTagElement*>(reading.Find(id));
        if (!tag)
            continue;
        // What the device holds is known only of a current reading taken after the last write.
        if (tag->valueUnreliable() || tag->readBackPending() ||
            (tag->dataChanged() && !tag->writeRefused()))
            continue;
        CZMData given;
        tag->getData(given, false);
        if (!givenNothing && !sameNumber(ToNumber(given), number))
            continue;
        CZMData readBack;
        tag->getData(readBack, true);
        held = ToNumber(readBack);
        if (!sameNumber(held, number))
            return tag;
    }
    return nullptr;
}

QString UnreliableSourceText(long id)
{
    const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
    ZMCoreBaseElement* element = reading.Find(id);
    if (!element)
        return QString();
    for (int step = 0; step < 16 && !dynamic_cast<ZMCoreDriverTagElement*>(element); ++step) {
        auto* links = dynamic_cast<IZMCoreElementLinksInterface*>(element);
        const bool derived = links && HasIncomingValueLinks(links->GetLinks());
        ZMCoreBaseElement* far =
            derived ? unreliableFar(reading, *element) : unreliableSibling(reading, *element);
        if (!far) {
            // No input of the program is at fault: its own run is.
            if (const QString trouble = derived ? QString() : programTroubleText(*element);
                !trouble.isEmpty())
                return trouble;
            break;
        }
        element = far;
    }
    if (const ZMCoreDriverBaseElement* driver = driverOf(*element))
        return QStringLiteral("driver \"%1\", tag \"%2\"")
            .arg(driver->GetName(), element->GetPath(driver->GetType()));
    return element->GetPath();
}

} // namespace zm_values
