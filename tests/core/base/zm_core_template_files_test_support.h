#pragma once

// Shared by the tests of the containers read from the templates folder: a fixture that starts and
// ends every test without the containers and with the default program files, a recorder in place
// of the message box, and a translation catalogue held in memory.

#include "core/base/zm_core_categories_container.h"
#include "core/base/zm_core_dimensions_container.h"
#include "core/base/zm_core_program_files.h"
#include "tests/zm_singleton_reset.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <memory>

namespace zm_test {

// A folder of tests/data/core/templates.
inline QString templatesFixture(const char* name)
{
    return QStringLiteral(ZM_TEST_DATA_DIR "/core/templates/") + QString::fromLatin1(name);
}

inline QString shippedTemplatesDir()
{
    return QStringLiteral(ZM_PROGRAM_DIR "/Templates");
}

class TemplateFilesTest : public ::testing::Test
{
protected:
    ZMSingletonReset<ZMCoreCategoriesContainer, ZMCoreDimensionsContainer> m_templateSingletons;

    void SetUp() override
    {
        ZMCoreProgramFiles::Reset();
        ZMCoreProgramFiles::SetErrorReporter([this](const QString& text) { m_lReports << text; });
    }
    void TearDown() override { ZMCoreProgramFiles::Reset(); }

    // Texts that would have been shown in a message box.
    QStringList m_lReports;
};

// Translations keyed by "context|source"; every lookup is recorded the same way.
class MemoryCatalogue : public QTranslator
{
public:
    QString translate(const char* context, const char* sourceText, const char* = nullptr,
                      int = -1) const override
    {
        const QString key = QString::fromUtf8(context) + '|' + QString::fromUtf8(sourceText);
        m_lLookups << key;
        return m_hTable.value(key);
    }
    bool isEmpty() const override { return false; }

    QHash<QString, QString> m_hTable;
    mutable QStringList m_lLookups;
};

// An application object for the tests that install a catalogue (Qt keeps catalogues on it).
class ScopedApplication
{
public:
    ScopedApplication() : m_App(m_iArgc, m_pArgv) {}

private:
    int m_iArgc = 1;
    char m_sName[5] = "test";
    char* m_pArgv[2] = {m_sName, nullptr};
    QCoreApplication m_App;
};

} // namespace zm_test
