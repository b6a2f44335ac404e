#pragma once

// Runs a scope under a locale whose decimal separator is a comma, in the C library and in Qt, and
// restores the locales it found when the scope ends. Numbers in files and texts must not follow
// the user's locale, and a test of that proves nothing under the C locale: without the locale
// (scripts/setup generates de_DE.UTF-8) the running test fails instead of being skipped.

#include <gtest/gtest.h>

#include <QLocale>

#include <clocale>
#include <string>

namespace zm_test {

class CommaLocale
{
public:
    CommaLocale() : m_SavedC(std::setlocale(LC_ALL, nullptr)), m_SavedQt(QLocale())
    {
        if (!std::setlocale(LC_ALL, kName))
            ADD_FAILURE() << kName << " is missing; scripts/setup generates it";
        else if (std::string(std::localeconv()->decimal_point) != ",")
            ADD_FAILURE() << kName << " does not write a decimal comma";
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~CommaLocale()
    {
        std::setlocale(LC_ALL, m_SavedC.c_str());
        QLocale::setDefault(m_SavedQt);
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

private:
    static constexpr const char* kName = "de_DE.UTF-8";
    std::string m_SavedC;
    QLocale m_SavedQt;
};

} // namespace zm_test
