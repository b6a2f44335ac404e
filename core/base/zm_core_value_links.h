#pragma once

// How the runtime's value-holding elements turn values into numbers and back, and how variables
// (project, message, program and screen variables) pull the values of their incoming links. A
// variable copies numbers: it reads the far value by the far value's dimension, compares it with
// its own as a number and, when they differ, stores the number converted into its own dimension.
// The links' converter parameters and their own dimensions are not used.
//
// Thread: the worker thread (and, for a program's variables, the GUI thread running a called
// program). IncomingLinks::Pull reads the far number under the far element's shared lock and then
// compares and stores into the own element under its own lock: two value locks are never held at
// once.
// Reliability follows the links: a variable is unreliable while one of its sources is, and from
// the start of a run until its first pull.
// Errors: a far value the variable's type cannot hold as that number (zm_value_fit::Refusal: a
// text, a number outside the type's range, NaN or an infinity into a whole-number type) is not
// stored: the variable keeps its last value, is unreliable, and the operator's log
// (zm_core::LogForOperator, standard error too) is told once per far end and cause, and once
// when that far end's value is taken again. A far end that is gone or holds no value is skipped.

#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_value_number.h"
#include "zm_common/values/qzm_data.h"

#include <QString>
#include <QVarLengthArray>

#include <cstdint>

class IZMCoreDatableElement;
class ZMLinkBase;

namespace zm_values {

// A scalar read as a number by its dimension: BIT the lowest bit; BOOL and the unsigned kinds
// unsigned; SINT, INT, DINT, LINT signed; REAL widened; LREAL as is. Dimensions beyond LREAL and
// values that hold a buffer (texts, byte arrays) read as 0.
double ToNumber(const CZMData& value);
// The same number as it is: the integer kinds, BIT and BOOL as whole numbers, exactly (a LINT of
// 2^63 - 1 stays itself), REAL and LREAL as doubles.
Number NumberOf(const CZMData& value);

// Stores number into value's own dimension. t = number truncated toward zero to 64 bits, where
// NaN and numbers outside [-2^63, 2^63) give -2^63. BIT: the lowest bit becomes 1 when the low 8
// bits of t are not all 0, the other bits stay; BOOL: number != 0 (NaN gives 1); the integers
// keep the low bits of t of their width; ULINT takes numbers from 2^63 up without loss of the top
// bit; REAL: a finite number limited to the float range, and rounded (NaN and the infinities as
// they are); LREAL: the number. Other dimensions and buffers are left as they are. The value
// becomes a scalar of its dimension.
void StoreNumber(CZMData& value, double number);
// What a variable's link stores, once the variable's type holds number (zm_value_fit::Refusal with
// Taker::LinkedVariable): a whole number into an integer kind exactly (its low bits of the kind's
// width), BIT and BOOL alike the number's truth (not 0 is 1: a BIT fed 256 or 0.5 is 1, as a BOOL
// is), anything else as StoreNumber stores number.real.
void StoreLinkedNumber(CZMData& value, const Number& number);

// The number an initial-value text stands for: "true" 1 and "false" 0 whatever their case,
// otherwise the text read as a number with "." (a text that is no number gives 0).
double InitialNumber(const QString& text);
// A scalar of dimension holding InitialNumber(text); a whole-number type holds a text of digits
// exactly, to the ends of LINT and ULINT (its low bits of the type's width, as StoreNumber keeps).
CZMData InitialValue(const QString& text, CZMDataDimension dimension);

// Whether links hold an incoming non-event link: the element's value is derived from another.
bool HasIncomingValueLinks(const ZMLinkBase& links);

// The far element of an incoming link as a value-holding element, or null (gone, no value).
// It may be used while reading lives (ZMCoreIDContainer::Reading): the GUI thread destroys
// elements, among them the items of the screens it closes, while the worker looks links up.
IZMCoreDatableElement* FindValueElement(const ZMCoreIDContainer::Reading& reading, long id);

// Where the unreliable value of the element id comes from, for the operator: followed through
// the incoming links of variables (and, for a program's own values, its linked variables) to the
// first unreliable source that has none, at most 16 steps; a driver's tag is named with its
// driver ("driver \"PLC\", tag \"Level\""), anything else by its path; a program's output whose
// inputs are all current names the program and the trouble of its run ("program \"Mix\", whose
// runs fail"). Empty when there is no element id. Takes the registry for reading; any thread.
// What it names is that of the moment it is asked: an input current by then is not named.
QString UnreliableSourceText(long id);

// Whether the value of element (value, as it was read) is not what its device holds: the first
// driver tag element feeds over an outgoing link that is read and written (Input/Output) and
// reads back another number than value, with that number in held; null when each such tag holds
// it or cannot tell (its value not current, a write or its reading back still on its way, or the
// value element gave newer than what the tag was given). A tag itself is what its device holds;
// a tag whose readings pass a filter everywhere reads another number than the one it sends, and
// is not judged.
// An element holding only its initial value gave the device nothing. Runs while reading lives;
// the tags element feeds are looked up once per generation of the registry (ZMFedTags), then
// only each one's flags and slots are looked at.
const ZMCoreBaseElement* TagHoldingOther(const ZMCoreIDContainer::Reading& reading,
                                         ZMCoreBaseElement& element, const CZMData& value,
                                         double& held);

// Calls use(far) with the value-holding element under id while the registry is held for
// reading; false, without calling, when there is none. use must not wait for the GUI thread.
template <class Use> bool WithValueElement(long id, Use&& use)
{
    const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
    IZMCoreDatableElement* far = FindValueElement(reading, id);
    if (!far)
        return false;
    use(*far);
    return true;
}

// The far values a variable did not take because its type cannot hold them as those numbers
// (zm_value_fit::Refusal), told to the operator's log (zm_core::LogForOperator, standard error
// too) once per far end and cause (no number, no finite number, outside the range), and once
// more when that far end's value is taken again.
// Thread: the owner's (see IncomingLinks). Far elements are only compared, never used, once told.
class FarValueRefusals
{
public:
    // far's value (number, or none when noNumber) was not taken by own, for refusal.
    void Refused(IZMCoreDatableElement& far, IZMCoreDatableElement& own, const Number& number,
                 bool noNumber, const QString& refusal);
    // far's value was taken by own.
    void Taken(IZMCoreDatableElement& far, IZMCoreDatableElement& own)
    {
        if (!m_Told.isEmpty())
            tellTaken(far, own);
    }
    // Forgets what was told of the far ends for which stays gives false.
    template <class Stays> void KeepOnly(Stays&& stays)
    {
        for (int i = m_Told.size() - 1; i >= 0; --i)
            if (!stays(m_Told[i].far))
                m_Told.remove(i);
    }
    void Clear() { m_Told.clear(); }

private:
    enum class Cause
    {
        NoNumber,
        NotFinite,
        OutsideRange
    };
    struct Told
    {
        const IZMCoreDatableElement* far;
        Cause cause;
    };
    Told* toldFor(const IZMCoreDatableElement& far);
    void tellTaken(IZMCoreDatableElement& far, IZMCoreDatableElement& own);

    QVarLengthArray<Told, 1> m_Told;
};

// A variable's incoming links with their far elements looked up once, so that a pull does not ask
// the element registry in every cycle. The far elements are kept while the registry
// stays as it was (ZMCoreIDContainer::Generation: an element made or destroyed, a registry made
// or released, and the next pull looks them up again); a pull holds the registry for reading
// from that check to its last store, so none of them goes meanwhile. The runtime never changes
// links while a run goes; links edited between runs are followed because the owner forgets the
// far elements when a run starts (stage 0).
// Thread: the owner's stage calls (its element mutex, or the program mutex for a program's
// variables).
class IncomingLinks
{
public:
    // Applies each incoming non-event link of links to own, in stored order: the far value
    // (value slot) is stored, converted, with markChanged and without force, when own's type
    // holds it and its number differs from own's; so the last differing link wins. Then own is
    // unreliable exactly when one of the far elements is (IZMCoreDatableElement::valueUnreliable)
    // or one of their values was not taken: each far value is read with its mark in one step,
    // and own is marked unreliable before it stores one that is. Returns at once without incoming
    // links; when no far element is found own's reliability stays as it was.
    void Pull(const ZMLinkBase& links, IZMCoreDatableElement& own);
    void Forget() { m_bKnown = false; }
    // Stage 0: Forget, and own starts unreliable when it has incoming links, since none of them
    // has delivered a value yet. What was told in the run before is told again when it recurs.
    void Restart(const ZMLinkBase& links, IZMCoreDatableElement& own);

private:
    void lookUp(const ZMCoreIDContainer::Reading& reading, const ZMLinkBase& links,
                const IZMCoreDatableElement& own);
    // True when far's value is reliable and own takes it.
    bool pullOne(IZMCoreDatableElement& far, IZMCoreDatableElement& own);

    // The far elements of the incoming non-event links in stored order, the own element and
    // those not found left out. Most variables have one, kept inside the object.
    QVarLengthArray<IZMCoreDatableElement*, 1> m_FarElements;
    FarValueRefusals m_Refusals;
    std::uint64_t m_iGeneration = 0;
    bool m_bKnown = false;
};

} // namespace zm_values
