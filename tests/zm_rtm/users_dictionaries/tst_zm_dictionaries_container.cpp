// The look-ups of the message dictionaries at run time.

#include "tests/zm_rtm/event_log/zm_event_log_test_support.h"

#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

// Tests add their dictionaries to the harness first and open it afterwards. Opening leaves a
// container behind, which is why the later instance({}) calls can pass an empty list: the list
// counts only when no container exists yet.
class DictionariesTest : public ::testing::Test
{
protected:
    ZMEventLogHarness harness;
};

TEST_F(DictionariesTest, MessagesAreFoundByValueAndTheLaterOfTwoNamesWins)
{
    // The row has value 7 and number 5, so a look-up that matched the number instead of the value
    // would be caught by the query for 5 below.
    ZMDictionaryMessageItem numbered = DictionaryRow(7, "alarm", "Seven", "seven.wav", 1);
    numbered.number = 5;
    harness.AddPlain(10, "Pump", {DictionaryRow(1, "normal", "First pump")});
    // Value 7 occurs twice in this dictionary, and the first row has to win. Between the two
    // dictionaries named "Pump" it is the other way round: the one added later is used.
    harness.AddPlain(11, "Pump", {numbered, DictionaryRow(7, "normal", "Second seven")});
    harness.Open();
    const ZMDictionariesContainer* dictionaries = ZMDictionariesContainer::instance({});

    const DictionaryMessageItem_t seven =
        dictionaries->GetDictionaryItem(QStringLiteral("Pump"), 7);
    EXPECT_TRUE(seven.found);
    EXPECT_EQ(seven.value, 7);
    EXPECT_EQ(seven.category, QStringLiteral("alarm"));
    EXPECT_EQ(seven.message, QStringLiteral("Seven"));
    EXPECT_EQ(seven.sound, QStringLiteral("seven.wav"));
    EXPECT_EQ(seven.playback, 1);
    EXPECT_FALSE(dictionaries->GetDictionaryItem(QStringLiteral("Pump"), 5).found);
    // Value 1 exists only in the earlier "Pump". Missing it shows that the later dictionary
    // replaces the earlier one and that their rows are not merged.
    EXPECT_FALSE(dictionaries->GetDictionaryItem(QStringLiteral("Pump"), 1).found);

    // Three kinds of miss must give the same answer: a known dictionary without the value, a name
    // that no dictionary has, and the system dictionary. The item still carries the value asked
    // for, and its sound is the word "none", not an empty text.
    for (const auto& missing : {dictionaries->GetDictionaryItem(QStringLiteral("Pump"), 42),
                                dictionaries->GetDictionaryItem(QStringLiteral("Fan"), 42),
                                dictionaries->GetSystemDictionaryItem(42)}) {
        EXPECT_FALSE(missing.found);
        EXPECT_EQ(missing.value, 42);
        EXPECT_TRUE(missing.category.isEmpty() && missing.message.isEmpty());
        EXPECT_FALSE(missing.tempDisable);
        EXPECT_EQ(missing.sound, QStringLiteral("none"));
        EXPECT_EQ(missing.playback, 0);
    }
}

TEST_F(DictionariesTest, TypesAndListsByKind)
{
    harness.AddPlain(10, "Plain", {DictionaryRow(1, "normal", "One")});
    harness.AddBits(11, "Byte", 8);
    harness.AddBits(12, "Word", 16);
    harness.AddBits(13, "Long", 32);
    harness.AddBorder(14, "Level", {DictionaryRow(0, "normal", "###")});
    harness.Open();
    const ZMDictionariesContainer* dictionaries = ZMDictionariesContainer::instance({});
    // Bit dictionaries hold two rows per bit, one for Off and one for On, so 8 bits give 16 rows
    // and 32 bits give 64. The name "System" gets the same answer as a name nobody added.
    const struct
    {
        const char* name;
        ZMDictionaryType type;
        int rows;
    } cases[] = {
        {"Plain", ZMDictionaryType::Plain, 1},  {"Byte", ZMDictionaryType::Bits8, 16},
        {"Word", ZMDictionaryType::Bits16, 32}, {"Long", ZMDictionaryType::Bits32, 64},
        {"Level", ZMDictionaryType::Border, 1}, {"System", ZMDictionaryType::None, 0},
        {"Nothing", ZMDictionaryType::None, 0},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(dictionaries->GetDictionaryType(name), c.type) << c.name;
        EXPECT_EQ(dictionaries->GetDictionaryItemsList(name).size(), c.rows) << c.name;
    }
    const ZMDictionaryMessageList byte =
        dictionaries->GetDictionaryItemsList(QStringLiteral("Byte"));
    // Only the two ends of the list are pinned here: row 0 is bit 0 off, and row 15, the last of 2
    // * 8, is bit 7 on.
    EXPECT_EQ(byte[0].message, QStringLiteral("<Bit_0_Off>"));
    EXPECT_EQ(byte[15].message, QStringLiteral("<Bit_7_On>"));
}

TEST_F(DictionariesTest, ABitDictionaryOfAnotherWidthHasNoType)
{
    // The element is typed as a 16-bit dictionary but is 12 bits wide. Expecting None shows that
    // the width decides the type, not the element type.
    auto* odd =
        new ZMCoreMessageDictionaryBitElement(nullptr, ZMElementType::Message_Dictionary_Bit16, 20,
                                              QStringLiteral("Odd"), 12, true, -1, QString());
    harness.Open();
    // The list is copied out of the opened container because it already starts with the system
    // dictionary, and a list that starts otherwise is refused.
    ChildElements_sp_t dictionaries = ZMDictionariesContainer::instance({})->Dictionaries();
    // The shared pointer takes ownership of the raw element, so nothing here deletes it.
    dictionaries << QSharedPointer<ZMCoreBaseElement>(odd);
    // Without this release the next call would hand back the container made by Open, which knows
    // nothing of "Odd".
    ZMDictionariesContainer::releaseInstance();
    const ZMDictionariesContainer* container = ZMDictionariesContainer::instance(dictionaries);
    EXPECT_EQ(container->GetDictionaryType(QStringLiteral("Odd")), ZMDictionaryType::None);
    // A second call with another list returns the first container unchanged.
    EXPECT_EQ(ZMDictionariesContainer::instance({dictionaries.first()}), container);
    // Two entries are the system dictionary and "Odd". Had the one-element list of the second call
    // been taken over, the size would be 1.
    EXPECT_EQ(container->Dictionaries().size(), 2);
}

TEST_F(DictionariesTest, SystemMessagesComeFromTheInstalledFile)
{
    harness.Open();
    const ZMDictionariesContainer* dictionaries = ZMDictionariesContainer::instance({});
    EXPECT_NE(dictionaries->GetSystemDictionary(), nullptr);
    const DictionaryMessageItem_t started = dictionaries->GetSystemDictionaryItem(1);
    EXPECT_TRUE(started.found);
    EXPECT_EQ(started.message, QStringLiteral("The project is started"));
    // Addresses are compared, not contents: both accessors must return a reference to the same
    // list, without a copy.
    EXPECT_EQ(&dictionaries->GetSystemDictionaryItemsList(), &dictionaries->SystemMessages());
}

TEST_F(DictionariesTest, ADamagedSystemMessagesFileKeepsWhatItHeldAndIsReported)
{
    QTemporaryDir templates;
    // The categories file is put in place so that the damaged system file is the only cause of a
    // report; the test expects exactly one.
    QFile::copy(QStringLiteral(ZM_PROGRAM_DIR "/Templates/categories.zmdic"),
                templates.filePath(QStringLiteral("categories.zmdic")));
    QFile file(templates.filePath(QStringLiteral("system.zmdic")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The text breaks off inside the third element, after two complete ones. Values 0 and 1 can
    // therefore be read, while value 2 has no text and must not be found.
    file.write("<messages><message value=\"0\" text=\"Opened\"/>"
               "<message value=\"1\" text=\"Started\"/><message value=\"2\" text=");
    file.close();
    // Both the directory and the reporter have to be set before Open, which is when the file is
    // read.
    ZMCoreProgramFiles::SetTemplatesDirPath(templates.path());
    QStringList reported;
    ZMCoreProgramFiles::SetErrorReporter([&reported](const QString& text) { reported << text; });
    harness.Open();
    const ZMDictionariesContainer* dictionaries = ZMDictionariesContainer::instance({});
    EXPECT_TRUE(dictionaries->GetSystemDictionaryItem(1).found);
    EXPECT_FALSE(dictionaries->GetSystemDictionaryItem(2).found);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported.first().contains(QStringLiteral("system.zmdic")));
    // The reporter refers to the local list, so it is taken out before that list goes out of
    // scope.
    ZMCoreProgramFiles::SetErrorReporter({});
}

// A list that does not begin with the system dictionary is refused before anything is read: no
// container is left, and the system file is not looked for.
TEST_F(DictionariesTest, AListWithoutTheSystemDictionaryFirstMakesNoContainer)
{
    QTemporaryDir templates; // without "system.zmdic": reading it would be reported
    ASSERT_TRUE(templates.isValid());
    ZMCoreProgramFiles::SetTemplatesDirPath(templates.path());
    QStringList reported;
    ZMCoreProgramFiles::SetErrorReporter([&reported](const QString& text) { reported << text; });
    const QSharedPointer<ZMCoreBaseElement> plain(new ZMCoreMessageDictionaryElement(
        nullptr, ZMElementType::Message_Dictionary, 30, QStringLiteral("Pump"), -1, QString()));
    // One list is empty and the other starts with an ordinary dictionary. The traced size, 0 or 1,
    // tells which of them failed.
    for (const ChildElements_sp_t& refused : {ChildElements_sp_t(), ChildElements_sp_t{plain}}) {
        SCOPED_TRACE(refused.size());
        EXPECT_THROW(ZMDictionariesContainer::instance(refused), std::logic_error);
        // The exception must not leave a half-made instance behind, or the next instance call
        // would return it without looking at its list.
        EXPECT_FALSE(ZMDictionariesContainer::isInstance());
    }
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('|')).toStdString();
    ZMCoreProgramFiles::SetErrorReporter({});
}

} // namespace
