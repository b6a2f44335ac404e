#pragma once

// A number as a value holds it, for whoever hands numbers from one value to another (a variable's
// incoming links): a whole number of an integer kind goes exactly, where a double would lose those
// beyond 2^53 (2^53 + 1 became 2^53, the highest LINT 2^63 - 1 became 2^63, outside LINT, and the
// highest ULINT 2^64 - 1 became 2^64, outside ULINT). Any other number goes as a double.
// Thread: any (a plain value). Errors: none.

#include <QString>

#include <cstdint>

namespace zm_values {

struct Number
{
    enum class Kind : unsigned char
    {
        Real,     // real holds the number
        Signed,   // a whole number: bits as a two's-complement 64-bit integer
        Unsigned, // a whole number: bits as an unsigned 64-bit integer
    };
    Kind kind = Kind::Real;
    double real = 0.0; // the number; for a whole one, the double nearest to it
    std::uint64_t bits = 0;

    static Number Of(double number) { return Number{Kind::Real, number, 0}; }
    static Number Whole(std::int64_t number)
    {
        return Number{Kind::Signed, double(number), std::uint64_t(number)};
    }
    static Number Whole(std::uint64_t number)
    {
        return Number{Kind::Unsigned, double(number), number};
    }

    bool whole() const { return kind != Kind::Real; }
    bool negative() const
    {
        return kind == Kind::Signed ? std::int64_t(bits) < 0 : kind == Kind::Real && real < 0;
    }
    // The number written out: a whole one in all its digits, any other in up to realDigits
    // significant digits ("nan" and "inf" for those).
    QString text(int realDigits) const
    {
        if (kind == Kind::Signed)
            return QString::number(qlonglong(std::int64_t(bits)));
        if (kind == Kind::Unsigned)
            return QString::number(qulonglong(bits));
        return QString::number(real, 'g', realDigits);
    }
};

// Whether a and b are one number (a NaN is none): two whole numbers compare exactly, a whole one
// and a double as the double's exact value.
bool SameNumber(const Number& a, const Number& b);

} // namespace zm_values
