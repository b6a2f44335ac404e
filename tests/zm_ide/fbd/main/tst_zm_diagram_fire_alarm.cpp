// Fire-alarm blocks on the fixture diagram, with the device dialogs answered in place of the
// user: a dropped zone block is placed only once its dialog binds it to a zone of a control
// panel, a double click on it rebinds it (to an existing zone or to one the dialog makes), and
// undo and redo take the block's ids, the placing and the zone the dialog made back and forth.
// A program of the library's blocks opened where the library is missing or damaged tells the
// engineer where the library is looked for and which file there is damaged, and keeps the rest.

#include "tests/zm_ide/fbd/main/zm_diagram_test_fixture.h"
#include "tests/plugins/dezedo_a/zm_dezedo_a_library_copies.h"

#include "core/base/zm_core_config_container.h"
#include "core/base/zm_core_id_container.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"
#include "screens/graphics_items_settings/zm_dezedo_a_items_settings.h"
#include "zm_ide/dialogs/zm_dezedo_a_block_dialogs.h"
#include "zm_ide/dialogs/zm_dezedo_a_device_elements.h"
#include "zm_ide/dialogs/zm_dezedo_a_panel_elements.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

using namespace zm_fbd_test;

// A block of the fire-alarm library's zone kind: its tag chooses the zone dialog.
class FireZoneBlock final : public CZMExecuteFBDBase
{
public:
    static fbd_draw_info Info() { return {"ZONE", fbd_draw_info::Pins(1, 1), {}}; }
    static std::string Comment(unsigned) { return "A fire zone."; }
    void Init(IZMFBD& fbd) override
    {
        fbd.ClearFBDParams();
        fbd.CreateAndAddFBDValueEntry(tdIN, "EN", dtBOOL, 0, 0);
        fbd.CreateAndAddFBDValueEntry(tdOUT, "Q", dtUDINT, 0, 0);
        fbd.SetSpecialParams("Zone");
    }
    fbd_draw_info GetDrawInfo(IZMFBD&) override { return Info(); }
    std::string GetCommentText(IZMFBD&) override { return Comment(0); }
    Zm::uint32_t Execute(IZMFBD&, CZMWorkingThreadMode, Zm::uint32_t&, QVariant*) override
    {
        return 0;
    }
};

constexpr Zm::uint32_t kFireZoneClass = 9911;
const ZMFBDEmbeddedRegistration fireZoneRegistration{
    kFireZoneClass, [] { return static_cast<IZMExecuteFBD*>(new FireZoneBlock); },
    FireZoneBlock::Info, FireZoneBlock::Comment};

template <class W> W* child(QDialog& d, const char* name)
{
    W* widget = d.findChild<W*>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// OK after a tick of the dialog's check, which enables it.
void clickOK(QDialog& d)
{
    QMetaObject::invokeMethod(&d, "OnUpdateTimer");
    child<QPushButton>(d, "pbOK")->click();
}

void chooseExisting(QDialog& d, const char* zone)
{
    child<QCheckBox>(d, "cbNewOld")->setChecked(true);
    child<QComboBox>(d, "cbExisting")->setCurrentText(QLatin1String(zone));
    clickOK(d);
}

class DiagramFireAlarm : public DiagramHost
{
protected:
    void SetUp() override
    {
        DiagramHost::SetUp();
        ZMCoreConfigContainer::instance()->m_pSourcesDestinations = &m_Sources;
        ZMCoreConfigContainer::instance()->m_pMessageDictionaries = &m_Dictionaries;
        zm_fire_alarm_panel::NewPanel panel;
        panel.name = QStringLiteral("P1");
        panel.address1 = panel.address2 = QStringLiteral("10.0.0.1");
        panel.loops = {1};
        panel.withDictionaries = true;
        ZMDezedoSettings settings;
        ASSERT_NE(zm_fire_alarm_panel::CreatePanel(settings, 900, panel), nullptr);
        zm_ide::RegisterFireAlarmBlockDialogs();
        zm_ide::SetFireAlarmBlockDialogRunner([this](QDialog& d) {
            ++runs;
            lastPlaced = d.findChild<QCheckBox*>(QStringLiteral("cbNewOld"))->isHidden();
            if (answer)
                answer(d);
            return d.result();
        });
        buildFixture();
        open();
        ASSERT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    }
    void TearDown() override
    {
        host.reset();
        zm_ide::SetFireAlarmBlockDialogRunner({});
        ZMTreeNodeGraphicsElementFactory::TakePlacementStep();
        m_Sources.Clear();
        m_Dictionaries.Clear();
        ZMCoreConfigContainer::instance()->m_pSourcesDestinations = nullptr;
        ZMCoreConfigContainer::instance()->m_pMessageDictionaries = nullptr;
        DiagramHost::TearDown();
    }

    QString makeZone(const char* name, int address)
    {
        auto result = zm_fire_alarm_device::CreateZone(QStringLiteral("P1"), QLatin1String(name),
                                                       address, {});
        EXPECT_EQ(result.ids.size(), 1);
        return result.ids.value(0);
    }
    static bool exists(const QString& id)
    {
        ZMCoreBaseElement* e = ZMCoreIDContainer::instance()->Find(id.toLong());
        return e && e->GetParent() && e->GetParent()->IndexOf(e) >= 0;
    }

    CZMFBDsList* blocks() const { return host->GetFBDsList(); }
    CZMFBD* block(long i) const { return blocks()->Get(i); }
    QWidget* viewport() const { return view()->viewport(); }
    QPoint at(QPointF scene) const { return view()->mapFromScene(scene); }
    QPointF cellCentre(int x, int y) const
    {
        return widget()->GetGrid()->GetCellRect(x, y).center();
    }
    QPoint bodyOf(long i) const
    {
        auto* item = itemOf<ZMDiagramFBDItem>(block(i));
        return at(item->mapRectToScene(item->GetBodyRect()).center());
    }
    int treeBlocks() const
    {
        int n = 0;
        for (const auto& c : program->GetChildren())
            n += c->GetType() == ZMElementType::FBD;
        return n;
    }

    // The palette's drag of a zone block released over cell (6, 4).
    void dropZoneBlock()
    {
        Zm::CZMFBDSettings settings;
        settings.class_id = kFireZoneClass;
        const QPointF to = cellCentre(6, 4);
        QCursor::setPos(viewport()->mapToGlobal(at(cellCentre(8, 8))));
        widget()->AddDragElement(blocks(), QVariant::fromValue(settings), {});
        ASSERT_EQ(widget()->GetEditMode(), ZMDiagramWidget::AddingElement);
        QCursor::setPos(viewport()->mapToGlobal(at(to)));
        QMouseEvent move(QEvent::MouseMove, at(to), viewport()->mapToGlobal(at(to)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &move);
        QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, at(to));
    }

    ZMCoreBaseElement m_Sources{nullptr, ZMElementType::Sources_Destinations, 900001,
                                QStringLiteral("Sources")};
    ZMCoreBaseElement m_Dictionaries{nullptr, ZMElementType::Message_Dictionaries, 900002,
                                     QStringLiteral("Dictionaries")};
    std::function<void(QDialog&)> answer;
    int runs = 0;
    bool lastPlaced = false; // the dialog was one for a block being placed
};

TEST_F(DiagramFireAlarm, DroppedBlockIsPlacedOnlyOnceItsDialogBindsIt)
{
    const QString z1 = makeZone("Z1", 3);
    // Cancel: nothing is placed, nothing is left to undo.
    answer = [](QDialog& d) { child<QPushButton>(d, "pbCancel")->click(); };
    dropZoneBlock();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(widget()->GetEditMode(), ZMDiagramWidget::None);
    EXPECT_EQ(blocks()->GetCount(), 2);
    EXPECT_EQ(treeBlocks(), 2);
    EXPECT_FALSE(widget()->CanUndo());

    // OK: the chosen zone's id becomes the placed block's list.
    answer = [](QDialog& d) { chooseExisting(d, "Z1"); };
    dropZoneBlock();
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(lastPlaced);
    ASSERT_EQ(blocks()->GetCount(), 3);
    EXPECT_EQ(treeBlocks(), 3);
    EXPECT_EQ(block(2)->GetFBDClassID(), kFireZoneClass);
    EXPECT_EQ(block(2)->GetSpecialID(), QStringList{z1});
    EXPECT_EQ(block(2)->GetNotifierNumber(), 0);

    // One step takes the placing back and brings it again with its ids.
    widget()->DoUndo();
    EXPECT_EQ(blocks()->GetCount(), 2);
    EXPECT_FALSE(widget()->CanUndo());
    widget()->DoRedo();
    ASSERT_EQ(blocks()->GetCount(), 3);
    EXPECT_EQ(block(2)->GetSpecialID(), QStringList{z1});
    EXPECT_EQ(runs, 2);
}

TEST_F(DiagramFireAlarm, DoubleClickRebindsThePlacedBlockUndoably)
{
    const QString z1 = makeZone("Z1", 3);
    const QString z2 = makeZone("Z2", 4);
    answer = [](QDialog& d) { chooseExisting(d, "Z1"); };
    dropZoneBlock();
    ASSERT_EQ(blocks()->GetCount(), 3);

    // Cancel leaves the block as it was and reports nothing.
    QSignalSpy reported(widget(), &ZMDiagramWidget::OnElementDoubleClick);
    answer = [](QDialog& d) { child<QPushButton>(d, "pbCancel")->click(); };
    QTest::mouseDClick(viewport(), Qt::LeftButton, Qt::NoModifier, bodyOf(2));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(block(2)->GetSpecialID(), QStringList{z1});
    EXPECT_EQ(reported.count(), 0);

    // The dialog of the placed block shows its zone and binds another existing one.
    QString shown;
    answer = [&shown](QDialog& d) {
        shown = child<QLineEdit>(d, "leName")->text();
        chooseExisting(d, "Z2");
    };
    QTest::mouseDClick(viewport(), Qt::LeftButton, Qt::NoModifier, bodyOf(2));
    EXPECT_FALSE(lastPlaced);
    EXPECT_EQ(shown, QStringLiteral("Z1"));
    EXPECT_EQ(block(2)->GetSpecialID(), QStringList{z2});
    EXPECT_EQ(reported.count(), 1);
    widget()->DoUndo();
    EXPECT_EQ(block(2)->GetSpecialID(), QStringList{z1});
    widget()->DoRedo();
    EXPECT_EQ(block(2)->GetSpecialID(), QStringList{z2});
    // The block drawn anew by the redo takes a double click at once: the scene must not keep
    // the item that the last double click's redraw deleted as the one that took the mouse.
    answer = [](QDialog& d) { child<QPushButton>(d, "pbCancel")->click(); };
    const int before = runs;
    QTest::mouseDClick(viewport(), Qt::LeftButton, Qt::NoModifier, bodyOf(2));
    EXPECT_EQ(runs, before + 1);
}

TEST_F(DiagramFireAlarm, AZoneTheDialogMakesIsUndoneAndRedoneWithTheBinding)
{
    makeZone("Z1", 3);
    const QString z2 = makeZone("Z2", 4);
    answer = [](QDialog& d) { chooseExisting(d, "Z2"); };
    dropZoneBlock();
    ASSERT_EQ(blocks()->GetCount(), 3);
    ASSERT_EQ(block(2)->GetSpecialID(), QStringList{z2});

    answer = [](QDialog& d) {
        child<QCheckBox>(d, "cbNewOld")->setChecked(false);
        child<QLineEdit>(d, "leName")->setText(QStringLiteral("Z3"));
        child<QSpinBox>(d, "sbAdressIP")->setValue(5);
        clickOK(d);
    };
    QTest::mouseDClick(viewport(), Qt::LeftButton, Qt::NoModifier, bodyOf(2));
    const QStringList made = block(2)->GetSpecialID();
    ASSERT_EQ(made.size(), 1);
    EXPECT_NE(made[0], z2);
    EXPECT_TRUE(exists(made[0]));
    widget()->DoUndo();
    EXPECT_EQ(block(2)->GetSpecialID(), QStringList{z2});
    EXPECT_FALSE(exists(made[0]));
    EXPECT_TRUE(exists(z2));
    widget()->DoRedo();
    EXPECT_EQ(block(2)->GetSpecialID(), made);
    EXPECT_TRUE(exists(made[0]));
}

// The fixture's program with a detector block of the fire-alarm library, opened with the block
// libraries looked for in a folder where that library is missing or damaged.
class DiagramFireAlarmLibrary : public DiagramHost
{
protected:
    void TearDown() override
    {
        host.reset();
        CZMFBDsList::ReleaseLibsDescriptionList();
        CZMFBDsList::SetProgramDirPath(QString());
        CZMFBDsList::SetLibraryFilter(nullptr);
        DiagramHost::TearDown();
    }
};

TEST_F(DiagramFireAlarmLibrary, AMissingOrDamagedLibraryIsToldWithWhereToMendIt)
{
    const std::vector<zm_dezedo_a_test::LibraryCopy> cases =
        zm_dezedo_a_test::DamagedLibraryCopies();
    ASSERT_FALSE(cases.empty()) << "the installed library cannot be read";
    buildFixture();
    addBlock("IP", 5, 1, {pin("", tdIN), pin("V", tdIN)}, {pin("N", tdOUT)}, 1,
             "zmdezedo_a_fbd.dll");
    CZMFBDsList::SetLibraryFilter(&CZMFBDLibDescription::ExportsDescription);
    for (const zm_dezedo_a_test::LibraryCopy& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString file = zm_dezedo_a_test::LayOutAsProgramFolder(c, folder.path());
        ASSERT_FALSE(file.isEmpty());
        warnings.clear();
        open();
        ASSERT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
        const QString told = warnings[0];
        EXPECT_TRUE(told.contains(QStringLiteral("\"IP\" (library \"zmdezedo_a_fbd.dll\", "
                                                 "class 1)")))
            << told.toStdString();
        EXPECT_EQ(zm_dezedo_a_test::WhatTheRefusalLacks(told, c, folder.path(), file), "")
            << told.toStdString();
        // The rest of the program is there to edit and simulate; the block's element stays.
        EXPECT_EQ(host->GetFBDsList()->GetCount(), 2);
        EXPECT_EQ(std::count_if(program->GetChildren().begin(), program->GetChildren().end(),
                                [](const auto& e) { return e->GetType() == ZMElementType::FBD; }),
                  3);
        host.reset();
    }
}

} // namespace
