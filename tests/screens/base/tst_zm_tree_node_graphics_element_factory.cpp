// The tree element factory: elements of registered families or plain ones for every other id,
// resource elements with their initial value and name, the timer's property flags, the
// configuration dialog of library elements, and projects whose screen items belong to families
// that are not built, which must open and save without losing those items.

#include "screens/base/zm_tree_node_graphics_element_factory.h"

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_arm_element.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_triple.h"
#include "screens/graphics_items_settings/zm_resources_settings.h"
#include "tests/screens/base/zm_screen_factory_test_support.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QGraphicsView>
#include <QImage>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>
#include <typeinfo>

namespace {

using namespace zm_test;
namespace TypeIds = ZMScreenElementTypeIds;
using Factory = ZMTreeNodeGraphicsElementFactory;
using T = ZMElementType;

const QString kLibrary = QString::fromLatin1(TypeIds::kFireAlarmLibraryName);

std::unique_ptr<ZMScreenBaseGraphicsItemElement> stored(int typeId, const QString& library = {},
                                                        const std::any& value = {}, long id = 77)
{
    return std::unique_ptr<ZMScreenBaseGraphicsItemElement>(Factory::GetScreenGraphicsItemHolder(
        nullptr, T::Screen_Graphics_Item, id, QStringLiteral("Stored"), typeId, library, value,
        false, nullptr));
}

bool hasAngleRow(ZMCoreBaseElement& element)
{
    return toXml(element.GetProperties(element.PropertiesFlags())).find("name=\"angle\"") !=
           std::string::npos;
}

class ElementFactoryTest : public FactoryTest
{
};

// --- Resource elements and the timer

class ResourceElementTest : public ElementFactoryTest
{
protected:
    ZMScreenGraphicsElementRegistration m_Registered{
        {TypeIds::BitmapImage, TypeIds::VectorImage, TypeIds::Timer},
        Factory::ConstructElement<FixtureElement>()};
};

TEST_F(ResourceElementTest, ResourceElementsTakeTheInitialValueAndTheirOwnName)
{
    QImage picture(8, 6, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    auto image = stored(TypeIds::BitmapImage, {}, picture);
    auto* fixture = dynamic_cast<FixtureElement*>(image.get());
    ASSERT_NE(fixture, nullptr);
    EXPECT_EQ(std::any_cast<QImage>(fixture->m_Initial), picture);
    EXPECT_EQ(image->GetName(), QStringLiteral("Bitmap Image"));

    auto empty = stored(TypeIds::VectorImage, {}, {}, 78);
    EXPECT_FALSE(dynamic_cast<FixtureElement&>(*empty).m_Initial.has_value());
    EXPECT_EQ(empty->GetName(), QStringLiteral("Vector Image"));

    // The video clip's own element takes its clip; both are named as the resource kind.
    auto video = stored(TypeIds::VideoClip, {},
                        triple<QByteArray, QPixmap, QString>{"clip", QPixmap(), QString()}, 79);
    auto* clip =
        dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMResourcesVideoSettings>*>(video.get());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetSettings().GetImage(), QByteArray("clip"));
    EXPECT_EQ(video->GetName(), QStringLiteral("Video \u0421lip"));
    auto text = stored(TypeIds::Text, {}, {}, 80);
    EXPECT_EQ(text->GetName(), QStringLiteral("Text"));
}

TEST_F(ResourceElementTest, WrongResourceValueThrowsAndLeavesNoElement)
{
    EXPECT_THROW(stored(TypeIds::BitmapImage, {}, QByteArray("svg?"), 81), std::bad_any_cast);
    EXPECT_THROW(stored(TypeIds::Text, {}, QStringLiteral("text?"), 82), std::bad_any_cast);
    EXPECT_FALSE(ZMCoreIDContainer::instance()->Contains(81));
    EXPECT_FALSE(ZMCoreIDContainer::instance()->Contains(82));
}

TEST_F(ResourceElementTest, OtherIdsIgnoreTheValueAndTheTimerShowsNoAngle)
{
    auto timer = stored(TypeIds::Timer, {}, QImage(4, 4, QImage::Format_ARGB32));
    EXPECT_FALSE(dynamic_cast<FixtureElement&>(*timer).m_Initial.has_value());
    EXPECT_EQ(timer->GetName(), QStringLiteral("Stored"));
    EXPECT_FALSE(hasAngleRow(*timer));
    // Also a timer whose family is not built, and only the timer.
    {
        ZMScreenGraphicsElementRegistration none{{TypeIds::Timer}, {}};
    }
    EXPECT_FALSE(hasAngleRow(*stored(TypeIds::Timer, {}, {}, 83)));
    EXPECT_TRUE(hasAngleRow(*stored(700, {}, {}, 84)));
    EXPECT_TRUE(hasAngleRow(*stored(TypeIds::Timer, kLibrary, {}, 85)));
}

TEST_F(ElementFactoryTest, ShortOverloadDrawsAFreshIdAndTheDefaultName)
{
    std::unique_ptr<ZMScreenBaseGraphicsItemElement> a(Factory::GetScreenGraphicsItemHolder(
        nullptr, T::Screen_Graphics_Item, 2902, QString(), {}, true, nullptr));
    std::unique_ptr<ZMScreenBaseGraphicsItemElement> b(Factory::GetScreenGraphicsItemHolder(
        nullptr, T::Screen_Graphics_Item, 2902, QString(), {}, true, nullptr));
    EXPECT_NE(a->GetID(), b->GetID());
    EXPECT_EQ(a->GetName(), GetElementName(nullptr, T::Screen_Graphics_Item));
    EXPECT_EQ(ZMCoreIDContainer::instance()->Get(a->GetID()), a.get());
}

TEST_F(ElementFactoryTest, ProjectModelCreatesScreenItemsThroughTheFactory)
{
    // A timer read from a file: only this factory knows to hide its angle.
    std::unique_ptr<ZMCoreBaseElement> timer(ZMTreeNodeElementsFactory::GetTreeNodeElement(
        nullptr, T::Screen_Graphics_Item, 90, QStringLiteral("Timer"), TypeIds::Timer, QString(),
        false));
    ASSERT_NE(dynamic_cast<ZMScreenBaseGraphicsItemElement*>(timer.get()), nullptr);
    EXPECT_FALSE(hasAngleRow(*timer));
}

TEST_F(ElementFactoryTest, LoadedResourceElementsKeepTheirStoredName)
{
    // Read from a file: named as stored, not after the resource kind.
    long id = 91;
    for (int typeId :
         {TypeIds::BitmapImage, TypeIds::VectorImage, TypeIds::VideoClip, TypeIds::Text}) {
        std::unique_ptr<ZMCoreBaseElement> element(ZMTreeNodeElementsFactory::GetTreeNodeElement(
            nullptr, T::Screen_Graphics_Item, id++, QStringLiteral("Plant picture"), typeId,
            QString(), false));
        EXPECT_EQ(element->GetName(), QStringLiteral("Plant picture")) << typeId;
    }
}

// --- Library elements and their configuration dialog

class LibraryDialogTest : public ElementFactoryTest
{
protected:
    static constexpr int kThermal = 6;
    static constexpr int kChoice = 22;
    static constexpr int kWithoutDialog = 21;

    void SetUp() override
    {
        ElementFactoryTest::SetUp();
        Factory::SetDialogRunner([this](QDialog& dialog) {
            ++m_iRuns;
            m_pParent = dialog.parentWidget();
            m_pDialog = &dialog;
            m_bGrabbed = QWidget::mouseGrabber() != nullptr;
            return m_iAnswer;
        });
    }
    void TearDown() override
    {
        Factory::SetDialogRunner({});
        ElementFactoryTest::TearDown();
    }

    std::unique_ptr<ZMScreenBaseGraphicsItemElement> place(int libraryId, long id)
    {
        return std::unique_ptr<ZMScreenBaseGraphicsItemElement>(
            Factory::GetScreenGraphicsItemHolder(nullptr, T::Screen_Graphics_Item, id,
                                                 QStringLiteral("New"), libraryId, kLibrary, {},
                                                 true, &m_View));
    }

    static std::unique_ptr<QDialog> dialogOver(ZMScreenBaseGraphicsItemElement&, QWidget* parent)
    {
        return std::make_unique<QDialog>(parent);
    }

    ZMScreenGraphicsElementRegistration m_Elements{
        {kThermal, kChoice}, Factory::ConstructElement<FixtureElement>(), true, dialogOver};
    ZMScreenGraphicsElementRegistration m_NoDialog{
        {kWithoutDialog}, Factory::ConstructElement<FixtureElement>(), true};
    QGraphicsView m_View;
    int m_iAnswer = QDialog::Accepted;
    int m_iRuns = 0;
    QWidget* m_pParent = nullptr;
    QPointer<QDialog> m_pDialog;
    bool m_bGrabbed = true;
};

TEST_F(LibraryDialogTest, AcceptedDialogGivesTheElementMarkedAsConfigured)
{
    m_View.show();
    m_View.viewport()->grabMouse();
    ASSERT_EQ(QWidget::mouseGrabber(), m_View.viewport());
    auto element = place(kThermal, 100);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(m_iRuns, 1);
    EXPECT_EQ(m_pParent, &m_View);
    EXPECT_FALSE(m_bGrabbed) << "the view still held the mouse while the dialog ran";
    EXPECT_TRUE(m_pDialog.isNull()) << "the dialog outlived the call";
    EXPECT_EQ(element->GetSaveFlags(), Factory::kConfiguredSaveFlags);
    EXPECT_EQ(element->GetSubtype(), kThermal);
}

TEST_F(LibraryDialogTest, CancelledDialogReturnsNullAndLeavesNoElement)
{
    m_iAnswer = QDialog::Rejected;
    EXPECT_EQ(place(kThermal, 101), nullptr);
    EXPECT_EQ(m_iRuns, 1);
    EXPECT_TRUE(m_pDialog.isNull());
    EXPECT_FALSE(ZMCoreIDContainer::instance()->Contains(101));
}

TEST_F(LibraryDialogTest, SecondAnnunciatorEntryOpensItsDialogWithoutParent)
{
    auto element = place(kChoice, 102);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(m_iRuns, 1);
    EXPECT_EQ(m_pParent, nullptr);
}

TEST_F(LibraryDialogTest, FamilyWithoutDialogCountsAsCancelled)
{
    EXPECT_EQ(place(kWithoutDialog, 103), nullptr);
    EXPECT_EQ(m_iRuns, 0);
    EXPECT_FALSE(ZMCoreIDContainer::instance()->Contains(103));
}

TEST_F(LibraryDialogTest, LoadedOrUnregisteredLibraryElementsNeverOpenADialog)
{
    // From the file: the project model passes configure = false.
    std::unique_ptr<ZMCoreBaseElement> loaded(ZMTreeNodeElementsFactory::GetTreeNodeElement(
        nullptr, T::Screen_Graphics_Item, 104, QStringLiteral("Loaded"), kThermal, kLibrary,
        false));
    EXPECT_EQ(typeid(*loaded), typeid(FixtureElement));
    EXPECT_EQ(loaded->GetSaveFlags(), 0);
    // Placing a library id the table does not list gives a placeholder.
    auto plain = place(200, 105);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(typeid(*plain), typeid(ZMScreenPlaceholderItemElement));
    EXPECT_EQ(plain->GetSaveFlags(), 0);
    EXPECT_EQ(m_iRuns, 0);
}

// --- Projects holding kinds whose families are not built

class UnbuiltFamiliesProjectTest : public ElementFactoryTest
{
protected:
    void SetUp() override
    {
        ElementFactoryTest::SetUp();
        ASSERT_TRUE(m_Dir.isValid());
    }
    QString path(const char* name) const { return m_Dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir m_Dir;
};

ZMCoreBaseElement* childOfKind(ZMCoreBaseElement* parent, T type)
{
    for (const auto& c : std::as_const(*parent).GetChildren())
        if (c->GetType() == type)
            return c.data();
    return nullptr;
}

// The dates a save or an open writes; everything else must come back as it was.
QString withoutDates(QString xml)
{
    xml.replace(QRegularExpression(QStringLiteral(
                    "(name=\"date_of_(creation|last_modification)\"[^>]*value=\")[^\"]*")),
                QStringLiteral("\\1*"));
    return xml;
}

struct PlacedItem
{
    int typeId;
    const char* library;
    double left, top, width, height, angle;
};

const PlacedItem kPlaced[] = {
    {402, "", 10, 20, 60, 40, 0},
    {TypeIds::Timer, "", 100, 20, 48, 48, 0},
    {1518, "", 5, 200, 120, 80, 30.5},
    {TypeIds::MessageLog, "", 200, 200, 455, 180, 0},
    {2902, "", 7, 7, 10, 10, 0}, // unlisted
    {23, TypeIds::kFireAlarmLibraryName, 300, 40, 33, 33, 0},
    {200, TypeIds::kFireAlarmLibraryName, 320, 40, 20, 20, 0}, // unlisted library id
};

TEST_F(UnbuiltFamiliesProjectTest, OpensAndSavesWithoutLosingItems)
{
    const QString first = path("first.zm_scada_prj");
    const QString second = path("second.zm_scada_prj");
    {
        ZMCore core;
        QSharedPointer<ZMCoreBaseElement> objects(
            ZMTreeNodeElementsFactory::GetNewTreeNodeElement(nullptr, T::Objects, -1, QString()));
        core.GetCoreElements().append(objects);
        QSharedPointer<ZMCoreBaseElement> arm =
            ZMCoreARMElement::AddNew(core.GetCoreElements(), objects.data());
        ASSERT_TRUE(arm);
        ZMCoreBaseElement* screens = childOfKind(arm.data(), T::Graphic_Objects);
        ASSERT_NE(screens, nullptr);
        ZMCoreBaseElement* screen =
            ZMTreeNodeElementsFactory::GetNewTreeNodeElement(screens, T::Screen, 0, QString());
        screens->Add(screen);
        for (const PlacedItem& p : kPlaced) {
            ZMScreenBaseGraphicsItemElement* item = Factory::GetScreenGraphicsItemHolder(
                screen, T::Screen_Graphics_Item, p.typeId, QString::fromLatin1(p.library), {},
                false, nullptr);
            item->SetLeft(p.left);
            item->SetTop(p.top);
            item->SetWidth(p.width);
            item->SetHeight(p.height);
            item->SetAngle(p.angle);
            screen->Add(item);
        }
        ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, first, false))
            << core.GetLastSError().toStdString();
    }
    releaseCoreSingletons();
    {
        ZMCore core;
        ASSERT_TRUE(core.ZMOpen(first, false, nullptr)) << core.GetLastSError().toStdString();
        QList<ZMScreenBaseGraphicsItemElement*> items;
        for (ZMCoreBaseElement* element : core.GetCoreElements().first()->GetThisAndChildElements())
            if (element->GetType() == T::Screen_Graphics_Item)
                items << dynamic_cast<ZMScreenBaseGraphicsItemElement*>(element);
        ASSERT_EQ(items.size(), int(std::size(kPlaced)));
        for (int i = 0; i < items.size(); ++i) {
            const PlacedItem& p = kPlaced[i];
            ASSERT_NE(items[i], nullptr);
            EXPECT_EQ(items[i]->GetSubtype(), p.typeId);
            EXPECT_EQ(items[i]->GetElementPosition(), QString::fromLatin1(p.library));
            EXPECT_EQ(items[i]->GetLeft(), p.left);
            EXPECT_EQ(items[i]->GetWidth(), p.width);
            EXPECT_EQ(items[i]->GetAngle(), p.angle);
        }
        ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, second, false))
            << core.GetLastSError().toStdString();
    }
    const QString a = withoutDates(QString::fromUtf8(QByteArray::fromBase64(readFile(first))));
    const QString b = withoutDates(QString::fromUtf8(QByteArray::fromBase64(readFile(second))));
    EXPECT_EQ(a.count(QStringLiteral("\"screen_graphics_item\"")), int(std::size(kPlaced)));
    EXPECT_EQ(a.toStdString(), b.toStdString());
}

// An item of a kind that is not built, with settings keys, events and links to a variable: it
// comes back byte for byte, and the variable keeps its halves of the links.
TEST_F(UnbuiltFamiliesProjectTest, AnUnbuiltKindKeepsItsSettingsEventsAndLinksExactly)
{
    // The kind is the first listed one whose family is not built yet (no resource: those are
    // renamed when made).
    int unbuilt = -1;
    for (const ZMScreenElementTypeInfo& row : TypeIds::All()) {
        if (!row.library && row.resource == ZMScreenResourceKind::None &&
            !Factory::HasCreator(row.id, false)) {
            unbuilt = row.id;
            break;
        }
    }
    ASSERT_GE(unbuilt, 0);
    QByteArray stored = readFile(
        QStringLiteral(ZM_TEST_DATA_DIR "/screens/unbuilt_kind_with_events_and_links.xml"));
    stored.replace("@SUBTYPE@", QByteArray::number(unbuilt));
    const QString first = path("first.zm_scada_prj");
    const QString second = path("second.zm_scada_prj");
    writeProject(first, stored);
    ZMCore core;
    ASSERT_TRUE(core.ZMOpen(first, false, nullptr)) << core.GetLastSError().toStdString();
    auto* item =
        dynamic_cast<ZMScreenBaseGraphicsItemElement*>(ZMCoreIDContainer::instance()->Get(10));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetLeft(), 40);
    auto* variable =
        dynamic_cast<IZMCoreElementLinksInterface*>(ZMCoreIDContainer::instance()->Get(20));
    ASSERT_NE(variable, nullptr);
    ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, second, false))
        << core.GetLastSError().toStdString();

    QByteArray expected = stored;
    expected.replace("@MODIFIED@", core.GetProjectSettings()->m_sDateOfModification.toUtf8());
    EXPECT_EQ(QByteArray::fromBase64(readFile(second)).toStdString(), expected.toStdString());
    EXPECT_EQ(variable->GetLinks().GetLinkRecords().size(), 2);
}

TEST_F(UnbuiltFamiliesProjectTest, NegativeSubtypeIsALoadErrorNotACrash)
{
    const QString file = path("damaged.zm_scada_prj");
    writeProject(file, readFile(QStringLiteral(ZM_TEST_DATA_DIR "/screens/negative_subtype.xml")));
    ZMCore core;
    EXPECT_FALSE(core.ZMOpen(file, false, nullptr));
    EXPECT_EQ(core.GetLastSError(),
              QStringLiteral("Error: The file \"%1\" is damaged: the screen item 4 has the "
                             "invalid type id -5. Error 7. There is no backup \"%1~\" beside "
                             "it: open another copy of the project.")
                  .arg(file));
}

} // namespace
