// The event-log file: its name, its exact text, reading it back and replacing it whole, kept
// from other users.

#include "zm_rtm/event_log/zm_protocol_file.h"
#include "tests/zm_other_user.h"
#include "tests/zm_planted_names.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <boost/property_tree/ptree.hpp>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace pt = boost::property_tree;
using namespace zm_protocol_file;

constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

ZMProtocolMessageItem startRecord()
{
    return ZMProtocolMessageItem(3, QStringLiteral("normal"), QStringLiteral("Start"), QString(),
                                 QDateTime(QDate(2021, 3, 5), QTime(14, 7, 9, 42)),
                                 QStringLiteral("System"), QString());
}

QByteArray xmlOf(const pt::ptree& document)
{
    return QByteArray::fromBase64(Encode(document));
}

TEST(ProtocolFileName, FollowsTheWorkstationSetting)
{
    const QString project = QStringLiteral("/data/plant/plant.rtm");
    const struct
    {
        const char* setting;
        const char* expected;
    } cases[] = {
        {"log", "/data/plant/log.zmptk"},
        {"/var/log/events.zmptk", "/var/log/events.zmptk"},
        {"/var/log/events", "/var/log/events.zmptk"},
        {"", "/data/plant/plant.zmptk"},
        {"   ", "/data/plant/plant.zmptk"},
        // A name that does not end with the extension gets it, so no other file is touched.
        {"old.zmptk.bak", "/data/plant/old.zmptk.bak.zmptk"},
        {"/etc/settings.zmptk.conf", "/etc/settings.zmptk.conf.zmptk"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileName(project, QString::fromUtf8(c.setting)), QString::fromUtf8(c.expected))
            << c.setting;
}

TEST(ProtocolFileName, BackSlashesOfTheProjectFolderBecomeSlashes)
{
    EXPECT_EQ(FileName(QStringLiteral("C:\\data\\plant\\plant.rtm"), QString()),
              QStringLiteral("C:/data/plant/plant.zmptk"));
    EXPECT_EQ(FileName(QStringLiteral("C:\\data\\plant\\plant.rtm"), QStringLiteral("log")),
              QStringLiteral("C:/data/plant/log.zmptk"));
}

TEST(ProtocolFileName, WithoutAProjectALogBesideItHasNoFile)
{
    EXPECT_TRUE(FileName(QString(), QString()).isEmpty());
    EXPECT_TRUE(FileName(QString(), QStringLiteral("log")).isEmpty());
    EXPECT_EQ(FileName(QString(), QStringLiteral("/var/log/events")),
              QStringLiteral("/var/log/events.zmptk"));
}

TEST(ProtocolFileText, AnEmptyLogIsTheDeclarationAndAnEmptyRoot)
{
    pt::ptree document;
    const QByteArray text = Encode(document);
    EXPECT_FALSE(text.contains('\n'));
    EXPECT_EQ(QByteArray::fromBase64(text), QByteArray(kDeclaration) + "<ZM_SCADA/>");
}

// The seven attributes in order, then the offset from UTC of the time, in the zone the test runs.
TEST(ProtocolFileText, ARecordCarriesItsSevenAttributesInOrderAndItsOffsetFromUtc)
{
    const auto offsetOf = [](const QDateTime& time) {
        return "utc_offset=\"" + QByteArray::number(time.offsetFromUtc()) + "\"";
    };
    pt::ptree document;
    startRecord().Save(Root(document));
    ZMProtocolMessageItem(
        -7, QStringLiteral("alarm"), QStringLiteral("Level <high> & \"rising\""),
        QStringLiteral("Иванов И."), QDateTime(QDate(2021, 12, 31), QTime(23, 59, 59, 999)),
        QStringLiteral("Tank 1"), QStringLiteral("01.01.2022 00:00:01:000 Petrov"))
        .Save(Root(document));
    EXPECT_EQ(xmlOf(document),
              QByteArray(kDeclaration) +
                  "<ZM_SCADA><record value=\"3\" datetime=\"05.03.2021 14:07:09:042\" "
                  "category=\"normal\" message=\"Start\" user=\"\" sender=\"System\" "
                  "conf_datetime=\"\" " +
                  offsetOf(startRecord().getTime()) +
                  "/><record value=\"-7\" datetime=\"31.12.2021 23:59:59:999\" "
                  "category=\"alarm\" message=\"Level &lt;high&gt; &amp; &quot;rising&quot;\" "
                  "user=\"" +
                  QStringLiteral("Иванов И.").toUtf8() +
                  "\" sender=\"Tank 1\" conf_datetime=\"01.01.2022 00:00:01:000 Petrov\" " +
                  offsetOf(QDateTime(QDate(2021, 12, 31), QTime(23, 59, 59, 999))) +
                  "/></ZM_SCADA>");
}

TEST(ProtocolFileText, ReadingBackGivesTheSameRecordsAndKeepsOtherNodes)
{
    const QByteArray xml = QByteArray(kDeclaration) +
                           "<ZM_SCADA><record value=\" 12 \" datetime=\"05.03.2021 14:07:09:042\" "
                           "category=\"normal\" message=\"Start\" user=\"\" sender=\"System\" "
                           "conf_datetime=\"\"/><note text=\"kept\"/><record value=\"x\" "
                           "datetime=\"yesterday\"/></ZM_SCADA><ZM_SCADA/>";
    pt::ptree document;
    const DecodeResult result = Decode(xml.toBase64(), document);
    ASSERT_EQ(result.status, DecodeResult::Loaded) << result.error.toStdString();
    const QList<ZMProtocolMessageItem> records = Records(document);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].getValue(), 12);
    EXPECT_EQ(records[0].getTime(), startRecord().getTime());
    EXPECT_EQ(records[0].getSender(), QStringLiteral("System"));
    // A value that is no number reads 0, a time of another form is invalid, missing texts empty.
    EXPECT_EQ(records[1].getValue(), 0);
    EXPECT_FALSE(records[1].getTime().isValid());
    EXPECT_TRUE(records[1].getMessage().isEmpty());
    EXPECT_EQ(RecordCount(document), 2);
    // The foreign node and the second, empty root are written back in place.
    EXPECT_EQ(xmlOf(document), xml);
}

// A damaged or planted log may hold a record text of any length: each is cut, so the table that
// shows it stays quick; what the station wrote itself is cut the same way and reads back as is.
TEST(ProtocolFileText, EveryTextOfARecordIsCutToItsBound)
{
    const QByteArray clef("\xF0\x9D\x84\x9E"); // two QChars, one character
    const QByteArray xml = QByteArray(kDeclaration) + "<ZM_SCADA><record value=\"1\" message=\"" +
                           QByteArray(100000, 'm') + "\" sender=\"" + QByteArray(8191, 's') + clef +
                           "tail\" user=\"" + QByteArray(8192, 'u') + "\" conf_datetime=\"" +
                           QByteArray(8193, 'c') + "\"/></ZM_SCADA>";
    pt::ptree document;
    ASSERT_EQ(Decode(xml.toBase64(), document).status, DecodeResult::Loaded);
    const ZMProtocolMessageItem read = Records(document).value(0);
    EXPECT_EQ(read.getMessage(), QString(8192, 'm') + "...");
    EXPECT_EQ(read.getSender(), QString(8191, 's') + QString::fromUtf8(clef) + "...");
    EXPECT_EQ(read.getUser(), QString(8192, 'u'));
    EXPECT_EQ(read.getConfirmationTime(), QString(8192, 'c') + "...");

    ZMProtocolMessageItem written(7, QString(9000, 'k'), QString(20000, 'w'), {}, {}, {}, {});
    written.setConfirmationTime(QString(9000, 'a'));
    EXPECT_EQ(written.getCategory(), QString(8192, 'k') + "...");
    EXPECT_EQ(written.getMessage(), QString(8192, 'w') + "...");
    EXPECT_EQ(written.getConfirmationTime(), QString(8192, 'a') + "...");
    pt::ptree rewritten;
    written.Save(Root(rewritten));
    EXPECT_EQ(Records(rewritten).value(0), written);
}

TEST(ProtocolFileText, DamagedContentsLeaveTheDocumentAsItWas)
{
    pt::ptree document;
    startRecord().Save(Root(document));
    const pt::ptree before = document;
    const struct
    {
        QByteArray contents;
        const char* error;
    } cases[] = {
        {"!!not base64!!", "Error on loading protocol file."},
        {QByteArray("<ZM_SCADA><record").toBase64(), "Error on loading protocol file: "},
        // Nested far deeper than a log is: a plain parse would overflow the stack.
        {(QByteArray("<ZM_SCADA>") + QByteArray("<a>").repeated(10000) +
          QByteArray("</a>").repeated(10000) + "</ZM_SCADA>")
             .toBase64(),
         "Error on loading protocol file: the text is nested deeper than 512 levels"},
    };
    for (const auto& c : cases) {
        const DecodeResult result = Decode(c.contents, document);
        EXPECT_EQ(result.status, DecodeResult::Damaged);
        EXPECT_TRUE(result.error.startsWith(QString::fromUtf8(c.error)))
            << result.error.toStdString();
        EXPECT_EQ(document, before);
    }
    EXPECT_EQ(Decode(QByteArray("\0rest", 5), document).status, DecodeResult::Empty);
    // Line breaks that an editor added are no damage.
    QByteArray wrapped = Encode(before);
    wrapped.insert(20, "\r\n").append('\n');
    pt::ptree reread;
    EXPECT_EQ(Decode(wrapped, reread).status, DecodeResult::Loaded);
    EXPECT_EQ(Records(reread), Records(before));
}

// A log cut short or with bytes a faulty disk changed keeps every record the damage did not
// reach, in its order: a cut costs the records after it, a changed byte only the record it is in.
TEST(ProtocolFileText, ADamagedFileGivesBackEveryRecordTheDamageDidNotReach)
{
    pt::ptree whole;
    for (const char* message : {"first", "second & <third>", "fourth", "fifth"})
        ZMProtocolMessageItem(1, QStringLiteral("alarm"), QString::fromUtf8(message),
                              QStringLiteral("Petrov"), startRecord().getTime(),
                              QStringLiteral("Pump"), QString())
            .Save(Root(whole));
    const QByteArray file = Encode(whole);
    const QByteArray xml = xmlOf(whole);
    // The Base64 letters of the xml byte at, changed to another letter or to no letter.
    const auto letterOf = [](int at) { return at / 3 * 4 + 1; };
    const auto changed = [&file](int letter, char to) {
        QByteArray damaged = file;
        damaged[letter] = to;
        return damaged;
    };
    const auto xmlChanged = [&xml](int at, char to) {
        QByteArray damaged = xml;
        damaged[at] = to;
        return damaged.toBase64();
    };
    const int inSecond = xml.indexOf("second");
    const int inFourth = xml.indexOf("fourth");
    const struct
    {
        const char* damage;
        QByteArray contents;
        QStringList kept;
    } cases[] = {
        {"cut at a group inside the third record",
         file.left(letterOf(inFourth) - 1),
         {"first", "second & <third>"}},
        {"cut inside a group of the third record",
         file.left(letterOf(inFourth) + 2),
         {"first", "second & <third>"}},
        {"cut before the root closes",
         xml.left(xml.lastIndexOf("</")).toBase64(),
         {"first", "second & <third>", "fourth", "fifth"}},
        {"a letter that is none in the second record",
         changed(letterOf(inSecond), '*'),
         {"first", "fourth", "fifth"}},
        {"a zero byte in the second record",
         changed(letterOf(inSecond), '\0'),
         {"first", "fourth", "fifth"}},
        {"a quote gone in the fourth record",
         xmlChanged(xml.indexOf("\"", inFourth), 'x'),
         {"first", "second & <third>", "fifth"}},
        {"a bracket gone between records",
         xmlChanged(xml.indexOf("/>", inSecond), 'x'),
         {"first", "fourth", "fifth"}},
    };
    for (const auto& c : cases) {
        pt::ptree document;
        ASSERT_EQ(Decode(c.contents, document).status, DecodeResult::Damaged) << c.damage;
        ASSERT_EQ(SalvageRecords(c.contents, document), c.kept.size()) << c.damage;
        QStringList messages;
        for (const ZMProtocolMessageItem& record : Records(document)) {
            messages << record.getMessage();
            EXPECT_EQ(record.getUser(), QStringLiteral("Petrov")) << c.damage;
            EXPECT_EQ(record.getTime(), startRecord().getTime()) << c.damage;
        }
        EXPECT_EQ(messages, c.kept) << c.damage;
    }
    // Nothing that reads as a record: the document stays as it was.
    pt::ptree document;
    startRecord().Save(Root(document));
    const pt::ptree before = document;
    for (const QByteArray& contents :
         {QByteArray("!!not base64!!"), QByteArray("<ZM_SCADA><record value=\"1\"").toBase64()}) {
        EXPECT_EQ(SalvageRecords(contents, document), 0) << contents.toStdString();
        EXPECT_EQ(document, before);
    }
}

TEST(ProtocolFileText, AnAcknowledgementGoesToTheRecordAtItsPosition)
{
    pt::ptree document;
    ZMProtocolMessageItem(0, {}, {}, {}, {}, {}, {}).Save(Root(document));
    Root(document).add_child("note", pt::ptree());
    ZMProtocolMessageItem(1, {}, {}, {}, {}, {}, {}).Save(Root(document));
    EXPECT_TRUE(SetConfirmation(document, 1, QStringLiteral("seen")));
    EXPECT_EQ(Records(document)[1].getConfirmationTime(), QStringLiteral("seen"));
    EXPECT_TRUE(Records(document)[0].getConfirmationTime().isEmpty());
    EXPECT_FALSE(SetConfirmation(document, 2, QStringLiteral("seen")));
}

// A file past the bound is refused by its size before a byte of it is read (a sparse file: the
// test takes no gigabyte); one at the bound is read.
TEST(ProtocolFileReading, AFileLongerThanTheBoundIsRefusedUnread)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plant.zmptk"));
    const struct
    {
        qint64 size;
        ReadStatus status;
    } cases[] = {{kMaxFileBytes + 1, ReadStatus::Refused}, {16, ReadStatus::Read}};
    for (const auto& c : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(file.resize(c.size));
        file.close();
        QByteArray contents;
        QString error;
        EXPECT_EQ(ReadWhole(path, contents, error), c.status) << c.size;
        if (c.status == ReadStatus::Refused) {
            EXPECT_TRUE(contents.isEmpty());
            EXPECT_TRUE(error.contains(QString::number(kMaxFileBytes))) << error.toStdString();
        } else {
            EXPECT_EQ(contents.size(), c.size);
        }
    }
}

TEST(ProtocolFileWriting, ReplacesTheFileAndFailsWithoutTouchingIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plant.zmptk"));
    QString error;
    ASSERT_TRUE(WriteWhole(path, "first", error));
    ASSERT_TRUE(WriteWhole(path, "second", error));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("second"));
    EXPECT_FALSE(WriteWhole(dir.filePath(QStringLiteral("missing/plant.zmptk")), "x", error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ProtocolFileWriting, ALinkPlantedAtTheLogsNameIsReplacedAndLendsTheNewLogNoMode)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plant.zmptk"));
    const zm_planted::Planted planted(zm_planted::Kind::LinkToFile, path.toStdString(),
                                      dir.path().toStdString());
    ASSERT_TRUE(planted.Made());
    // A file every user may write, which the new log must not take after.
    ASSERT_EQ(::chmod(dir.filePath(QStringLiteral("elsewhere")).toLocal8Bit().constData(), 0666),
              0);
    QString error;
    ASSERT_TRUE(WriteWhole(path, "log", error));
    EXPECT_EQ(planted.Damage(), "");
    struct stat written;
    ASSERT_EQ(::lstat(path.toLocal8Bit().constData(), &written), 0);
    EXPECT_TRUE(S_ISREG(written.st_mode));
    EXPECT_EQ(written.st_mode & 07777, 0640u);
}

// The log names the operators and what they did: no other user reads a new log, nor an older log
// that was open to all once it is written again; a stricter mode the station gave it stays. A
// real process of another user finds it so.
TEST(ProtocolFileWriting, NoOtherUserReadsTheLog)
{
    QTemporaryDir shared(QStringLiteral("/tmp/zm_protocol_file.XXXXXX"));
    ASSERT_TRUE(shared.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 0755), 0);
    struct Case
    {
        const char* name;
        int before; // -1: no log yet
        mode_t after;
    };
    const Case cases[] = {{"new.zmptk", -1, 0640},
                          {"open.zmptk", 0644, 0640},
                          {"writable.zmptk", 0666, 0640},
                          {"own.zmptk", 0600, 0600}};
    const mode_t mask = ::umask(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = shared.filePath(QLatin1String(c.name));
        QString error;
        if (c.before >= 0) {
            ASSERT_TRUE(WriteWhole(path, "older", error));
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(c.before)), 0);
        }
        ASSERT_TRUE(WriteWhole(path, "Ivanov acknowledged the alarm", error))
            << error.toStdString();
        struct stat written;
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &written), 0);
        EXPECT_EQ(written.st_mode & 07777, c.after);
    }
    ::umask(mask);
    const QString unavailable = zm_test::OtherUserUnavailable();
    if (!unavailable.isEmpty())
        GTEST_SKIP() << unavailable.toStdString();
    const QString control = shared.filePath(QStringLiteral("control.txt"));
    QString error;
    ASSERT_TRUE(WriteWhole(control, "open", error));
    ASSERT_EQ(::chmod(QFile::encodeName(control).constData(), 0644), 0);
    ASSERT_TRUE(zm_test::OtherUserReads(control)) << "the other user reaches the folder";
    for (const Case& c : cases)
        EXPECT_FALSE(zm_test::OtherUserReads(shared.filePath(QLatin1String(c.name)))) << c.name;
}

TEST(ProtocolFileWriting, ADamagedFileIsKeptUnderATimeStampedName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plant.zmptk"));
    QString error;
    ASSERT_TRUE(WriteWhole(path, "damaged", error));
    const QString kept = KeepDamaged(path, QDateTime(QDate(2026, 12, 19), QTime(8, 5, 3, 7)));
    EXPECT_EQ(kept, path + QStringLiteral(".damaged-20261219-080503-007"));
    EXPECT_FALSE(QFile::exists(path));
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("damaged"));

    // A second damaged file in the same millisecond (a folder, then a file, as a planted name and
    // the next start can leave) is kept too, and the first stays as it was.
    ASSERT_TRUE(QDir().mkdir(path));
    const QString second = KeepDamaged(path, QDateTime(QDate(2026, 12, 19), QTime(8, 5, 3, 7)));
    EXPECT_EQ(second, kept + QStringLiteral("-1"));
    ASSERT_TRUE(WriteWhole(path, "third", error));
    const QString third = KeepDamaged(path, QDateTime(QDate(2026, 12, 19), QTime(8, 5, 3, 7)));
    EXPECT_EQ(third, kept + QStringLiteral("-2"));
    EXPECT_TRUE(QFileInfo(second).isDir());
    EXPECT_FALSE(QFile::exists(path));
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("damaged"));
}

// What a kill between a write's temporary file and its rename leaves is removed, and nothing
// else beside the log: one name per row, with whether it goes.
TEST(ProtocolFileWriting, StaleTemporariesOfTheLogAloneAreRemoved)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("plant.zmptk"));
    struct Case
    {
        const char* name;
        bool removed;
    };
    const Case cases[] = {
        {"plant.zmptk.Ab3x9Z", true},
        {"plant.zmptk.000000", true},
        {"plant.zmptk", false},
        {"plant.zmptk.Ab3x9", false},
        {"plant.zmptk.Ab3x9Zq", false},
        {"plant.zmptk.Ab-x9Z", false},
        {"plant.zmptk.damaged-20260101-000000-000", false},
        {"plant.zmptk.unsaved-20260101-000000-000", false},
        {"plant.zmptk.unsaved-20260101-000000-000.Ab3x9Z", false},
        {"other.zmptk.Ab3x9Z", false},
        {"xplant.zmptk.Ab3x9Z", false},
        {"plant.zmspill.Ab3x9Z", false},
    };
    for (const Case& c : cases) {
        QFile file(dir.filePath(QString::fromLatin1(c.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << c.name;
        file.write("kept?");
    }
    // A folder and a link of the form are no temporary file a write made.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("plant.zmptk.Fold3r")));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("other.zmptk.Ab3x9Z")),
                            dir.filePath(QStringLiteral("plant.zmptk.L1nk00"))));

    QStringList removed = zm_protocol_file::RemoveStaleTemporaries(log);
    removed.sort();
    EXPECT_EQ(removed, (QStringList{dir.filePath(QStringLiteral("plant.zmptk.000000")),
                                    dir.filePath(QStringLiteral("plant.zmptk.Ab3x9Z"))}));
    for (const Case& c : cases)
        EXPECT_EQ(QFile::exists(dir.filePath(QString::fromLatin1(c.name))), !c.removed) << c.name;
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("plant.zmptk.Fold3r"))).isDir());
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("plant.zmptk.L1nk00"))).isSymLink());
    EXPECT_TRUE(zm_protocol_file::RemoveStaleTemporaries(log).isEmpty());
}

// A log of records records, Base64 as the station writes it.
QByteArray logOf(int records)
{
    QByteArray xml = QByteArray(kDeclaration) + "<ZM_SCADA>";
    for (int i = 0; i < records; ++i)
        xml += "<record value=\"" + QByteArray::number(i) +
               "\" datetime=\"05.03.2021 14:07:09:042\" category=\"normal\" message=\"Start\" "
               "user=\"\" sender=\"System\" conf_datetime=\"\"/>";
    return (xml + "</ZM_SCADA>").toBase64();
}

// A file of the temporary form that no write of this user made holds none of this station's
// records, even when it reads as a later state of the log: one another user planted in a shared
// log folder, or a second name of a file of this user's elsewhere, is neither taken as the log nor
// moved, and the outcome says why.
TEST(ProtocolFileWriting, ATemporaryNoWriteOfThisUserMadeIsLeftAsItIs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    QTemporaryDir shared(QStringLiteral("/tmp/zm_protocol_file.XXXXXX"));
    QTemporaryDir elsewhere(QStringLiteral("/tmp/zm_protocol_file.XXXXXX"));
    ASSERT_TRUE(shared.isValid() && elsewhere.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 0777), 0);
    const QString log = shared.filePath(QStringLiteral("plant.zmptk"));
    struct Case
    {
        const char* what;
        const char* temporary;
        bool othersFile; // else a hard link to this user's file elsewhere
        const char* why;
    };
    const Case cases[] = {
        {"another user's file", "plant.zmptk.Ab3x9Z", true, "another user (nobody)"},
        {"a second name", "plant.zmptk.Hl1nk0", false, "2 names (a hard link)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        ASSERT_TRUE(WriteWhole(log, logOf(1), error)) << error.toStdString();
        const QString temporary = shared.filePath(QLatin1String(c.temporary));
        if (c.othersFile) {
            ASSERT_TRUE(WriteWhole(temporary, logOf(2), error));
            ASSERT_EQ(::chown(QFile::encodeName(temporary).constData(), zm_test::kNobody,
                              zm_test::kNobody),
                      0);
        } else {
            const QString original = elsewhere.filePath(QStringLiteral("kept.zmptk"));
            ASSERT_TRUE(WriteWhole(original, logOf(2), error));
            ASSERT_EQ(::link(QFile::encodeName(original).constData(),
                             QFile::encodeName(temporary).constData()),
                      0);
        }

        const QList<LeftTemporary> outcomes = RecoverTemporaries(log, QDateTime::currentDateTime());
        ASSERT_EQ(outcomes.size(), 1);
        EXPECT_EQ(outcomes.first().fate, LeftTemporary::Left);
        EXPECT_TRUE(Describe(outcomes.first()).contains(QLatin1String(c.why)))
            << Describe(outcomes.first()).toStdString();
        EXPECT_TRUE(QFile::exists(temporary));
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), logOf(1)) << "the log is its own";
        ASSERT_TRUE(QFile::remove(temporary));
    }
}

} // namespace

namespace {

// Records written as "<message>@<minute>" with "!" after an acknowledged one, blank-separated.
QList<ZMProtocolMessageItem> recordsOf(const QString& text)
{
    QList<ZMProtocolMessageItem> records;
    for (QString word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const bool acknowledged = word.endsWith(QLatin1Char('!'));
        word.remove(QLatin1Char('!'));
        const QStringList parts = word.split(QLatin1Char('@'));
        records << ZMProtocolMessageItem(
            0, QStringLiteral("normal"), parts.at(0), QStringLiteral("operator"),
            QDateTime(QDate(2026, 12, 1), QTime(8, 0)).addSecs(60 * parts.at(1).toInt()),
            QStringLiteral("System"),
            acknowledged ? QStringLiteral("01.12.2026 09:00:00:000") : QString());
    }
    return records;
}

QString textOf(const QList<ZMProtocolMessageItem>& records)
{
    QStringList words;
    const QDateTime start(QDate(2026, 12, 1), QTime(8, 0));
    for (const ZMProtocolMessageItem& record : records)
        words << record.getMessage() + QLatin1Char('@') +
                     QString::number(start.secsTo(record.getTime()) / 60) +
                     (record.getConfirmationTime().isEmpty() ? QString() : QStringLiteral("!"));
    return words.join(QLatin1Char(' '));
}

} // namespace

// The log beside a project this user may not write is joined to the user's own copy at every
// start: what the copy holds already (from an earlier start, perhaps acknowledged since) is not
// taken again, what the other log gained since joins in the order of the times, and the copy keeps
// no more than its maximum, so what a full copy dropped of the other log stays dropped.
TEST(ProtocolFileHistory, TheEarlierLogJoinsInTheOrderOfTimesAndNoneTwice)
{
    struct Case
    {
        const char* what;
        const char* own;
        const char* earlier;
        int maximum;
        const char* joined;
        int added;
    };
    const Case cases[] = {
        {"the first start: all of it, before the run", "S@10 T@11", "A@1 B@2", 100,
         "A@1 B@2 S@10 T@11", 2},
        {"a later start: the copy holds it", "A@1 B@2 S@10", "A@1 B@2", 100, "A@1 B@2 S@10", 0},
        {"an acknowledged copy stays acknowledged", "A@1! B@2", "A@1 B@2", 100, "A@1! B@2", 0},
        {"what the engineer's run added since", "A@1 S@10", "A@1 E@5 F@12", 100,
         "A@1 E@5 S@10 F@12", 2},
        {"twin records are counted one for one", "A@1", "A@1 A@1", 100, "A@1 A@1", 1},
        {"at one time the earlier log's record first", "S@3", "A@3", 100, "A@3 S@3", 1},
        {"nothing of the user's own yet", "", "A@1 B@2", 100, "A@1 B@2", 2},
        {"nothing beside the project", "S@1", "", 100, "S@1", 0},
        {"a full copy that dropped the oldest: they stay dropped", "C@3 S@10 T@11", "A@1 B@2 C@3",
         3, "C@3 S@10 T@11", 0},
        {"the first start: only the newest up to the maximum", "S@10", "A@1 B@2 C@3", 3,
         "B@2 C@3 S@10", 2},
        {"a newer earlier record in a full copy pushes its oldest out", "A@1 S@10 T@11", "A@1 E@5",
         3, "E@5 S@10 T@11", 1},
        {"a copy above a lowered maximum keeps its own", "S@10 T@11 U@12", "A@1", 2,
         "S@10 T@11 U@12", 0},
    };
    for (const Case& c : cases) {
        int added = -1;
        const QList<ZMProtocolMessageItem> joined =
            JoinEarlierRecords(recordsOf(QLatin1String(c.own)), recordsOf(QLatin1String(c.earlier)),
                               c.maximum, &added);
        EXPECT_EQ(textOf(joined), QLatin1String(c.joined)) << c.what;
        EXPECT_EQ(added, c.added) << c.what;
    }
}
