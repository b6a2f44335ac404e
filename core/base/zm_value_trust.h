#pragma once

// What a screen item may vouch for of the values it draws, gathered by the screens' read stage
// from the far elements of its incoming links: unreliable when any of them is, never delivered
// when one of those holds no value delivered in this run, since the earliest turn to unreliable
// among them, and the first unreliable one (the source the item's tooltip names). A far end whose
// value never comes (not held, or holding none) counts as one never delivered.
// A current far value that feeds a device register which reads back another value (changed at
// the device, or the write refused) is not what the device holds: the item is marked alike, its
// source that register and the number it holds (heldAtDevice), unless a far value that is not
// current says more.
//
// Plain value; the gathering allocates nothing and costs one look at each far element's atomic
// flags, so a cycle over many items stays cheap.

#include "core/base/zm_core_datable_element.h"

#include <QtGlobal>

#include <cmath>
#include <limits>

struct ZMValueTrust
{
    bool unreliable = false;
    bool neverDelivered = false;
    qint64 since = 0;
    long sourceId = 0;
    bool otherAtDevice = false; // sourceId then names the register's tag
    double heldAtDevice = 0;

    // Takes in the far element id, which the item draws: farUnreliable is its mark, read with the
    // value drawn (IZMCoreDatableElement::getDataAndTrust).
    void Take(const IZMCoreDatableElement& far, long id, bool farUnreliable)
    {
        if (!farUnreliable)
            return;
        // 0 when far turned reliable after the value drawn was read: undated, as one never current.
        qint64 farSince = far.valueUnreliableSince();
        if (farSince == 0)
            farSince = kUndated;
        neverDelivered = neverDelivered || far.valueNeverDelivered();
        // A value not current says more than one the device holds otherwise.
        const bool first = !unreliable || otherAtDevice;
        if (first || farSince < since)
            since = farSince;
        if (first)
            sourceId = id;
        otherAtDevice = false;
        heldAtDevice = 0;
        unreliable = true;
    }

    // Takes in a current far value whose device register, the tag tagId, holds held instead
    // (zm_values::TagHoldingOther); tagId 0 tells nothing.
    void TakeOtherAtDevice(long tagId, double held)
    {
        if (unreliable || tagId == 0)
            return;
        unreliable = true;
        otherAtDevice = true;
        heldAtDevice = held;
        since = kUndated;
        sourceId = tagId;
    }

    // The since of a value that was never current, before the element keeping the trust dates
    // it (ZMScreenBaseGraphicsItemElement::KeepValueTrust): earlier than any time.
    static constexpr qint64 kUndated = std::numeric_limits<qint64>::min();

    // Takes in a far end whose value never comes: an id the project does not hold, or an element
    // that holds no value.
    void TakeAbsent(long id)
    {
        if (!unreliable)
            sourceId = id;
        unreliable = true;
        neverDelivered = true;
        since = kUndated;
    }

    bool operator==(const ZMValueTrust& other) const
    {
        return unreliable == other.unreliable && neverDelivered == other.neverDelivered &&
               since == other.since && sourceId == other.sourceId &&
               otherAtDevice == other.otherAtDevice && sameHeld(other.heldAtDevice);
    }
    bool operator!=(const ZMValueTrust& other) const { return !(*this == other); }

private:
    // A NaN held stays the same NaN: the trust, and the item's look, change only with it.
    bool sameHeld(double other) const
    {
        return heldAtDevice == other || (std::isnan(heldAtDevice) && std::isnan(other));
    }
};
