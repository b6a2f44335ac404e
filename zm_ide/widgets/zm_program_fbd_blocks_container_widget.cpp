/*
 * Fills the block palette from two sources, the embedded category tables and the descriptions
 * scanned from library files, and turns a press and move on a row into a request to place that
 * block. Filling keeps a fixed order: rows are created first, a second pass writes their texts and
 * a third their tool tips, so a language change repeats only the last two. The tree owns the rows
 * while m_lEntries holds plain pointers to them in display order, so both must be cleared
 * together. A drag starts in the tree, whose signal the panel answers by emitting its own with
 * values from the row's config.
 */
#include "zm_ide/widgets/zm_program_fbd_blocks_container_widget.h"

#include "zm_common/plugin_loading/zm_elf_exports.h"
#include "zm_ide/fbd/diagram_items/qzm_diagram_look.h"
#include "fbd/model/qzm_fbd_embedded.h"
#include "fbd/model/qzm_fs_fbd_libraries.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/settings_program/zm_plugins_container.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Stored in the unsigned ClassID this becomes the largest value of that type; RetranslateFBDs
// casts it back to -1 to tell a library's group from a built-in one.
constexpr int kEmbeddedTabIndexLibrary = -1;

QString utf8(const std::string& text)
{
    return QString::fromStdString(text);
}

// Only files that export the description entry are loaded, and never the ST blocks library.
bool isBlockLibrary(const QString& path)
{
    // The name test comes first, so a file it rules out is not searched for the export.
    return !QFileInfo(path).fileName().contains(QLatin1String("qzm_st_fbd")) &&
           zm_elf::ExportsSymbol(path, "GetZMLibDescription");
}

// Draws pin stubs as horizontal lines from x0 to x1, every 4 pixels from y = 4, cut off at the
// bottom edge. With a height of 32 they fall on 4, 8 and so on up to 28, so a block with ten
// inputs shows seven. The break also keeps a huge count from running on.
void drawMarks(QPainter& p, int x0, int x1, unsigned count, int height)
{
    if (height <= 4)
        return;
    for (unsigned i = 0; i < count; ++i) {
        const int y = 4 + 4 * int(i);
        if (y >= height)
            break;
        p.drawLine(x0, y, x1, y);
    }
}

} // namespace

ZMFBDTreeWidgetItem::ZMFBDTreeWidgetItem(bool group, ZMFBDBlockConfig config)
    : QTreeWidgetItem(0), m_bGroup(group), m_Config(std::move(config))
{
}

// --- The tree.

ZMProgramFBDBlocksContainerTreeWidget::ZMProgramFBDBlocksContainerTreeWidget(QWidget* parent)
    : QTreeWidget(parent)
{
    // A click on the palette leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setColumnCount(1);
    header()->setVisible(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Without tracking, moves arrive only while a button is held, and the hover part of
    // mouseMoveEvent would never run.
    setMouseTracking(true);
}

void ZMProgramFBDBlocksContainerTreeWidget::mousePressEvent(QMouseEvent* event)
{
    QTreeWidget::mousePressEvent(event);
    // The row is noted at the press, because by the time the drag begins the mouse may already be
    // over another row.
    m_Drag.Press(event, indexAt(event->pos()));
}

void ZMProgramFBDBlocksContainerTreeWidget::mouseMoveEvent(QMouseEvent* event)
{
    QTreeWidget::mouseMoveEvent(event);
    // An exact comparison: with a second button held as well, the move counts as hovering and
    // starts no drag.
    if (event->buttons() == Qt::LeftButton) {
        beginDrag(event);
        return;
    }
    const QPoint at = event->pos();
    auto* item = dynamic_cast<ZMFBDTreeWidgetItem*>(itemAt(at));
    if (!item || item->IsGroup())
        return;
    const QModelIndex index = indexAt(at);
    if (!index.isValid())
        return;
    const QRect rect = visualItemRect(item);
    // The picture starts one indicator width right of the row's rectangle. The right edge is
    // inclusive, hence the -1 below: from left = 40 a 36 pixel picture covers 40 to 75.
    const int left = header()->sectionViewportPosition(0) + rect.left() -
                     visualRect(rootIndex()).left() +
                     style()->pixelMetric(QStyle::PM_IndicatorWidth);
    const int right = left + iconSize().width() - 1;
    const bool overPicture =
        at.x() >= left && at.x() <= right && at.y() >= rect.top() && at.y() <= rect.bottom();
    // The view shows whatever tip the item holds when the tip is due, so the stored text is put in
    // only while the mouse is over the picture and taken out again beside it.
    item->setToolTip(0, overPicture ? item->StoredToolTip() : QString());
}

void ZMProgramFBDBlocksContainerTreeWidget::beginDrag(const QMouseEvent* event)
{
    // An invalid index gives a null item, so it ends here just as a group row does, without a
    // signal.
    auto* pressed = dynamic_cast<ZMFBDTreeWidgetItem*>(itemFromIndex(m_Drag.Take(event)));
    if (!pressed || pressed->IsGroup())
        return;
    // Hovering may have left the description on the row; it must not pop up during the placing.
    pressed->setToolTip(0, QString());
    emit onBeginBlockDrag(pressed);
    // The diagram takes the mouse for the placing, and the release with it: the view would
    // otherwise stay in its selecting state and swallow the next press.
    setState(NoState);
}

// --- The panel.

ZMProgramFBDBlocksContainerWidget::ZMProgramFBDBlocksContainerWidget(QWidget* parent)
    : QFrame(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ZMProgramFBDBlocksContainerWidget"));
    resize(400, 436);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(new QHBoxLayout);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    contents->setGeometry(0, 0, 400, 433);
    auto* inner = new QVBoxLayout(contents);
    inner->setSpacing(0);
    inner->setContentsMargins(0, 0, 0, 0);
    m_pTree = new ZMProgramFBDBlocksContainerTreeWidget(contents);
    m_pTree->setMinimumHeight(300);
    // The tree starts hidden and the label visible, which is the state without a core; SetCore
    // swaps the two.
    m_pTree->hide();
    inner->addWidget(m_pTree);
    m_pLabel = new QLabel(tr("No diagram selected"), contents);
    m_pLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pLabel->setAlignment(Qt::AlignHCenter);
    m_pLabel->setWordWrap(true);
    inner->addWidget(m_pLabel);
    scroll->setWidget(contents);
    layout->addWidget(scroll);
    connect(m_pTree, &ZMProgramFBDBlocksContainerTreeWidget::onBeginBlockDrag, this,
            &ZMProgramFBDBlocksContainerWidget::OnBeginBlockDrag);
}

void ZMProgramFBDBlocksContainerWidget::SetCore(ZMCore* core)
{
    // Each call with a core fills the tree anew, even for the same core. A null core empties it
    // and brings the label back.
    m_pCore = core;
    if (core) {
        Init();
        m_pLabel->hide();
        m_pTree->show();
        return;
    }
    m_pTree->hide();
    m_pLabel->show();
    m_pTree->clear();
    m_lEntries.clear();
}

void ZMProgramFBDBlocksContainerWidget::Init()
{
    // Painting is held back until all rows have their texts, so the half-filled tree is not shown.
    setUpdatesEnabled(false);
    m_pTree->clear();
    m_lEntries.clear();
    addEmbeddedGroups();
    addLibraries();
    // Has to follow the filling: block rows have no text before this call, and group rows only
    // their untranslated header.
    RetranslateFBDs();
    UpdateToolTips();
    setUpdatesEnabled(true);
}

ZMFBDTreeWidgetItem* ZMProgramFBDBlocksContainerWidget::addGroup(const ZMFBDBlockConfig& group,
                                                                 const QString& header)
{
    // A library that repeats the header of the group before it joins that group.
    if (!m_lEntries.isEmpty()) {
        // The walk stops at the nearest group, so only the last one added can be joined, not an
        // earlier one with the same header. Both forms are compared because the row still holds
        // the raw header while its caption is translated. A joined group keeps its own config; the
        // blocks added to it carry the names of their own library, since the callers copy those
        // from the config they passed in.
        for (int i = m_lEntries.size() - 1; i >= 0; --i)
            if (m_lEntries[i]->IsGroup()) {
                if (m_lEntries[i]->text(0) == header || m_lEntries[i]->Config().Caption == header)
                    return m_lEntries[i];
                break;
            }
    }
    auto* row = new ZMFBDTreeWidgetItem(true, group);
    // Not selectable, so a click on a group header never makes it the selected row.
    row->setFlags(Qt::ItemIsEnabled);
    row->setText(0, header);
    m_pTree->addTopLevelItem(row);
    m_lEntries.append(row);
    return row;
}

namespace {

ZMFBDTreeWidgetItem* addBlock(QTreeWidget* tree, ZMFBDTreeWidgetItem* group, ZMFBDBlockConfig block)
{
    const QPixmap picture = ZMProgramFBDBlocksContainerWidget::GetPixmap(
        QSize(36, 32), block.Caption, block.Inputs, block.Outputs, block.DrawType);
    // The view has one icon size for all rows. It must match the picture, both to show it unscaled
    // and because mouseMoveEvent takes the picture's width from it.
    tree->setIconSize(picture.size());
    auto* row = new ZMFBDTreeWidgetItem(false, std::move(block));
    row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    row->setIcon(0, QIcon(picture));
    group->addChild(row);
    return row;
}

} // namespace

void ZMProgramFBDBlocksContainerWidget::addEmbeddedGroups()
{
    using namespace zm_fbd_embedded;
    for (int i = 0; i < kGroups; ++i) {
        // A category appears only if it is enabled and its number has an entry in the map of
        // blocks.
        const auto found = fbds_map.find(unsigned(TabNumber[std::size_t(i)]));
        if (!TabEnable[std::size_t(i)] || found == fbds_map.end())
            continue;
        ZMFBDBlockConfig group;
        group.LibName = group.LinuxLibName = QStringLiteral("Embedded");
        // The position in the tables, not the tab number: RetranslateFBDs uses it to index
        // TabHeader.
        group.ClassID = std::size_t(i);
        group.Caption = Translated(TabHeader[std::size_t(i)]);
        ZMFBDTreeWidgetItem* row = addGroup(group, QString::fromUtf8(TabHeader[std::size_t(i)]));
        for (const ZMFBDEmbeddedBlock& entry : found->second->blocks) {
            if (!entry.enabled)
                continue;
            const fbd_draw_info info = CZMFBDsList::GetFBDDrawInfo(entry.classId);
            // Starting from the group's config gives the block its library names; the fields that
            // differ are overwritten below.
            ZMFBDBlockConfig block = group;
            block.ClassID = entry.classId;
            block.Caption = utf8(info.caption);
            block.Inputs = info.Inputs();
            block.Outputs = info.Outputs();
            block.DrawType = info.draw_type;
            block.Name = QString::fromUtf8(entry.name);
            block.Comment = utf8(CZMFBDsList::GetFBDComment(entry.classId));
            m_lEntries.append(addBlock(m_pTree, row, block));
        }
    }
}

void ZMProgramFBDBlocksContainerWidget::addLibraries()
{
    const QString folder = zm_ide::Settings::instance()->GetProgramDirPath();
    QStringList refusals;
    // The filter is passed in so that Scan leaves out files that are no block libraries; reasons
    // for refused ones are collected in refusals.
    const auto libraries = CZMFBDLibDescription::Scan(folder, isBlockLibrary, &refusals);
    // Told through the program's plug-in table, which remembers what it told already.
    if (ZMPluginsContainer::isInstance())
        ZMPluginsContainer::instance(folder)->ReportRefusals(this, refusals);
    for (const auto& [name, library] : libraries) {
        ZMFBDBlockConfig group;
        group.LibName = utf8(library.GetLibName());
        group.LinuxLibName = utf8(library.GetLinuxLibName());
        group.LibPath = utf8(library.GetLibPath());
        group.ClassID = std::size_t(kEmbeddedTabIndexLibrary);
        group.Caption = tr(library.GetTabHeader().c_str());
        ZMFBDTreeWidgetItem* row = addGroup(group, utf8(library.GetTabHeader()));
        for (const fbd_desc& desc : library.GetBlocks()) {
            if (desc.hidden)
                continue;
            ZMFBDBlockConfig block = group;
            block.ClassID = desc.class_id;
            block.Caption = utf8(desc.caption);
            // One 64-bit value holds both pin counts, inputs in the low half and outputs in the
            // high half: 0x0000000100000002 means two inputs and one output.
            block.Inputs = Zm::uint32_t(desc.pins & 0xFFFFFFFFu);
            block.Outputs = Zm::uint32_t(desc.pins >> 32);
            block.DrawType = desc.draw_type;
            block.Name = utf8(desc.name);
            block.Comment = utf8(desc.comment);
            m_lEntries.append(addBlock(m_pTree, row, block));
        }
    }
}

// Writes the visible text of each row from its config, which stays unchanged, so it can run again
// after each language change without translating a translation.
void ZMProgramFBDBlocksContainerWidget::RetranslateFBDs()
{
    for (ZMFBDTreeWidgetItem* row : m_lEntries) {
        const ZMFBDBlockConfig& c = row->Config();
        if (row->IsGroup()) {
            // A library's ClassID comes back as -1 through these casts and selects the stored
            // caption; 0 and above index the built-in headers.
            const int tab = int(static_cast<long long>(c.ClassID));
            row->setText(0, tab >= 0 ? zm_fbd_embedded::Translated(
                                           zm_fbd_embedded::TabHeader[std::size_t(tab)])
                                     : c.Caption);
            continue;
        }
        QString name = zm_fbd_embedded::Translated(c.Name.toLocal8Bit().constData());
        // U+FFFD stands for bytes that could not be decoded, so a translation holding it is
        // dropped for the untranslated name.
        if (name.contains(QChar(0xFFFD)))
            name = c.Name;
        row->setText(0, GetFullFBDItemText(c.Caption, name));
    }
}

void ZMProgramFBDBlocksContainerWidget::UpdateToolTips()
{
    const bool on = zm_ide::Settings::instance()->m_ProgramSettings.GetFBDPaletteToolTips();
    for (ZMFBDTreeWidgetItem* row : m_lEntries) {
        // The live tip is cleared as well, or a text set by an earlier hover would outlast
        // switching the tips off.
        row->setToolTip(0, QString());
        row->SetStoredToolTip(on && !row->IsGroup() ? row->Config().Comment : QString());
    }
}

QString ZMProgramFBDBlocksContainerWidget::GetFullFBDItemText(const QString& caption,
                                                              const QString& name)
{
    return QStringLiteral("<") + caption + QStringLiteral("> - ") + name;
}

// Draws the miniature of a block: pin stubs first, then the body over their inner ends, then the
// caption. The body is a rounded rectangle or an arrow pointing right.
QPixmap ZMProgramFBDBlocksContainerWidget::GetPixmap(const QSize& size, const QString& caption,
                                                     unsigned inputs, unsigned outputs,
                                                     CZMFBDDrawType type)
{
    using zm_fbd_look::Colour;
    const int w = size.width(), h = size.height();
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    // Any other draw type gives a transparent picture of the full size, so the names in the tree
    // stay aligned.
    if (type != CZMFBDDrawType::Rectangle && type != CZMFBDDrawType::RightTriangle)
        return pixmap;
    QFont font = QApplication::font();
    font.setPixelSize(8);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    // Leaves 5 pixels on the left and 6 on the right for stubs. At 36 x 32 the body is 25 wide and
    // 31 high, from x = 5 to 30, and the output stubs run from 30 to 36.
    const int bw = w - 11, bh = h - 1;
    const QRect body(5, 0, bw, bh), text(7, 1, w - 14, h - 3);
    const QColor fill = zm_fbd_look::ColourOf(Colour::Block);
    QLinearGradient gradient(0, 0, 0, h);
    for (double at : {0.0, 0.25, 0.44, 0.76, 1.0})
        gradient.setColorAt(at, fill);
    p.setPen(zm_fbd_look::ColourOf(Colour::BlockBorder));
    p.setBrush(gradient);
    drawMarks(p, 0, 5, inputs, h);
    if (type == CZMFBDDrawType::Rectangle) {
        p.drawRoundedRect(body, 2, 2, Qt::AbsoluteSize);
        drawMarks(p, 5 + bw, w, outputs, h);
        p.setPen(zm_fbd_look::ColourOf(Colour::BlockText));
        p.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, caption);
        return pixmap;
    }
    QPainterPath arrow;
    arrow.moveTo(5, 0);
    // The slope begins two thirds along the body: with bw = 25 at x = 21.67, with the tip at x =
    // 30 and half the height. Dividing by 3.0 keeps the fraction.
    arrow.lineTo(5 + 2 * bw / 3.0, 0);
    arrow.lineTo(5 + bw, bh / 2.0);
    arrow.lineTo(5 + 2 * bw / 3.0, bh);
    arrow.lineTo(5, bh);
    arrow.closeSubpath();
    p.drawPath(arrow);
    // The arrow has a single output line at its tip, whatever the value of outputs.
    p.drawLine(QPointF(5 + bw, bh / 2.0), QPointF(w, bh / 2.0));
    font.setPixelSize(7);
    p.setFont(font);
    p.setPen(zm_fbd_look::ColourOf(Colour::BlockText));
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, caption);
    return pixmap;
}

void ZMProgramFBDBlocksContainerWidget::OnBeginBlockDrag(ZMFBDTreeWidgetItem* item)
{
    if (item)
        emit onBeginBlockMove(item->Config().ID, item->Config().ClassID, item->Config().LibName);
}

void ZMProgramFBDBlocksContainerWidget::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    // Before the first SetCore with a core the row list is empty, and both calls do nothing.
    if (event->type() == QEvent::LanguageChange) {
        RetranslateFBDs();
        UpdateToolTips();
    }
}
