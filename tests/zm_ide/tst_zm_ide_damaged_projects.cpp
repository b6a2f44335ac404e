// The development environment's project open given damaged copies of the example projects the
// build installs, as users hand them over: cut short at many points (a save broken off by a full
// disk or a power cut, in the XML and in the Base64 text the file holds), a byte changed, an
// element dropped or held twice, a stored number set to 0, -1, 2^31 or 10^12, a text of a
// megabyte, another encoding, an empty file, a folder at the project's name. Each open ends soon
// and takes no more than a few hundred megabytes; a refused copy names the file. An opened copy
// saves and opens again, and the save keeps every element it was given and every value as it
// was stored, but those the open told it brought within bounds.

#include "core/base/zm_core.h"
#include "core/base/zm_core_ide_services.h"
#include "tests/core/zm_core_test_support.h"
#include "tests/zm_peak_memory.h"
#include "tests/zm_test_shard.h"
#include "zm_common/passwords/zm_protected_password.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QXmlStreamReader>

#include <functional>
#include <string>
#include <vector>

namespace {

struct Damaged
{
    std::string what;
    QByteArray file; // as written to disk
    bool folder = false;
};

// Each element's stored properties by its id: name to value (the title beside the value of
// the name property).
using Stored = QMap<QString, QMap<QString, QString>>;

Stored storedProperties(const QByteArray& xml)
{
    Stored stored;
    QXmlStreamReader reader(xml);
    QStringList ids;   // the element ids open at the reader's place, innermost last
    QStringList nodes; // the names of the nodes open there
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement()) {
            if (nodes.takeLast() == QLatin1String("element"))
                ids.removeLast();
            continue;
        }
        if (!reader.isStartElement())
            continue;
        const QString parent = nodes.isEmpty() ? QString() : nodes.last();
        nodes << reader.name().toString();
        if (nodes.last() == QLatin1String("element")) {
            ids << QString();
        } else if (nodes.last() == QLatin1String("property") &&
                   parent == QLatin1String("element")) {
            const QXmlStreamAttributes a = reader.attributes();
            const QString name = a.value(QLatin1String("name")).toString();
            if (name == QLatin1String("id") && ids.last().isEmpty()) {
                ids.last() = a.value(QLatin1String("value")).toString();
                continue;
            }
            if (ids.last().isEmpty())
                continue;
            QString value = a.value(QLatin1String("value")).toString();
            // A property without its value (the attribute's name damaged) stores nothing.
            if (!a.hasAttribute(QLatin1String("value")))
                continue;
            if (a.hasAttribute(QLatin1String("title")))
                value += QLatin1Char('|') + a.value(QLatin1String("title")).toString();
            stored[ids.last()].insert(name, value);
        }
    }
    return stored;
}

QByteArray decoded(const QString& path)
{
    return QByteArray::fromBase64(zm_test::readFile(path));
}

// The damaged copies of one example's XML; names holds the property names whose numbers an
// earlier example's copies set already, and gets this one's.
std::vector<Damaged> damagedCopies(const QByteArray& xml, QSet<QString>& names)
{
    std::vector<Damaged> copies;
    const auto add = [&copies](std::string what, const QByteArray& text) {
        copies.push_back({std::move(what), text.toBase64()});
    };
    const QByteArray base64 = xml.toBase64();
    for (int k = 1; k < 16; ++k) {
        add("XML cut at " + std::to_string(k) + "/16", xml.left(xml.size() * k / 16));
        copies.push_back(
            {"Base64 cut at " + std::to_string(k) + "/16", base64.left(base64.size() * k / 16)});
    }
    for (int k = 1; k < 24; ++k) {
        QByteArray flipped = xml;
        const int at = xml.size() * k / 24;
        flipped[at] = char(flipped[at] ^ (1 << (k % 8)));
        add("bit " + std::to_string(k % 8) + " flipped at " + std::to_string(at), flipped);
    }
    // Each element at the second level, dropped and held twice.
    const QRegularExpression second(QStringLiteral("\n\t\t<element type=\"([^\"]+)\""));
    QSet<QString> kinds;
    for (auto it = second.globalMatch(QString::fromUtf8(xml)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (kinds.contains(m.captured(1)))
            continue;
        kinds.insert(m.captured(1));
        const QByteArray start = m.captured(0).toUtf8();
        const int from = xml.indexOf(start);
        const int close = xml.indexOf("\n\t\t</element>", from);
        const int nested = xml.indexOf("\n\t\t<element", from + 1);
        // An element with no children of its own ends on its own line ("/>") before the next.
        const bool single = close < 0 || (nested >= 0 && nested < close &&
                                          xml.mid(from, nested - from).contains("/>\n"));
        if (single)
            continue;
        const int to = close + int(qstrlen("\n\t\t</element>"));
        const std::string kind = m.captured(1).toStdString();
        add("a " + kind + " dropped", xml.left(from) + xml.mid(to));
        add("a " + kind + " held twice", xml.left(to) + xml.mid(from, to - from) + xml.mid(to));
    }
    // The first stored whole number of each property name, set to numbers past any bound.
    const QRegularExpression number(
        QStringLiteral("<property name=\"([^\"]+)\"( title=\"[^\"]*\")? value=\"(-?[0-9]+)\""));
    for (auto it = number.globalMatch(QString::fromUtf8(xml)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The reader's own header numbers are the reader tests' (the id, the kind's subtype).
        if (m.captured(1) == QLatin1String("id") || m.captured(1) == QLatin1String("subtype") ||
            names.contains(m.captured(1)))
            continue;
        names.insert(m.captured(1));
        // The match's offsets count UTF-16 units: the property's place in the bytes.
        const int at = xml.indexOf(m.captured(0).toUtf8());
        const int digits = m.captured(3).size();
        const int value = at + m.captured(0).toUtf8().size() - 1 - digits;
        for (const char* replacement : {"0", "-1", "2147483648", "1000000000000"})
            add(m.captured(1).toStdString() + " = " + replacement,
                xml.left(value) + replacement + xml.mid(value + digits));
    }
    const QByteArray huge(1 << 20, 'x');
    for (const char* attribute : {"title=\"", "value=\""}) {
        const int at = xml.indexOf(QByteArray("name=\"elementname\" ") + attribute);
        if (at >= 0) {
            const int from = at + int(qstrlen("name=\"elementname\" ")) + int(qstrlen(attribute));
            add(std::string("a name's ") + attribute + " of a megabyte",
                xml.left(from) + huge + xml.mid(xml.indexOf('"', from)));
        }
    }
    add("Latin-1", QTextCodec::codecForName("ISO-8859-1")->fromUnicode(QString::fromUtf8(xml)));
    add("UTF-16", QTextCodec::codecForName("UTF-16")->fromUnicode(QString::fromUtf8(xml)));
    copies.push_back({"the XML without Base64", xml});
    copies.push_back({"an empty file", QByteArray()});
    add("nothing in the Base64", QByteArray());
    copies.push_back({"a folder", QByteArray(), true});
    return copies;
}

class DamagedProjects : public zm_test::CoreTest
{
protected:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "tst_zm_ide_damaged_projects";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance()) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            new QGuiApplication(argc, argv);
        }
        zm_test::CoreTest::SetUp();
        ASSERT_TRUE(m_Dir.isValid());
        ZMProtectedPassword::SetKeyFilePath(m_Dir.filePath(QStringLiteral("password.key")));
        m_Previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    }
    void TearDown() override
    {
        qInstallMessageHandler(m_Previous);
        ZMProtectedPassword::SetKeyFilePath(QString());
        ZMProtectedPassword::ReleaseKey();
        zm_test::CoreTest::TearDown();
    }

    // Whether name is a tag's copy of its filter's usage that the save took afresh from the filter:
    // a tag without a filter saves the usage 0, whatever its file held.
    static bool refreshedFilterCopy(const QMap<QString, QString>& saved, const QString& name)
    {
        return name == QLatin1String("filter_usage") &&
               saved.value(QStringLiteral("filter_index")) == QLatin1String("-1") &&
               saved.value(name) == QLatin1String("0");
    }

    // Whether the open told the value of name in the element with id was brought within bounds.
    bool told(const QString& id, const QString& name) const
    {
        for (const QString& text : m_lTold)
            if (text.contains(QStringLiteral("(id %1)").arg(id)) &&
                text.contains(QStringLiteral("\"%1\"").arg(name)))
                return true;
        return false;
    }

    void openEachCopyOf(const char* example)
    {
        const QString seed = QStringLiteral(ZM_PROGRAM_DIR "/DEMO/") + QLatin1String(example);
        const QByteArray xml = decoded(seed);
        ASSERT_FALSE(xml.isEmpty()) << example;
        const QString path = m_Dir.filePath(QStringLiteral("damaged.zm_scada_prj"));
        const QString saved = m_Dir.filePath(QStringLiteral("saved.zm_scada_prj"));
        int opened = 0;
        int refused = 0;
        zm_test::resetPeakResident();
        const long startKiB = zm_test::peakResidentKiB();
        const std::vector<Damaged> copies = damagedCopies(xml, m_Numbered);
        // Under the sanitizers the copies take minutes: ZM_DAMAGED_PROJECTS_SHARD shares them.
        const auto [first, step] = zm_test::Shard("ZM_DAMAGED_PROJECTS_SHARD");
        for (std::size_t i = std::size_t(first); i < copies.size(); i += std::size_t(step)) {
            const Damaged& copy = copies[i];
            SCOPED_TRACE(std::string(example) + ": " + copy.what);
            QFile::remove(path);
            QDir(path).removeRecursively();
            if (copy.folder)
                ASSERT_TRUE(QDir().mkpath(path));
            else
                zm_test::writeFile(path, copy.file);
            m_lTold.clear();
            // The registries go after each open, the message seam with them.
            ZMCoreIDEServices::instance()->SetMessageHandler(
                [this](ZMCoreMessageKind, const QString& text) { m_lTold << text; });
            bool open = false;
            {
                ZMCore core;
                // An open that hangs runs into the test's time-out.
                open = core.ZMOpen(path, false, nullptr);
                if (!open) {
                    ++refused;
                    const QString error = core.GetLastSError();
                    EXPECT_TRUE(error.startsWith(QStringLiteral("Error: ")) && error.contains(path))
                        << error.toStdString();
                } else {
                    ++opened;
                    EXPECT_TRUE(core.ZMSave(ZMCore::kIDEVersion, saved, false))
                        << core.GetLastSError().toStdString();
                }
            }
            zm_test::releaseCoreSingletons();
            if (!open)
                continue;
            {
                ZMCore again;
                EXPECT_TRUE(again.ZMOpen(saved, false, nullptr))
                    << again.GetLastSError().toStdString();
            }
            zm_test::releaseCoreSingletons();
            const Stored before = storedProperties(QByteArray::fromBase64(copy.file));
            const Stored after = storedProperties(decoded(saved));
            for (auto element = before.cbegin(); element != before.cend(); ++element) {
                ASSERT_TRUE(after.contains(element.key()))
                    << "element " << element.key().toStdString() << " is lost";
                const QMap<QString, QString>& kept = after[element.key()];
                for (auto p = element->cbegin(); p != element->cend(); ++p) {
                    if (p.key() == QLatin1String("date_of_last_modification") ||
                        kept.value(p.key()) == p.value() || told(element.key(), p.key()) ||
                        refreshedFilterCopy(kept, p.key()))
                        continue;
                    ADD_FAILURE() << "element " << element.key().toStdString() << ": \""
                                  << p.key().toStdString() << "\" stored as \""
                                  << p.value().left(80).toStdString() << "\" is saved as \""
                                  << kept.value(p.key()).left(80).toStdString()
                                  << "\" without a word; the open told:\n"
                                  << m_lTold.join('\n').left(2000).toStdString();
                }
            }
            if (HasFatalFailure())
                return;
        }
        // Both ways are taken, or the damages no longer reach the loads.
        EXPECT_GT(opened, 0);
        EXPECT_GT(refused, 0);
        EXPECT_LT(zm_test::peakResidentKiB() - startKiB, 600 * 1024);
    }

    QTemporaryDir m_Dir;
    static inline QSet<QString> m_Numbered; // across the examples: each name's numbers once
    QStringList m_lTold;
    QtMessageHandler m_Previous = nullptr;
};

TEST_F(DamagedProjects, EachCopyOfThePumpStationIsRefusedNamingItOrSavedWithNothingLost)
{
    openEachCopyOf("pump_station/pump_station.zm_scada_prj");
}

TEST_F(DamagedProjects, EachCopyOfTheGeneratorDemoIsRefusedNamingItOrSavedWithNothingLost)
{
    openEachCopyOf("generator_demo/generator_demo.zm_scada_prj");
}

} // namespace
