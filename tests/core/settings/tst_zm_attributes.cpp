// The attribute registry: its filling by the registration members (order, once per process,
// retry after a failure, concurrent first constructions, translation), lookup by display name,
// copies through std::any for each link class, the text forms of plain members and the
// conversion errors of link fields.

#include "core/settings/zm_attributes.h"
#include "tests/zm_common/zm_comma_locale_test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <QPoint>
#include <QTranslator>

#include <atomic>
#include <clocale>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

namespace {

using attributes::Attr;
using attributes::GetAttributesArr;
using attributes::GetValue;
using attributes::SetValue;

// A settings class as the screen elements write them: five registered link fields, with a plain
// member between them that is not registered, and ToDefault() at the end of construction.
class PumpSettings
{
public:
    // The members are initialised before this body runs, so their registrations are complete when
    // ToDefault() assigns the first default. The assignments only replace the contents of the link
    // fields.
    PumpSettings() { ToDefault(); }

    void ToDefault()
    {
        // The text passed here becomes the field name kept inside the link object. It repeats the
        // display name given to ZM_ATTRIBUTE below, but lookups go by the registered name, not by
        // this one.
        m_BodyColor = ZMLinkColor(Qt::gray, QObject::tr("Body | Color"));
        m_Layer = 0;
        m_Speed = ZMLinkInt(10, QObject::tr("Motor | Speed"));
        m_Running = ZMLinkBool(false, QObject::tr("Motor | Running"));
        m_Angle = ZMLinkDouble(1.0, QObject::tr("Rotation | Rotation Angle"));
        m_Tooltip = ZMLinkString(QString(), QObject::tr("Tooltip"));
    }

    // The order of these lines fixes the index of each entry: colour 0, speed 1, running 2, angle
    // 3, tooltip 4. m_Layer lies between them without taking an index. pumpEntries() and
    // Sample<L>::index depend on this order.
    ZM_ATTRIBUTE(PumpSettings, ZMLinkColor, m_BodyColor, QObject::tr("Body | Color"));
    int m_Layer = 0;
    ZM_ATTRIBUTE(PumpSettings, ZMLinkInt, m_Speed, QObject::tr("Motor | Speed"));
    ZM_ATTRIBUTE(PumpSettings, ZMLinkBool, m_Running, QObject::tr("Motor | Running"));
    ZM_ATTRIBUTE(PumpSettings, ZMLinkDouble, m_Angle, QObject::tr("Rotation | Rotation Angle"));
    ZM_ATTRIBUTE(PumpSettings, ZMLinkString, m_Tooltip, QObject::tr("Tooltip"));
};

// Builds an expected registry entry. The type is the plain class name of the link field, such as
// "ZMLinkInt", and takes part in the comparison just as the name does.
Attr attr(const char* name, const char* type)
{
    Attr a;
    a.name = QString::fromUtf8(name);
    a.type = QString::fromUtf8(type);
    return a;
}

// The expected registry of PumpSettings, in declaration order. AttributeCopies also takes its
// lookup names from here by index, so a reordered list would pair a name with the wrong link
// class.
const std::vector<Attr>& pumpEntries()
{
    static const std::vector<Attr> entries{
        attr("Body | Color", "ZMLinkColor"),   attr("Motor | Speed", "ZMLinkInt"),
        attr("Motor | Running", "ZMLinkBool"), attr("Rotation | Rotation Angle", "ZMLinkDouble"),
        attr("Tooltip", "ZMLinkString"),
    };
    return entries;
}

// Constructed only by the test that watches its registry come into being.
class LateSettings
{
public:
    // No constructor is written, so constructing an object does nothing but initialise the
    // members. That is enough to fill the registry.
    ZM_ATTRIBUTE(LateSettings, ZMLinkBool, m_Visibility, QObject::tr("Visibility"));
    ZM_ATTRIBUTE(LateSettings, ZMLinkString, m_Tooltip, QObject::tr("Tooltip"));
};

// The display name of the second field fails once, as an allocation during a registration can.
int g_flakyCalls = 0;
QString flakyTitle()
{
    // The counter is raised before the throw. The first call sees 0, leaves 1 and fails; later
    // calls in the process see 1 or more and return the title.
    if (g_flakyCalls++ == 0)
        throw std::bad_alloc();
    return QObject::tr("Flaky | Second");
}

// The failing field stands in the middle on purpose of the test: one registration is complete
// before the failure, one fails, and one is not reached at all.
class FlakySettings
{
public:
    ZM_ATTRIBUTE(FlakySettings, ZMLinkInt, m_First, QObject::tr("Flaky | First"));
    ZM_ATTRIBUTE(FlakySettings, ZMLinkDouble, m_Second, flakyTitle());
    ZM_ATTRIBUTE(FlakySettings, ZMLinkColor, m_Third, QObject::tr("Flaky | Third"));
};

// Constructed first by several threads at once.
class CrowdSettings
{
public:
    // Each name is its position plus one, so a test can check the order by comparing entry i with
    // the number i + 1.
    ZM_ATTRIBUTE(CrowdSettings, ZMLinkInt, m_1, QObject::tr("1"));
    ZM_ATTRIBUTE(CrowdSettings, ZMLinkInt, m_2, QObject::tr("2"));
    ZM_ATTRIBUTE(CrowdSettings, ZMLinkInt, m_3, QObject::tr("3"));
    ZM_ATTRIBUTE(CrowdSettings, ZMLinkInt, m_4, QObject::tr("4"));
    ZM_ATTRIBUTE(CrowdSettings, ZMLinkInt, m_5, QObject::tr("5"));
    ZM_ATTRIBUTE(CrowdSettings, ZMLinkInt, m_6, QObject::tr("6"));
    ZM_ATTRIBUTE(CrowdSettings, ZMLinkInt, m_7, QObject::tr("7"));
    ZM_ATTRIBUTE(CrowdSettings, ZMLinkInt, m_8, QObject::tr("8"));
};

// Constructed first with a translator installed.
class TranslatedSettings
{
public:
    // The title is translated when the registration evaluates it, so the translator installed
    // during the first construction decides the registered name.
    ZM_ATTRIBUTE(TranslatedSettings, ZMLinkInt, m_Position, QObject::tr("Valve | Position"));
    ZM_ATTRIBUTE(TranslatedSettings, ZMLinkBool, m_Visibility, QObject::tr("Visibility"));
};

// Two fields under one display name.
class TwinSettings
{
public:
    ZM_ATTRIBUTE(TwinSettings, ZMLinkInt, m_Level, QObject::tr("Level"));
    ZM_ATTRIBUTE(TwinSettings, ZMLinkInt, m_Backup, QObject::tr("Level"));
};

// Translates a few texts of the context "QObject", link class names included, so that a
// translated type name would show.
class GermanTitles : public QTranslator
{
public:
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override
    {
        // A plain QObject::tr(text) arrives with the context "QObject", no disambiguation and n =
        // -1. For other requests a null string tells Qt that there is no translation here, and the
        // source text is used.
        if (qstrcmp(context, "QObject") != 0 || disambiguation != nullptr || n != -1)
            return QString();
        if (qstrcmp(sourceText, "Valve | Position") == 0)
            return QStringLiteral("Ventil | Stellung");
        if (qstrcmp(sourceText, "Visibility") == 0)
            return QStringLiteral("Sichtbarkeit");
        if (qstrcmp(sourceText, "ZMLinkInt") == 0 || qstrcmp(sourceText, "ZMLinkBool") == 0)
            return QStringLiteral("übersetzt");
        return QString();
    }
    // A QTranslator without loaded data reports itself as empty, and installTranslator() then
    // returns false. Without this override the ASSERT_TRUE on the installation would fail.
    bool isEmpty() const override { return false; }
};

// The message of the std::logic_error that call throws, or a note that it threw none.
std::string logicErrorOf(const std::function<void()>& call)
{
    // Only std::logic_error and its subclasses become text. An exception of another type leaves
    // this helper and ends the test, so it cannot be mistaken for a conversion error.
    try {
        call();
    } catch (const std::logic_error& e) {
        return e.what();
    }
    // This text matches none of the expected messages, so a call that fails to throw shows up as a
    // readable mismatch.
    return "no std::logic_error";
}

// Gives the accessor at an index of the registry of S. The registry keeps ownership, so callers
// must not delete it. An object of S must have been constructed before; on an empty registry at()
// throws std::out_of_range.
template <class S> attributes::Field<S>* entryField(int index)
{
    return attributes::AttributeField<S>::getData().at(index).first;
}

// ---------------------------------------------------------------------------------------------
// Filling of the registry

TEST(AttributeRegistry, ListsTheRegisteredMembersInDeclarationOrderOncePerProcess)
{
    {
        // This object is gone before the next one is built, so the entries have to outlive the
        // object whose construction registered them.
        const PumpSettings first;
    }
    const PumpSettings second;
    // Copy construction and assignment take over the fields of an existing object. Neither may add
    // entries.
    const PumpSettings copy = second;
    PumpSettings assigned;
    assigned = copy;

    // Three objects were default-constructed above. With a registration for each of them the list
    // would hold at least 15 entries instead of 5.
    EXPECT_EQ(GetAttributesArr<PumpSettings>(), pumpEntries());
    for (const auto& entry : attributes::AttributeField<PumpSettings>::getData())
        EXPECT_NE(entry.first, nullptr);
}

TEST(AttributeRegistry, IsEmptyUntilTheFirstConstructionOfItsOwnClass)
{
    // Asking for the entries must not fill the registry. Both views are checked: the list of names
    // and types, and the container that also holds the accessors.
    EXPECT_TRUE(GetAttributesArr<LateSettings>().empty());
    EXPECT_TRUE(attributes::AttributeField<LateSettings>::getData().empty());

    // Registries are kept apart by class. Filling the one of PumpSettings must leave this one
    // empty, although both classes have a "Tooltip" field.
    const PumpSettings other;
    EXPECT_TRUE(GetAttributesArr<LateSettings>().empty());

    const LateSettings late;
    EXPECT_EQ(
        GetAttributesArr<LateSettings>(),
        (std::vector<Attr>{attr("Visibility", "ZMLinkBool"), attr("Tooltip", "ZMLinkString")}));
    // The check in the other direction: the two new entries must not land in the registry of
    // PumpSettings.
    EXPECT_EQ(GetAttributesArr<PumpSettings>(), pumpEntries());
}

TEST(AttributeRegistry, AFailedRegistrationIsRetriedWithoutRepeatingTheCompletedOnes)
{
    // The exception leaves the constructor at the second member. The first entry is already stored
    // and stays, while the third member was not reached, so exactly one entry is expected.
    EXPECT_THROW(FlakySettings(), std::bad_alloc);
    EXPECT_EQ(GetAttributesArr<FlakySettings>(),
              (std::vector<Attr>{attr("Flaky | First", "ZMLinkInt")}));

    // This construction skips the completed first registration, repeats the failed second and
    // performs the third for the first time. The order is therefore still that of the
    // declarations. The object after it shows that the retried registration is not repeated
    // either.
    const FlakySettings settings;
    const FlakySettings more;
    EXPECT_EQ(GetAttributesArr<FlakySettings>(),
              (std::vector<Attr>{attr("Flaky | First", "ZMLinkInt"),
                                 attr("Flaky | Second", "ZMLinkDouble"),
                                 attr("Flaky | Third", "ZMLinkColor")}));
}

TEST(AttributeRegistry, ConcurrentFirstConstructionsRegisterEachMemberOnceInOrder)
{
    // Holds the threads back until all eight exist. Without this gate the first thread could
    // finish its construction before the last one starts, and nothing would run concurrently.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&go] {
            // Waiting threads give up their time slice, so the loop that is still creating threads
            // makes progress on a machine with few cores.
            while (!go.load())
                std::this_thread::yield();
            const CrowdSettings settings;
        });
    }
    go = true;
    for (auto& thread : threads)
        thread.join();

    // The registry is read only after the joins, when no thread can still be adding to it.
    const std::vector<Attr> entries = GetAttributesArr<CrowdSettings>();
    // ASSERT rather than EXPECT, because the loop below indexes entries 0 to 7 and would read past
    // the end of a shorter list.
    ASSERT_EQ(entries.size(), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(entries[i].name, QString::number(i + 1));
}

TEST(AttributeRegistry, KeepsTheDisplayNamesOfTheLanguageOfTheFirstConstruction)
{
    int argc = 1;
    // QCoreApplication keeps referring to argc and argv, so both are declared before it and live
    // longer. argv needs writable char pointers, hence the array instead of a literal.
    char name[] = "tst_zm_attributes";
    char* argv[] = {name, nullptr};
    // A translator can only be installed while an application object exists. This one is local, so
    // it ends with the test.
    QCoreApplication app(argc, argv);
    GermanTitles german;
    ASSERT_TRUE(QCoreApplication::installTranslator(&german));
    // The names are evaluated and registered during this construction, while the translator is
    // active.
    TranslatedSettings first;
    // The second object is built with the source language active again. It must neither add
    // entries nor replace the names already stored.
    QCoreApplication::removeTranslator(&german);
    const TranslatedSettings second;

    // The names are translated but the types are not. GermanTitles would turn "ZMLinkInt" into
    // another text, so a type name passed through tr() would fail here.
    const std::vector<Attr> translated{attr("Ventil | Stellung", "ZMLinkInt"),
                                       attr("Sichtbarkeit", "ZMLinkBool")};
    EXPECT_EQ(GetAttributesArr<TranslatedSettings>(), translated);

    bool ok = false;
    // A value other than the default proves that the translated name leads to this field of this
    // object.
    first.m_Position.m_Value = 42;
    EXPECT_EQ(
        (GetValue<TranslatedSettings, ZMLinkInt>(&first, QStringLiteral("Ventil | Stellung"), &ok)
             .m_Value),
        42);
    EXPECT_TRUE(ok);
    // The registered name is the only key. Once the translated title is stored, the source text
    // "Valve | Position" no longer finds the field.
    GetValue<TranslatedSettings, ZMLinkInt>(&first, QStringLiteral("Valve | Position"), &ok);
    EXPECT_FALSE(ok);
}

// Counts its destructions, to see what the registry container frees.
struct CountingField : attributes::Field<PumpSettings>
{
    // The counter is held by reference because it has to be read after the objects are gone.
    explicit CountingField(int& deaths) : m_deaths(deaths) {}
    // Runs through a base class pointer when the container deletes the accessor, which requires
    // the virtual destructor of Field.
    ~CountingField() override { ++m_deaths; }
    // The four accessor functions exist only to make the class concrete. The container test does
    // not call them.
    void set(PumpSettings*, std::any) override {}
    void set(PumpSettings*, QString, bool*, int) override {}
    std::any get(const PumpSettings*) override { return {}; }
    QString get(const PumpSettings*, bool*, int) override { return {}; }
    int& m_deaths;
};

TEST(AttributeRegistry, ContainerDeletesEveryAccessorAndSkipsEmptySlots)
{
    // Declared outside the block, so the count can be read once the registry has been destroyed.
    int deaths = 0;
    {
        attributes::AttributeField<PumpSettings>::Registry registry;
        // The raw pointer is handed over to the registry; the test does not delete it.
        registry.emplace_back(new CountingField(deaths), attr("A", "ZMLinkInt"));
        // A slot without an accessor must be passed over on destruction, and the slot after it
        // must still be handled.
        registry.emplace_back(nullptr, attr("B", "ZMLinkInt"));
        registry.emplace_back(new CountingField(deaths), attr("C", "ZMLinkInt"));
    }
    // Three slots, one of them empty, give two deletions.
    EXPECT_EQ(deaths, 2);
}

// ---------------------------------------------------------------------------------------------
// Lookup by display name

class AttributeLookup : public ::testing::Test
{
protected:
    // 77 differs both from the default 10 and from the 0 that a failed lookup returns, so neither
    // can pass for a successful read. The link gives the comparisons of link records something to
    // lose.
    void SetUp() override
    {
        settings.m_Speed.m_Value = 77;
        settings.m_Speed.LoadLink(5, 9, ZMLinkType::property, tdIN, dtDINT, false,
                                  QStringLiteral("Motor | Speed"), QString(), QString());
    }

    // Compares the value, the GUID, the field name and the link records with a copy that the
    // caller must have taken before the call under test.
    void expectSpeedUnchanged(const ZMLinkInt& before) const
    {
        EXPECT_EQ(settings.m_Speed.m_Value, before.m_Value);
        EXPECT_EQ(settings.m_Speed.GetLinkGUID(), before.GetLinkGUID());
        EXPECT_EQ(settings.m_Speed.getFieldName(), before.getFieldName());
        EXPECT_EQ(settings.m_Speed.GetLinkRecords(), before.GetLinkRecords());
    }

    PumpSettings settings;
};

TEST_F(AttributeLookup, FindsAFieldOnlyUnderItsExactDisplayName)
{
    // Each text misses "Motor | Speed" in one way: case, a space at either end, the spaces around
    // the bar, one part alone, or nothing at all. A lookup that trimmed, ignored case or matched
    // parts would accept some of them.
    const char* const nearMisses[] = {
        "motor | speed", "Motor | Speed ", " Motor | Speed", "Motor|Speed", "Speed", "Motor", ""};
    const ZMLinkInt before = settings.m_Speed;
    for (const char* name : nearMisses) {
        SCOPED_TRACE(name);
        // The flag starts as true, so a call that reports a miss by leaving it untouched fails the
        // test.
        bool ok = true;
        const ZMLinkInt got =
            GetValue<PumpSettings, ZMLinkInt>(&settings, QString::fromUtf8(name), &ok);
        EXPECT_FALSE(ok);
        // A miss returns a default-constructed link object: value 0, no links and a null field
        // name, not some other field's contents.
        EXPECT_EQ(got.m_Value, 0);
        EXPECT_FALSE(got.IsLinks());
        EXPECT_TRUE(got.getFieldName().isNull());

        // The flag is set back to true, since the read has just cleared it and the write must
        // clear it by itself.
        ok = true;
        SetValue<PumpSettings, ZMLinkInt>(&settings, QString::fromUtf8(name),
                                          ZMLinkInt(5, QStringLiteral("x")), &ok);
        EXPECT_FALSE(ok);
        expectSpeedUnchanged(before);
    }

    // The counterpart to the misses: the exact name still reads 77 after all the refused writes.
    bool ok = false;
    EXPECT_EQ((GetValue<PumpSettings, ZMLinkInt>(&settings, QStringLiteral("Motor | Speed"), &ok)
                   .m_Value),
              77);
    EXPECT_TRUE(ok);
}

// Whether GetValue with L succeeds for the named entry.
template <class L> bool readsAs(const PumpSettings& settings, const QString& name)
{
    // Starts as true, so the result is false only if GetValue itself clears the flag. The value
    // read is dropped.
    bool ok = true;
    GetValue<PumpSettings, L>(&settings, name, &ok);
    return ok;
}

TEST_F(AttributeLookup, ReadsEachEntryOnlyAsTheClassItsTypeNames)
{
    // Five entries read as five classes make 25 reads, of which exactly five succeed: the ones
    // where the class asked for is the registered type. No class is converted to another, not even
    // int to double.
    for (const Attr& entry : GetAttributesArr<PumpSettings>()) {
        SCOPED_TRACE(entry.name.toStdString());
        EXPECT_EQ(readsAs<ZMLinkColor>(settings, entry.name), entry.type == "ZMLinkColor");
        EXPECT_EQ(readsAs<ZMLinkInt>(settings, entry.name), entry.type == "ZMLinkInt");
        EXPECT_EQ(readsAs<ZMLinkBool>(settings, entry.name), entry.type == "ZMLinkBool");
        EXPECT_EQ(readsAs<ZMLinkDouble>(settings, entry.name), entry.type == "ZMLinkDouble");
        EXPECT_EQ(readsAs<ZMLinkString>(settings, entry.name), entry.type == "ZMLinkString");
    }
}

TEST_F(AttributeLookup, AWriteOfTheWrongClassIsRefusedAndChangesNothing)
{
    // The copy has to be taken before the write, as it is the reference for the comparison below.
    const ZMLinkInt before = settings.m_Speed;
    bool ok = true;
    // A double is neither rounded nor cut to 3 for the integer field. The write is refused as a
    // whole, so the field name "x" must not arrive either.
    SetValue<PumpSettings, ZMLinkDouble>(&settings, QStringLiteral("Motor | Speed"),
                                         ZMLinkDouble(3.5, QStringLiteral("x")), &ok);
    EXPECT_FALSE(ok);
    expectSpeedUnchanged(before);

    ok = true;
    const ZMLinkDouble got =
        GetValue<PumpSettings, ZMLinkDouble>(&settings, QStringLiteral("Motor | Speed"), &ok);
    EXPECT_FALSE(ok);
    // The read under the wrong class yields the default 0.0, not the stored 77 converted to a
    // double.
    EXPECT_EQ(got.m_Value, 0.0);
}

TEST(AttributeLookupTwins, BothReadAndWriteReachTheFirstOfTwoEqualNames)
{
    TwinSettings twins;
    // Different values tell the two fields apart, as their registered names cannot.
    twins.m_Level.m_Value = 1;
    twins.m_Backup.m_Value = 2;
    // Equal names are not merged; both fields have an entry. The checks below therefore concern
    // the order of the search, not a missing entry.
    ASSERT_EQ(GetAttributesArr<TwinSettings>().size(), 2u);

    bool ok = false;
    EXPECT_EQ((GetValue<TwinSettings, ZMLinkInt>(&twins, QStringLiteral("Level"), &ok).m_Value), 1);
    SetValue<TwinSettings, ZMLinkInt>(&twins, QStringLiteral("Level"), ZMLinkInt(9, QString()),
                                      &ok);
    EXPECT_TRUE(ok);
    // The write of 9 replaces the 1 in the first field, and the second keeps its 2. Reading and
    // writing must agree on the entry, or a value written by name could not be read back.
    EXPECT_EQ(twins.m_Level.m_Value, 9);
    EXPECT_EQ(twins.m_Backup.m_Value, 2);
}

// ---------------------------------------------------------------------------------------------
// Copies through std::any, for each link class

template <class L> struct Sample;
template <> struct Sample<ZMLinkColor>
{
    // The member pointer and the index must name the same field, since the fixture writes through
    // one and looks up through the other. first() is stored by the fixture and second() is the
    // replacement; they differ, so a lost write shows.
    static constexpr ZMLinkColor PumpSettings::*member = &PumpSettings::m_BodyColor;
    static constexpr int index = 0;
    // An alpha other than 255 reveals a copy that keeps only red, green and blue.
    static QColor first() { return QColor(10, 20, 30, 40); }
    static QColor second() { return QColor(Qt::cyan); }
};
template <> struct Sample<ZMLinkInt>
{
    static constexpr ZMLinkInt PumpSettings::*member = &PumpSettings::m_Speed;
    static constexpr int index = 1;
    static int first() { return -12; }
    static int second() { return 1500; }
};
template <> struct Sample<ZMLinkBool>
{
    static constexpr ZMLinkBool PumpSettings::*member = &PumpSettings::m_Running;
    static constexpr int index = 2;
    static bool first() { return true; }
    static bool second() { return false; }
};
template <> struct Sample<ZMLinkDouble>
{
    static constexpr ZMLinkDouble PumpSettings::*member = &PumpSettings::m_Angle;
    static constexpr int index = 3;
    static double first() { return 0.1; }
    static double second() { return -270.25; }
};
template <> struct Sample<ZMLinkString>
{
    static constexpr ZMLinkString PumpSettings::*member = &PumpSettings::m_Tooltip;
    static constexpr int index = 4;
    static QString first() { return QStringLiteral("Pump P-101"); }
    static QString second() { return QStringLiteral("Drain"); }
};

template <class L> class AttributeCopies : public ::testing::Test
{
protected:
    // The lookup name is taken from the expected list, not from the registry, so a wrong
    // registration cannot supply its own expectation.
    AttributeCopies() : name(pumpEntries().at(Sample<L>::index).name)
    {
        field().m_Value = Sample<L>::first();
        // Two links that differ in the second number, in direction and in the text "p1". A copy
        // that dropped one of them or mixed them up would fail the comparison of the records.
        field().LoadLink(5, 9, ZMLinkType::property, tdIN, L::LinkDimension, false, name,
                         QStringLiteral("p1"), QString());
        field().LoadLink(5, 10, ZMLinkType::property, tdOUT, L::LinkDimension, false, name,
                         QString(), QString());
    }

    // Returns a reference into settings through the member pointer, so the same fixture serves the
    // five classes and changes go to the object itself.
    L& field() { return settings.*Sample<L>::member; }

    // Two fields count as the same only if the value, link records, GUID, field name and add-link
    // mode agree. Comparing values alone would miss a copy that loses its links.
    void expectSame(const L& a, const L& b)
    {
        EXPECT_EQ(a.m_Value, b.m_Value);
        EXPECT_EQ(a.GetLinkRecords(), b.GetLinkRecords());
        EXPECT_EQ(a.GetLinkGUID(), b.GetLinkGUID());
        EXPECT_EQ(a.getFieldName(), b.getFieldName());
        EXPECT_EQ(a.GetAddLinkMode(), b.GetAddLinkMode());
    }

    PumpSettings settings;
    const QString name;
};

using LinkClasses =
    ::testing::Types<ZMLinkColor, ZMLinkInt, ZMLinkBool, ZMLinkDouble, ZMLinkString>;
// The four typed tests below run once for each class, twenty runs in all. The fixture is a
// dependent base class there, which is why its members are reached through this->.
TYPED_TEST_SUITE(AttributeCopies, LinkClasses);

TYPED_TEST(AttributeCopies, GetValueGivesAnIndependentCopyOfEveryPart)
{
    using L = TypeParam;
    bool ok = false;
    L copy = GetValue<PumpSettings, L>(&this->settings, this->name, &ok);
    ASSERT_TRUE(ok);
    this->expectSame(copy, this->field());

    // The reference is taken before the copy is altered. If the copy shared data with the field,
    // one of the three changes that follow would show in it.
    const L before = this->field();
    copy.m_Value = Sample<L>::second();
    copy.Clear();
    copy.SetLinkGUID(QStringLiteral("{changed}"));
    this->expectSame(this->field(), before);
}

TYPED_TEST(AttributeCopies, SetValueReplacesTheWholeFieldAndNothingElse)
{
    using L = TypeParam;
    // Builds a second object with the same contents that receives no write through the registry,
    // as the yardstick for the fields that must stay as they are.
    PumpSettings untouched;
    untouched.*Sample<L>::member = this->field();
    // 3 instead of the default 0, so a write that reset or replaced the whole object would be
    // noticed in the unregistered member.
    this->settings.m_Layer = 3;
    untouched.m_Layer = 3;

    // A fresh value: no link records, its own GUID and field name.
    const L replacement(Sample<L>::second(), QStringLiteral("Renamed"));
    bool ok = false;
    // The entry is found by its registered name although the new value carries the field name
    // "Renamed". That name is stored in the field along with the rest and does not change the
    // registry.
    SetValue<PumpSettings, L>(&this->settings, this->name, replacement, &ok);
    ASSERT_TRUE(ok);
    this->expectSame(this->field(), replacement);
    EXPECT_FALSE(this->field().IsLinks());

    // The other fields are those of an object that saw no write.
    EXPECT_EQ(this->settings.m_Layer, 3);
    // The same replacement is assigned directly, so the five comparisons below need no exception
    // for the field under test.
    untouched.*Sample<L>::member = replacement;
    EXPECT_EQ(this->settings.m_BodyColor.m_Value, untouched.m_BodyColor.m_Value);
    EXPECT_EQ(this->settings.m_Speed.m_Value, untouched.m_Speed.m_Value);
    EXPECT_EQ(this->settings.m_Running.m_Value, untouched.m_Running.m_Value);
    EXPECT_EQ(this->settings.m_Angle.m_Value, untouched.m_Angle.m_Value);
    EXPECT_EQ(this->settings.m_Tooltip.m_Value, untouched.m_Tooltip.m_Value);
}

TYPED_TEST(AttributeCopies, TheAccessorTradesExactlyItsLinkClass)
{
    using L = TypeParam;
    // Borrowed from the registry, which the fixture's settings object has filled by now.
    attributes::Field<PumpSettings>* accessor = entryField<PumpSettings>(Sample<L>::index);
    const std::any got = accessor->get(&this->settings);
    // The std::any must hold the link class itself. A pointer or the bare value would need a
    // different cast on the receiving side.
    EXPECT_EQ(got.type(), typeid(L));

    const L before = this->field();
    using Value = typename L::value_type;
    // An empty std::any, the bare value without its link class, and a long. std::any_cast converts
    // nothing, so even an int is no ZMLinkInt.
    const std::any wrong[] = {std::any(), std::any(Value(Sample<L>::second())), std::any(42L)};
    for (const std::any& value : wrong) {
        // At this level a wrong type is an exception, while SetValue reports the same mismatch
        // through its flag. The cast must fail before the field is touched.
        EXPECT_THROW(accessor->set(&this->settings, value), std::bad_any_cast);
        this->expectSame(this->field(), before);
    }
}

TYPED_TEST(AttributeCopies, TextFormsOfALinkFieldAreConvertErrorsThatChangeNothing)
{
    using L = TypeParam;
    attributes::Field<PumpSettings>* accessor = entryField<PumpSettings>(Sample<L>::index);
    const L before = this->field();

    bool ok = true;
    // The accessor both throws and clears the flag. The flag was preset to true, so it must be
    // cleared before the exception leaves.
    EXPECT_EQ(logicErrorOf([&] { accessor->get(&this->settings, &ok, 10); }),
              "FieldHolder : get: convert error");
    EXPECT_FALSE(ok);

    // These include texts that a plain int or colour member would accept. A link field refuses
    // them too, because text cannot carry its links and GUID.
    for (const char* text : {"", "1", "red", "#FFFF0000"}) {
        SCOPED_TRACE(text);
        ok = true;
        EXPECT_EQ(
            logicErrorOf([&] { accessor->set(&this->settings, QString::fromUtf8(text), &ok, 10); }),
            "FieldHolder : set: convert error");
        EXPECT_FALSE(ok);
        this->expectSame(this->field(), before);
    }
}

// ---------------------------------------------------------------------------------------------
// Text forms of plain members

template <class T> struct Box
{
    // FieldHolder works on a member pointer, so each tested type is wrapped in a class with a
    // single member.
    T value{};
};

// The text of a plain member holding value, with the flag it leaves.
template <class T> std::pair<QString, bool> textOf(T value, int base = 10)
{
    Box<T> box{value};
    // The accessor is built directly on the member, without a registry or a display name, so only
    // the conversion is tested.
    attributes::FieldHolder<Box<T>, T> holder(&Box<T>::value);
    // Starts as false here, so a successful read has to set it.
    bool ok = false;
    QString text = holder.get(&box, &ok, base);
    return {text, ok};
}

// Writes text into a plain member that held initial; what it holds afterwards and the flag.
template <class T> std::pair<T, bool> fromText(const QString& text, T initial, int base = 10)
{
    Box<T> box{initial};
    attributes::FieldHolder<Box<T>, T> holder(&Box<T>::value);
    // Starts as true here, so a failed conversion has to clear it.
    bool ok = true;
    holder.set(&box, text, &ok, base);
    return {box.value, ok};
}

TEST(AttributeTextRead, PlainValuesHaveTheirTextForms)
{
    struct Case
    {
        const char* what;
        std::pair<QString, bool> got;
        const char* expected;
    };
    // Negative numbers are written as a sign and a magnitude: -255 in base 16 is "-ff", not a
    // two's complement pattern. Floating point keeps six significant digits, so 1000000.0, which
    // needs seven, turns into "1e+06". Colours put alpha first: red 12, green ab, blue cd with
    // alpha 80 gives "#8012ABCD".
    const Case cases[] = {
        {"bool true", textOf(true), "1"},
        {"bool false", textOf(false), "0"},
        {"bool ignores the base", textOf(true, 16), "1"},
        {"int decimal", textOf(255), "255"},
        {"int hexadecimal", textOf(255, 16), "ff"},
        {"negative int hexadecimal", textOf(-255, 16), "-ff"},
        {"char keeps its sign", textOf(char(-1)), "-1"},
        {"negative char hexadecimal", textOf(char(-1), 16), "-1"},
        {"unsigned char", textOf(static_cast<unsigned char>(255)), "255"},
        {"short", textOf(short(-300)), "-300"},
        {"unsigned short", textOf(std::numeric_limits<unsigned short>::max()), "65535"},
        {"unsigned int", textOf(std::numeric_limits<unsigned int>::max()), "4294967295"},
        {"long binary", textOf(5L, 2), "101"},
        {"unsigned long", textOf(std::numeric_limits<unsigned long>::max()),
         "18446744073709551615"},
        {"long long", textOf(std::numeric_limits<long long>::min()), "-9223372036854775808"},
        {"unsigned long long hexadecimal",
         textOf(std::numeric_limits<unsigned long long>::max(), 16), "ffffffffffffffff"},
        {"double in exponent form", textOf(1000000.0), "1e+06"},
        {"double to six digits", textOf(1.23456789), "1.23457"},
        {"double ignores the base", textOf(1.5, 16), "1.5"},
        {"float", textOf(0.1f), "0.1"},
        {"empty text", textOf(QString()), ""},
        {"text", textOf(QStringLiteral("Group | Title")), "Group | Title"},
        {"opaque red", textOf(QColor(Qt::red)), "#FFFF0000"},
        {"transparent black", textOf(QColor(0, 0, 0, 0)), "#00000000"},
        {"colour ignores the base", textOf(QColor(0x12, 0xab, 0xcd, 0x80), 2), "#8012ABCD"},
    };
    // The conversions already ran while the array was built, so an exception from one of them ends
    // the test before this loop starts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got.first, QString::fromUtf8(c.expected));
        EXPECT_TRUE(c.got.second);
    }
}

TEST(AttributeTextRead, TypesWithoutATextFormAreConvertErrors)
{
    // signed char is a type of its own beside char, and long double beside double. Support for the
    // neighbouring type does not extend to them.
    const std::function<void()> reads[] = {
        [] { textOf(static_cast<signed char>(1)); },
        [] { textOf(1.0L); },
        [] { textOf(QPoint(1, 2)); },
    };
    for (const auto& read : reads)
        EXPECT_EQ(logicErrorOf(read), "FieldHolder : get: convert error");
}

// Checks that writing text into a member that held initial stores expected with the given flag.
template <class T>
void expectWrite(const char* text, int base, T initial, T expected, bool expectedOk)
{
    SCOPED_TRACE(std::string(typeid(T).name()) + " from \"" + text + "\"");
    // The initial value should differ from the expected one, or a write that stores nothing would
    // go unnoticed in the value.
    const std::pair<T, bool> got = fromText(QString::fromUtf8(text), initial, base);
    EXPECT_EQ(got.first, expected);
    EXPECT_EQ(got.second, expectedOk);
}

TEST(AttributeTextWrite, PlainValuesAreReadFromText)
{
    // Flags read as integers in the given base.
    expectWrite("0", 10, true, false, true);
    // Any number other than zero is true: 2, -1, and "a", which is 10 in base 16.
    expectWrite("2", 10, false, true, true);
    expectWrite("-1", 10, false, true, true);
    expectWrite("a", 16, false, true, true);
    // The word "true" is not a number, so the member turns false and the flag reports the failure.
    expectWrite("true", 10, true, false, false);

    // The type is spelled out because the literals alone would make T an int. -128 is the lowest
    // value of a signed eight-bit char.
    expectWrite<char>("-128", 10, 0, -128, true);
    expectWrite<char>("-1", 16, 0, -1, true);
    expectWrite<unsigned char>("ff", 16, 0, 255, true);
    expectWrite<short>("-32768", 10, 1, -32768, true);
    expectWrite<unsigned short>("65535", 10, 1, 65535, true);
    expectWrite<int>("ff", 16, 0, 255, true);
    expectWrite<int>("-2147483648", 10, 0, std::numeric_limits<int>::min(), true);
    expectWrite<unsigned int>("4294967295", 10, 0, std::numeric_limits<unsigned int>::max(), true);
    // Binary 101 is 5 and the sign stands before it, so the result is -5.
    expectWrite<long>("-101", 2, 0, -5, true);
    // The text is 2^64 - 1, which needs an unsigned long of 64 bits.
    expectWrite<unsigned long>("18446744073709551615", 10, 0,
                               std::numeric_limits<unsigned long>::max(), true);
    expectWrite<long long>("-9223372036854775808", 10, 0, std::numeric_limits<long long>::min(),
                           true);
    expectWrite<unsigned long long>("ffffffffffffffff", 16, 0,
                                    std::numeric_limits<unsigned long long>::max(), true);

    // Floating point ignores the base and always takes "." as the decimal point.
    expectWrite<float>("1.5", 16, 0.0f, 1.5f, true);
    expectWrite<double>("1.5", 16, 0.0, 1.5, true);
    expectWrite<double>("-2.5e-3", 10, 0.0, -0.0025, true);

    // An empty text is a valid value for a string member, unlike for a number, and replaces the
    // old contents.
    expectWrite<QString>("", 10, QStringLiteral("old"), QString(), true);
    expectWrite<QString>("Group | Title", 10, QString(), QStringLiteral("Group | Title"), true);
    expectWrite<QColor>("red", 10, QColor(), QColor(Qt::red), true);
    // The first pair of digits is alpha: 80 becomes the fourth argument of QColor, and FF is red.
    expectWrite<QColor>("#80FF0000", 10, QColor(), QColor(255, 0, 0, 0x80), true);
}

TEST(AttributeTextWrite, UnreadableTextStoresTheFailureValueWithAFalseFlag)
{
    // The field is written all the same: 0, false, an invalid colour.
    expectWrite<int>("abc", 10, 7, 0, false);
    // "ff" is a number in base 16 only. The old 7 is replaced by 0, so a caller that ignores the
    // flag loses the previous value.
    expectWrite<int>("ff", 10, 7, 0, false);
    // One more than the largest int, 2147483647. It must not wrap round to a negative number.
    expectWrite<int>("2147483648", 10, 7, 0, false);
    expectWrite<unsigned int>("-1", 10, 7, 0, false);
    expectWrite<short>("32768", 10, 7, 0, false);
    expectWrite<double>("1,5", 10, 7.0, 0.0, false);
    expectWrite<double>("", 10, 7.0, 0.0, false);
    // 1e60 is a valid double but far beyond the largest float, about 3.4e38. Only the flag is
    // checked here.
    EXPECT_FALSE(fromText(QStringLiteral("1e60"), 7.0f).second);

    // A number outside the range of a small integer is refused, not cut to its low bits.
    expectWrite<char>("300", 10, 7, 0, false);
    // 128 is the first number beyond a signed char. Cut to eight bits, 300 would become 44 and
    // 40000 would become 64; both must give 0 instead.
    expectWrite<char>("128", 10, 7, 0, false);
    expectWrite<char>("40000", 10, 7, 0, false);
    expectWrite<unsigned char>("-1", 10, 7, 0, false);
    // Cut to eight bits, 256 would be 0 as well, so here only the flag tells a refusal from a
    // truncation.
    expectWrite<unsigned char>("256", 10, 7, 0, false);

    // A text that names no colour is no colour, and says so.
    const std::pair<QColor, bool> colour =
        fromText(QStringLiteral("no such colour"), QColor(Qt::blue));
    // The previous blue does not survive: the member holds an invalid colour, and the flag is
    // false as well.
    EXPECT_FALSE(colour.first.isValid());
    EXPECT_FALSE(colour.second);
    EXPECT_FALSE(fromText(QString(), QColor(Qt::blue)).second);
}

// The text of a value, written back in the same base, gives the value again.
template <class T> void expectRoundTrip(T value, int base)
{
    SCOPED_TRACE(std::string(typeid(T).name()) + " in base " + std::to_string(base));
    const std::pair<QString, bool> text = textOf(value, base);
    // ASSERT ends only this helper, not the calling test, so the remaining types and bases are
    // still tried.
    ASSERT_TRUE(text.second);
    const std::pair<T, bool> back = fromText(text.first, T(), base);
    EXPECT_EQ(back.first, value) << text.first.toStdString();
    EXPECT_TRUE(back.second) << text.first.toStdString();
}

TEST(AttributeTextWrite, TextReadBackGivesTheSameValue)
{
    for (int base : {2, 8, 10, 16, 36}) {
        expectRoundTrip(-123456789, base);
        // The magnitude of the lowest int, 2147483648, does not fit an int itself. In base 16 the
        // text is "-80000000", and reading must apply the sign before it checks the range.
        expectRoundTrip(std::numeric_limits<int>::min(), base);
        expectRoundTrip(std::numeric_limits<long long>::min(), base);
        expectRoundTrip(std::numeric_limits<unsigned long long>::max(), base);
        expectRoundTrip(char(-128), base);
        expectRoundTrip(static_cast<unsigned char>(200), base);
        expectRoundTrip(short(-32768), base);
        expectRoundTrip(true, base);
    }
    expectRoundTrip(QColor(0x12, 0xab, 0xcd, 0x80), 10);
    expectRoundTrip(QStringLiteral("Pump | Speed"), 10);
    // 0.5 is exact within six digits. A value such as 1.23456789 would come back as 1.23457 and
    // has no place in this test.
    expectRoundTrip(0.5, 10);
}

TEST(AttributeTextWrite, TypesWithoutATextFormAreConvertErrorsThatStoreNothing)
{
    // Both members hold a value other than 0 or the number offered as text, so storing either
    // would show. This differs from unreadable text for a supported type, which does overwrite the
    // member.
    Box<signed char> small{5};
    attributes::FieldHolder<Box<signed char>, signed char> smallHolder(&Box<signed char>::value);
    Box<long double> wide{2.5L};
    attributes::FieldHolder<Box<long double>, long double> wideHolder(&Box<long double>::value);

    bool ok = true;
    EXPECT_EQ(logicErrorOf([&] { smallHolder.set(&small, QStringLiteral("1"), &ok, 10); }),
              "FieldHolder : set: convert error");
    EXPECT_FALSE(ok);
    EXPECT_EQ(small.value, 5);

    ok = true;
    EXPECT_EQ(logicErrorOf([&] { wideHolder.set(&wide, QStringLiteral("1.5"), &ok, 10); }),
              "FieldHolder : set: convert error");
    EXPECT_FALSE(ok);
    EXPECT_EQ(wide.value, 2.5L);
}

// Numbers as text mean the same on every workstation, also where the decimal point is a comma.
class AttributeTextUnderCommaLocale : public ::testing::Test
{
private:
    // As a member of the fixture it is constructed before the test body and destroyed after it, so
    // the locale covers the body and ends with the test.
    zm_test::CommaLocale m_German;
};

TEST_F(AttributeTextUnderCommaLocale, NumbersUseThePoint)
{
    // Neither a decimal comma nor a grouping mark may appear: the text is "1234.5", and the
    // integer below stays "1234567".
    EXPECT_EQ(textOf(1234.5).first, "1234.5");
    EXPECT_EQ(textOf(1.5f).first, "1.5");
    EXPECT_EQ(textOf(1234567).first, "1234567");
    expectWrite<double>("1234.5", 10, 0.0, 1234.5, true);
    expectWrite<double>("1,5", 10, 7.0, 0.0, false);
    expectWrite<float>("0.25", 10, 0.0f, 0.25f, true);
    // Where the comma is the decimal point, the point often separates thousands. "1.234" must
    // still be refused and not read as 1234.
    expectWrite<int>("1.234", 10, 7, 0, false);
}

} // namespace
