#pragma once

// Shared by the project-model tests: a fixture that starts and ends every test without the
// process-wide registries, fakes of the development environment's services, and file helpers.

#include "core/base/izm_element_properties_widget.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_ide_services.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <sstream>
#include <string>

namespace zm_test {

using ptree = boost::property_tree::ptree;

inline void releaseCoreSingletons()
{
    ZMCoreIDContainer::releaseInstance();
    ZMIDCountContainer::releaseInstance();
    ZMCoreIDEServices::releaseInstance();
    ZMCoreChangeContainer::releaseInstance();
}

class CoreTest : public ::testing::Test
{
protected:
    void SetUp() override { releaseCoreSingletons(); }
    void TearDown() override { releaseCoreSingletons(); }
};

// A property sheet that records what it is given.
class FakeSheet : public IZMElementPropertiesWidget
{
public:
    void SetProperties(const ptree& description) override
    {
        m_Shown = description;
        ++m_iShown;
    }
    void SetIHandler(IZMPropertiesHandler* handler) override { m_pHandler = handler; }
    void Reset() override { ++m_iResets; }

    ptree m_Shown;
    IZMPropertiesHandler* m_pHandler = nullptr;
    int m_iShown = 0;
    int m_iResets = 0;
};

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot read " << path.toStdString();
    return file.readAll();
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

// A file of tests/data/core.
inline QByteArray fixture(const char* name)
{
    return readFile(QStringLiteral(ZM_TEST_DATA_DIR "/core/") + QString::fromLatin1(name));
}

// A project file holding xml, as the environment writes it: one line of Base64.
inline void writeProject(const QString& path, const QByteArray& xml)
{
    writeFile(path, xml.toBase64());
}

inline std::string toXml(const ptree& tree)
{
    std::ostringstream out;
    boost::property_tree::write_xml(out, tree);
    return out.str();
}

} // namespace zm_test
