#pragma once

// ZMRotationSettings: the rotation state of a screen item as the runtime's binding builds it from
// an element's settings in every cycle and hands it to the element's graphics item when it
// differs from the item's own. A plain, trivially copyable value; it crosses from the worker
// thread to the item by copy only.
//
// A value-initialised record (every member zero or false) is the state of an item that has not
// applied a rotation yet; every record built from settings has m_bValid set.

#include "zm_common/values/zm_types.h"

#include <type_traits>
#include <utility>

struct ZMRotationSettings
{
    // Set in every record built from settings; false while an item has applied none.
    bool m_bValid = false;
    // 0 continuous rotation, 1 one turn by an angle.
    Zm::int32_t m_iRotationType = 0;
    // Point about which the item turns: 0 middle, 1 left top, 2 right top, 3 right bottom,
    // 4 left bottom; any other value turns about the middle.
    Zm::int32_t m_iRotationCenter = 0;
    // 0 clockwise (the angle grows); any other value counterclockwise.
    Zm::int32_t m_iDirectionOfRotation = 0;
    // Milliseconds between two steps of continuous rotation; for a turn, the delay before it.
    Zm::int32_t m_iRotationSpeed = 0;
    // Degrees per step of continuous rotation.
    double m_dRotationStep = 0.0;
    // Degrees to which the item is turned when its rotation first takes effect.
    double m_dInitialAngle = 0.0;
    // Continuous rotation runs while set.
    bool m_bRotationStart = false;
    // Degrees of one turn, whole degrees.
    Zm::int32_t m_iRotationAngle = 0;

    // Member by member, in declaration order; the doubles by IEEE inequality, so a NaN on
    // either side differs (NaN against NaN included) and 0.0 equals -0.0. Padding between the
    // members never takes part.
    bool operator!=(const ZMRotationSettings& other) const
    {
        return m_bValid != other.m_bValid || m_iRotationType != other.m_iRotationType ||
               m_iRotationCenter != other.m_iRotationCenter ||
               m_iDirectionOfRotation != other.m_iDirectionOfRotation ||
               m_iRotationSpeed != other.m_iRotationSpeed ||
               m_dRotationStep != other.m_dRotationStep ||
               m_dInitialAngle != other.m_dInitialAngle ||
               m_bRotationStart != other.m_bRotationStart ||
               m_iRotationAngle != other.m_iRotationAngle;
    }
};

static_assert(std::is_trivially_copyable_v<ZMRotationSettings>,
              "the record crosses threads by plain copy");

namespace zm_rotation {

// A turn angle in whole degrees: truncated toward zero; NaN gives 0 and values beyond the 32-bit
// range saturate at its ends, so no angle an operator links makes the record undefined.
inline Zm::int32_t WholeDegrees(double angle)
{
    if (!(angle == angle)) // NaN
        return 0;
    if (angle >= 2147483647.0)
        return 2147483647;
    if (angle <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<Zm::int32_t>(angle); // the conversion truncates toward zero
}

template <class S, class = void> struct HasRotation : std::false_type
{
};
template <class S>
struct HasRotation<S, std::void_t<decltype(std::declval<const S&>().GetRotationAngle())>>
    : std::true_type
{
};

// The record of settings S through its eight rotation accessors, called in this order. Settings
// without them never turn: type 0, start clear, everything else zero.
template <class S> ZMRotationSettings FromSettings(const S& settings)
{
    ZMRotationSettings record;
    record.m_bValid = true;
    if constexpr (HasRotation<S>::value) {
        record.m_iRotationType = settings.RotationType();
        record.m_iRotationCenter = settings.GetRotationCenter();
        record.m_iDirectionOfRotation = settings.GetDirectionOfRotation();
        record.m_iRotationSpeed = settings.GetRotationSpeed();
        record.m_dRotationStep = settings.GetRotationStep();
        record.m_dInitialAngle = settings.GetInitialAngle();
        record.m_bRotationStart = settings.GetRotationStart();
        record.m_iRotationAngle = WholeDegrees(settings.GetRotationAngle());
    }
    static_cast<void>(settings);
    return record;
}

} // namespace zm_rotation
