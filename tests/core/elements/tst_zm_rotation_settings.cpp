// The rotation record the runtime's binding compares with an item's: member by member, doubles
// by IEEE inequality, padding never taking part; and the turn angle in whole degrees.

#include "core/elements/zm_rotation_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

namespace {

ZMRotationSettings built()
{
    ZMRotationSettings r;
    r.m_bValid = true;
    r.m_iRotationType = 1;
    r.m_iRotationCenter = 2;
    r.m_iDirectionOfRotation = 1;
    r.m_iRotationSpeed = 500;
    r.m_dRotationStep = 0.5;
    r.m_dInitialAngle = 10;
    r.m_bRotationStart = true;
    r.m_iRotationAngle = 15;
    return r;
}

struct Case
{
    std::string name;
    // Plain function pointers, so the lambdas in the table can't capture anything; an empty one
    // leaves its side as built.
    void (*left)(ZMRotationSettings&);
    void (*right)(ZMRotationSettings&);
    bool differ;
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(RotationSettingsTest, RecordsDifferMemberByMemberWithIEEEDoubles)
{
    const Case cases[] = {
        {"equal", [](ZMRotationSettings&) {}, [](ZMRotationSettings&) {}, false},
        {"valid", [](ZMRotationSettings& r) { r.m_bValid = false; }, [](ZMRotationSettings&) {},
         true},
        {"type", [](ZMRotationSettings& r) { r.m_iRotationType = 0; }, [](ZMRotationSettings&) {},
         true},
        {"center", [](ZMRotationSettings& r) { r.m_iRotationCenter = 7; },
         [](ZMRotationSettings&) {}, true},
        {"direction", [](ZMRotationSettings& r) { r.m_iDirectionOfRotation = 0; },
         [](ZMRotationSettings&) {}, true},
        {"speed", [](ZMRotationSettings& r) { r.m_iRotationSpeed = 499; },
         [](ZMRotationSettings&) {}, true},
        {"step", [](ZMRotationSettings& r) { r.m_dRotationStep = 0.25; },
         [](ZMRotationSettings&) {}, true},
        {"initial", [](ZMRotationSettings& r) { r.m_dInitialAngle = 11; },
         [](ZMRotationSettings&) {}, true},
        {"start", [](ZMRotationSettings& r) { r.m_bRotationStart = false; },
         [](ZMRotationSettings&) {}, true},
        {"angle", [](ZMRotationSettings& r) { r.m_iRotationAngle = 16; },
         [](ZMRotationSettings&) {}, true},
        // A NaN differs from everything, itself included; so such a record is handed over in
        // every cycle.
        {"NaN step both", [](ZMRotationSettings& r) { r.m_dRotationStep = kNaN; },
         [](ZMRotationSettings& r) { r.m_dRotationStep = kNaN; }, true},
        {"NaN initial one", [](ZMRotationSettings& r) { r.m_dInitialAngle = kNaN; },
         [](ZMRotationSettings&) {}, true},
        {"zero signs", [](ZMRotationSettings& r) { r.m_dRotationStep = 0.0; },
         [](ZMRotationSettings& r) { r.m_dRotationStep = -0.0; }, false},
    };
    for (const Case& c : cases) {
        ZMRotationSettings a = built();
        ZMRotationSettings b = built();
        c.left(a);
        c.right(b);
        // Compared in both orders, since a hand-written comparison needn't be symmetric; the name
        // tells which row failed.
        EXPECT_EQ(a != b, c.differ) << c.name;
        EXPECT_EQ(b != a, c.differ) << c.name;
    }
}

TEST(RotationSettingsTest, DefaultRecordsAreEqualWhateverTheirPaddingHolds)
{
    // A plain byte array may start at an address where the record can't be constructed, hence the
    // alignas.
    alignas(ZMRotationSettings) unsigned char first[sizeof(ZMRotationSettings)];
    alignas(ZMRotationSettings) unsigned char second[sizeof(ZMRotationSettings)];
    std::memset(first, 0x00, sizeof first);
    // The fills differ in every byte, 0x00 against 0xA5, so a byte that construction doesn't write
    // would differ between the records and upset a bytewise comparison.
    std::memset(second, 0xA5, sizeof second);
    auto* a = new (first) ZMRotationSettings();
    auto* b = new (second) ZMRotationSettings();
    EXPECT_FALSE(*a != *b);
    // A record built from settings is never the record of an item that applied none.
    ZMRotationSettings fromSettings;
    // No other member is changed, so this flag alone has to tell the two records apart.
    fromSettings.m_bValid = true;
    EXPECT_TRUE(fromSettings != *a);
}

// The rows tell truncation from its neighbours: rounding would turn 12.7 into 13, and floor would
// turn -0.8 into -1. A bare cast of a NaN or of a double beyond the integer's range is undefined
// in C++, so these get results of their own: 0 for NaN, and the nearest limit for the infinities
// and for 3e9, which is above 2147483647.
TEST(RotationSettingsTest, TurnAnglesAreTruncatedTowardZeroAndKeptInRange)
{
    const struct
    {
        double angle;
        Zm::int32_t degrees;
    } cases[] = {
        {12.7, 12},
        {-12.7, -12},
        {12.9, 12},
        {0.2, 0},
        {0.8, 0},
        {-0.8, 0},
        {359.99, 359},
        {kNaN, 0},
        {3e9, std::numeric_limits<Zm::int32_t>::max()},
        {-3e9, std::numeric_limits<Zm::int32_t>::min()},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<Zm::int32_t>::max()},
        {-std::numeric_limits<double>::infinity(), std::numeric_limits<Zm::int32_t>::min()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zm_rotation::WholeDegrees(c.angle), c.degrees) << c.angle;
}

} // namespace
