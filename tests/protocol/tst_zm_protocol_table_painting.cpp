// How the event-log table looks: rows in their categories' colours (acknowledged ones darker,
// the selected one left to the selection colour), the header's resize cursor at the column
// borders, a column title cut short with "…" where its column is narrower, the buttons' icons,
// and the tool tips shown only while the runtime runs.

#include "protocol/zm_graphics_protocol_widget.h"
#include "protocol/zm_protocol_table_painting.h"

#include "core/base/zm_core_categories_container.h"
#include "core/base/zm_core_program_files.h"
#include "tests/screens/base/zm_screen_factory_test_support.h"
#include "tests/zm_singleton_reset.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QProxyStyle>
#include <QStyleOptionHeader>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

namespace {

// Every record the fixture builds carries this one fixed time, so nothing in these tests depends
// on the clock.
const QDateTime kBase(QDate(2026, 12, 19), QTime(9, 0));

// Stands in for the event log behind the widget. The tests set records and running directly, and
// the widget reads them back through the interface, so a change to running takes effect at the
// next event without installing the log again.
class RunningLog : public ZMProtocolLogSource
{
public:
    ZMProtocolRecords Snapshot() const override { return records; }
    // Refuses every acknowledgement, so a record's confirmation text is only what the test put
    // there.
    bool Acknowledge(qint64, const QString&) override { return false; }
    bool IsRunning() const override { return running; }
    QString OperatorName() const override { return QString(); }

    ZMProtocolRecords records;
    bool running = true;
};

// Installs the stub log and the program's templates for each test and takes down the
// application-wide state the widgets touch: the installed log, the directory and the stack of
// override cursors.
class ProtocolPaintingTest : public ::testing::Test
{
protected:
    // A fixture member, so it is built before SetUp asks for the container and destroyed after
    // TearDown has finished.
    ZMSingletonReset<ZMCoreCategoriesContainer> m_categories;
    void SetUp() override
    {
        zm_test::ensureApplication();
        ZMProtocolLogSource::Install(&log);
        ZMCoreProgramFiles::SetTemplatesDirPath(QStringLiteral(ZM_PROGRAM_DIR "/Templates"));
        // Asked for only after the templates directory is set, so that the container's first use
        // in a test already finds the path in place. The result itself is not needed.
        ZMCoreCategoriesContainer::instance();
    }
    void TearDown() override
    {
        // Override cursors form a stack in the application, and each restore takes off one entry.
        // The loop empties it even when a test stopped half way, since a leftover entry would
        // break the null check of the cursor test.
        while (QApplication::overrideCursor() != nullptr)
            QApplication::restoreOverrideCursor();
        // The log is a member of the fixture and dies with it, so the installed pointer has to go
        // first. The preview test below also requires that no log is installed.
        ZMProtocolLogSource::Install(nullptr);
        ZMCoreProgramFiles::Reset();
    }
    // Builds a record whose other texts are all filled, so that the confirmation alone decides
    // whether it counts as acknowledged: an empty text means it does not.
    static ZMProtocolMessageItem record(const char* category, const QString& confirmation)
    {
        return ZMProtocolMessageItem(1, QString::fromLatin1(category), QStringLiteral("m"),
                                     QStringLiteral("u"), kBase, QStringLiteral("s"), confirmation);
    }
    // Delivers a mouse move straight to the target, without the event queue and without moving the
    // real pointer. x is in the target's own coordinates; no button is held, so the header sees
    // plain hovering and not a column drag.
    static void move(QWidget* target, int x)
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(x, 5), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    RunningLog log;
};

// Checks the colour rule without a widget. The fill is darkened once for each text that follows
// the last empty one: in the third case the gap at index 1 leaves four texts, hence four steps,
// while an empty last text leaves none and keeps the plain colour. Selection overrides all of this
// with a transparent fill.
TEST_F(ProtocolPaintingTest, ARowIsFilledByItsCategoryAndDarkenedOncePerTextAfterTheLastGap)
{
    const QColor back(200, 100, 50);
    // Darkened step by step and not by one combined factor, because QColor rounds its components
    // at each step and a single call could give a slightly different colour.
    QColor six = back;
    for (int i = 0; i < 6; ++i)
        six = six.darker(120);
    const struct
    {
        QStringList texts;
        bool selected;
        QColor fill;
    } cases[] = {
        {{"t", "s", "m", "u", "c", ""}, false, back},   // not acknowledged
        {{"t", "s", "m", "u", "c", "ack"}, false, six}, // every column filled
        {{"t", "", "m", "u", "c", "ack"},
         false,
         back.darker(120).darker(120).darker(120).darker(120)},
        {{"t", "s", "m", "u", "c", "ack"}, true, QColor(Qt::transparent)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZMProtocolColorDelegate::RowFill(c.texts, back, c.selected), c.fill)
            << c.texts.join(',').toStdString();
}

TEST_F(ProtocolPaintingTest, TheTableShowsEachRowInItsCategorysColours)
{
    // Any category will do, so the first one the container lists is taken; the assertion stops the
    // test if the templates gave none.
    const QString category = ZMCoreCategoriesContainer::instance()->GetListOfId().value(0);
    ASSERT_FALSE(category.isEmpty());
    // The two records differ only in their confirmation, so a difference between the row colours
    // can come from nothing else.
    log.records = {{record(category.toLatin1().constData(), QString()),
                    record(category.toLatin1().constData(), QStringLiteral("seen"))},
                   0,
                   {}};
    ZMGraphicsProtocolWidget widget(nullptr);
    widget.resize(800, 300);
    widget.init();
    widget.OnUpdateModel();
    widget.show();
    // Renders the viewport into an image at once, without waiting for a paint event. visualRect
    // gives viewport coordinates, which match the image's pixels at a device pixel ratio of 1.
    const QImage image = widget.tableView()->viewport()->grab().toImage();
    const QColor back(ZMCoreCategoriesContainer::instance()->GetColorsPair(category).first);
    const auto sample = [&](int row) {
        // Samples three pixels inside the right edge at half height, away from the grid line and
        // from where a short left-aligned text would be painted.
        const QRect cell = widget.tableView()->visualRect(widget.currentModel()->index(row, 1));
        return QColor(image.pixel(cell.right() - 3, cell.center().y())).rgb();
    };
    // All six texts of the acknowledged row are filled, so the painted colour must equal six steps
    // of darkening, the same count as in the rule test above.
    QColor acknowledged = back;
    for (int i = 0; i < 6; ++i)
        acknowledged = acknowledged.darker(120);
    EXPECT_EQ(sample(0), back.rgb());
    EXPECT_EQ(sample(1), acknowledged.rgb());
}

// The tolerance is five pixels on either side of a border, inclusive: 5 is near, 6 is not. The
// second half follows the override cursor through entering, staying, leaving the border and
// leaving the header, and expects the cursor stack to be empty after each departure.
TEST_F(ProtocolPaintingTest, TheHeaderShowsTheResizeCursorNearColumnBordersOnly)
{
    ZMGraphicsProtocolWidget widget(nullptr);
    widget.resize(900, 300);
    widget.show();
    GradientHeaderView* header = widget.header();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(widget.tableView()->horizontalHeader(), header);
    // The left edge of section 2, which is the border it shares with the section before it.
    const int border = header->sectionPosition(2);
    EXPECT_TRUE(header->NearColumnBorder(border + 5));
    EXPECT_TRUE(header->NearColumnBorder(border - 5));
    EXPECT_FALSE(header->NearColumnBorder(border + 6));

    move(header->viewport(), border + 2);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::SizeHorCursor);
    // A second push here would survive the single restore of the next move, and the null check
    // after it would fail.
    move(header->viewport(), border + 2); // still near: one override, not two
    move(header->viewport(), border + 40);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    move(header->viewport(), border);
    EXPECT_TRUE(header->HoldsCursor());
    // Sent to the header itself, while the moves go to its viewport. The pointer was last on the
    // border, so the header still holds a cursor that it must give back.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(header, &leave);
    EXPECT_FALSE(header->HoldsCursor());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Records each column title the header draws, and whether it fits the section it is drawn in.
class HeaderLabels : public QProxyStyle
{
public:
    struct Label
    {
        QString text;
        bool fits;
    };
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        // The style sheet's style draws the label itself: the section it hands on carries the
        // title as the header gives it.
        if (element == CE_HeaderSection)
            if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option))
                labels.append({header->text, header->fontMetrics.horizontalAdvance(header->text) <=
                                                 header->rect.width()});
        // Every element is still drawn by the base style; recording adds nothing to the picture.
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    // Mutable because drawControl is const in QStyle and still has to record.
    mutable QList<Label> labels;
};

// A long message in a log the width of the example's screen leaves the empty "User" and
// "Confirmation time" columns narrower than their titles: each is drawn cut short with "…",
// not as a fragment of its middle ("Jse", "mation").
TEST_F(ProtocolPaintingTest, ATitleWiderThanItsColumnIsCutShortWithAnEllipsis)
{
    const QString category = ZMCoreCategoriesContainer::instance()->GetListOfId().value(0);
    ASSERT_FALSE(category.isEmpty());
    // The user and the confirmation are left empty, so only the titles of those columns ask for
    // width while the long message takes the rest.
    const ZMProtocolMessageItem item(
        1, category,
        QStringLiteral("No sound output (Failed to connect: Connection refused): the sounds of "
                       "alarms cannot be heard; check the sound server (PulseAudio) of this user."),
        QString(), kBase, QStringLiteral("System"), QString());
    log.records = {{item}, 0, {}};
    ZMGraphicsProtocolWidget widget(nullptr);
    widget.resize(1000, 300);
    widget.init();
    widget.show();
    widget.OnUpdateModel();
    // Lives on the stack, and setStyle does not take ownership. It is declared after the widget
    // and so destroyed before it, which is why the header is given back its default style at the
    // end.
    HeaderLabels style;
    widget.header()->setStyle(&style);
    // Grabbed only for its side effect: the header paints at once and the style collects the
    // titles.
    widget.header()->grab();
    int cut = 0;
    for (const HeaderLabels::Label& label : style.labels) {
        EXPECT_TRUE(label.fits) << label.text.toStdString();
        if (label.text.endsWith(QChar(0x2026)))
            ++cut;
    }
    // Keeps the loop from passing without proof, for instance when no title was recorded or every
    // column was wide enough.
    EXPECT_GE(cut, 1) << "no title was narrower than its column";
    widget.header()->setStyle(nullptr);
}

// The buttons keep Qt's own toolTip property empty, so Qt has nothing to show by itself; the text
// appears only when the widget handles an event while the log reports that it is running. Enter,
// move and press events are sent by hand to check each of these paths.
TEST_F(ProtocolPaintingTest, ButtonsCarryTheirIconsAndShowTheirTextsOnlyWhileRunning)
{
    ZMGraphicsProtocolWidget widget(nullptr);
    widget.show();
    const struct
    {
        const char* button;
        const char* icon;
    } icons[] = {{"tbSave", ":/Icons/fileSave1.png"},
                 {"tbPrint", ":/Icons/print.png"},
                 {"tbAutoScroll", ":/Icons/autoscroll.png"},
                 {"tbUp", ":/Icons/up.png"},
                 {"tbDown", ":/Icons/down.png"},
                 {"tbFilter", ":/Icons/filter.png"}};
    for (const auto& c : icons) {
        EXPECT_TRUE(QFile::exists(QLatin1String(c.icon))) << c.icon;
        QToolButton* button = widget.button(c.button);
        ASSERT_NE(button, nullptr) << c.button;
        // Checked apart from the file's existence: a file that is there but cannot be read as an
        // image would still give a null pixmap.
        EXPECT_FALSE(button->icon().pixmap(25, 25).isNull()) << c.button;
        EXPECT_TRUE(button->toolTip().isEmpty()) << c.button;
    }

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(widget.button("tbPrint"), &enter);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Print"));
    log.running = false;
    QApplication::sendEvent(widget.button("tbFilter"), &enter);
    // Only the new text is ruled out, not any text, because the tip of the Print button may still
    // be up.
    EXPECT_NE(QToolTip::text(), QStringLiteral("Filter"));
    // A button that moves away from the cursor (the screen's layout) shows nothing.
    log.running = true;
    // Puts the pointer in the widget's corner, so that it does not lie over the button when the
    // move event arrives. The event is only delivered; the button stays where it is.
    QCursor::setPos(widget.mapToGlobal(QPoint(1, 1)));
    QMoveEvent moved(QPoint(1, 1), QPoint(0, 0));
    QApplication::sendEvent(widget.button("tbUp"), &moved);
    EXPECT_NE(QToolTip::text(), QStringLiteral("Go to Up"));
    // A press names the Save button (its dialog opens on the release), not the others; each
    // press is released outside its button, so nothing is clicked.
    const auto press = [&](const char* name) {
        QToolTip::hideText();
        QToolButton* button = widget.button(name);
        QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        // Read while the button is still held, so the result belongs to the press and not to the
        // release.
        const QString shown = QToolTip::text();
        QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
        return shown;
    };
    EXPECT_EQ(press("tbSave"), QStringLiteral("Save"));
    EXPECT_NE(press("tbPrint"), QStringLiteral("Print"));
    QToolTip::hideText();
}

} // namespace

namespace {

// Uses no fixture, so no log is installed and the widget fills itself with sample records. It
// relies on the earlier tests having uninstalled theirs, which the first assertion checks.
TEST(ProtocolPreview, WithoutTheEventLogTheEditorShowsSevenSampleRecords)
{
    zm_test::ensureApplication();
    ASSERT_EQ(ZMProtocolLogSource::Installed(), nullptr);
    ZMGraphicsProtocolWidget widget(nullptr);
    QAbstractItemModel* model = widget.currentModel();
    ASSERT_EQ(model->rowCount(), 7);
    QList<int> values;
    for (int row = 0; row < 7; ++row) {
        EXPECT_EQ(model->index(row, 4).data().toString(), QStringLiteral("normal"));
        // The shown text is read through the current model, the value from the record itself; the
        // list compared below therefore fixes the order of the samples as well as their values.
        values << widget.getModel()->Record(row).getValue();
    }
    EXPECT_EQ(values, (QList<int>{1, 2, 3, 1, 1, 2, 3}));
    EXPECT_EQ(widget.counterText(), QStringLiteral("Number of records: 7"));
}

} // namespace
