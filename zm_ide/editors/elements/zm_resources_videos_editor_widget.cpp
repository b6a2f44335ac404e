/*
 * Shows the clips of a videos library as captioned, muted player items in a graphics scene, and
 * adds or removes clips. UpdateElements() and OnNew() both go through addItems(), which makes a
 * caption and then its video item; the layout relies on that pairing. RePosElements() places the
 * pairs as a list or a grid, and Resize() fits the scene rectangle to the result. An item feeds
 * its player from its own bytes in memory and writes previews of probed frames into the resource
 * it points to, so the item must be gone before its resource is removed.
 */
#include "zm_ide/editors/elements/zm_resources_videos_editor_widget.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_resources_elements.h"
#include "core/settings/zm_settings_field_table.h"
#include "zm_common/process/zm_assert.h"
#include "zm_common/files/zm_guarded_file.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QMediaContent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoProbe>

#include <algorithm>

namespace {

// A clip goes into the project file whole, as Base64 text of four thirds its size: a file far
// longer than any clip would make a project that no longer opens, and a pipe or a device at the
// chosen name would never end. The bound is the project's own for media, whose stored text loads
// whole.
constexpr long long kMaxClipBytes = static_cast<long long>(zm_settings::kMediaBytes);

// The whole clip at path, or false with the reason, which names path.
bool readClip(const QString& path, QByteArray& content, QString& why)
{
    std::string bytes;
    std::string reason;
    if (!zm_guarded_file::ReadWhole(QFile::encodeName(path).toStdString(), kMaxClipBytes, bytes,
                                    reason, zm_guarded_file::Links::Follow)) {
        // The reason holds the path in the bytes encodeName() made, so it is decoded from the
        // local encoding, not as UTF-8.
        why = QString::fromLocal8Bit(reason.c_str());
        return false;
    }
    content = QByteArray::fromStdString(bytes);
    return true;
}

// The item as a video item, or null for a null item, a caption or a check mark. The cast rests on
// type() alone.
ZMResourcesVideosEditorWidgetItem* asVideo(QGraphicsItem* item)
{
    return item && item->type() == ZMResourcesVideosEditorWidgetItem::Type
               ? static_cast<ZMResourcesVideosEditorWidgetItem*>(item)
               : nullptr;
}

} // namespace

// --- The video item.

ZMResourcesVideosEditorWidgetItem::ZMResourcesVideosEditorWidgetItem(const QByteArray& data,
                                                                     const QString& fileName)
    : m_Data(data), m_sFileName(fileName)
{
    // The stream reads straight from m_Data, so the bytes must stay in place while the player is
    // alive; the buffer can only be set while the stream is closed.
    m_Stream.setBuffer(&m_Data);
    m_Stream.open(QIODevice::ReadWrite);
    m_Stream.seek(0);
    m_pPlayer = new QMediaPlayer(nullptr, QMediaPlayer::VideoSurface);
    m_pPlayer->setVolume(0);
    m_pPlayer->setVideoOutput(this);
    m_pProbe = new QVideoProbe;
    m_pProbe->setSource(m_pPlayer);
    // The slots are connected before setMedia(), so a status or an error reported while the media
    // is being set already reaches them.
    connect(m_pProbe, &QVideoProbe::videoFrameProbed, this,
            &ZMResourcesVideosEditorWidgetItem::OnProcessFrame);
    connect(m_pPlayer, &QMediaPlayer::stateChanged, this,
            &ZMResourcesVideosEditorWidgetItem::OnStateChanged);
    connect(m_pPlayer, &QMediaPlayer::mediaStatusChanged, this,
            &ZMResourcesVideosEditorWidgetItem::OnMediaStatusChanged);
    connect(m_pPlayer, qOverload<QMediaPlayer::Error>(&QMediaPlayer::error), this,
            &ZMResourcesVideosEditorWidgetItem::OnError);
    m_pPlayer->setMedia(QMediaContent(), &m_Stream);
    // The check mark is a child of the item: it moves with it and is listed among the scene's
    // items too, so loops over the scene have to skip it.
    m_pCheck = new QGraphicsPixmapItem(zm_resources_editors::CheckMark(), this);
    m_pCheck->setPos(10, 10);
    m_pCheck->hide();
    setFlag(QGraphicsItem::ItemIsSelectable, true);
    setFlag(QGraphicsItem::ItemIsMovable, false);
}

ZMResourcesVideosEditorWidgetItem::~ZMResourcesVideosEditorWidgetItem()
{
    ReleaseAll();
}

QRectF ZMResourcesVideosEditorWidgetItem::boundingRect() const
{
    // Uses the size that was set, not the native size of the video, so a clip without a decoded
    // frame still fills its cell in the layout and can be clicked.
    return QRectF(QPointF(0, 0), size());
}

QPainterPath ZMResourcesVideosEditorWidgetItem::shape() const
{
    QPainterPath path;
    path.addRect(boundingRect());
    return path;
}

QVariant ZMResourcesVideosEditorWidgetItem::itemChange(GraphicsItemChange change,
                                                       const QVariant& value)
{
    // The value is the selection state about to be set. The null check matters because the item
    // can still be deselected after ReleaseAll() has deleted the check mark.
    if (change == ItemSelectedChange && m_pCheck)
        m_pCheck->setVisible(value.toBool());
    return QGraphicsVideoItem::itemChange(change, value);
}

void ZMResourcesVideosEditorWidgetItem::ReleaseAll()
{
    // May be called repeatedly: the pointers are nulled below, so the destructor's call after an
    // explicit release does nothing.
    if (m_pPlayer) {
        // Signals are blocked first, since stop() and clearing the media would otherwise call the
        // slots of an item being taken down.
        m_pProbe->blockSignals(true);
        m_pPlayer->blockSignals(true);
        m_pPlayer->stop();
        // The player lets go of the stream before the stream closes.
        m_pPlayer->setMedia(QMediaContent());
        m_Stream.close();
        // Deleted now, not later: an item released as the program ends would leave them behind.
        delete m_pProbe;
        delete m_pPlayer;
        m_pProbe = nullptr;
        m_pPlayer = nullptr;
    }
    delete m_pCheck;
    m_pCheck = nullptr;
}

void ZMResourcesVideosEditorWidgetItem::OnProcessFrame(const QVideoFrame& reported)
{
    // map() is not const, so it needs a copy; copies of a QVideoFrame share the same picture data.
    // When mapping fails there is nothing to unmap.
    QVideoFrame frame(reported);
    if (!frame.map(QAbstractVideoBuffer::ReadOnly))
        return;
    const QImage::Format format = QVideoFrame::imageFormatFromPixelFormat(frame.pixelFormat());
    const QSize target = zm_resources_editors::PreviewSize(frame.size());
    // A frame without a picture format or without pixels gives no preview.
    if (format != QImage::Format_Invalid && target.isValid()) {
        // The image only wraps the mapped memory. The pixmap made from it has its own pixels, and
        // both steps must come before unmap().
        const QImage image(frame.bits(), frame.width(), frame.height(), frame.bytesPerLine(),
                           format);
        const QPixmap pixmap = QPixmap::fromImage(image);
        ZM_ASSERT(m_Holder && "m_Holder");
        if (m_Holder) {
            QPixmap preview(target);
            // A new pixmap has undefined content, so it is cleared before the frame is drawn
            // scaled into it.
            preview.fill(Qt::transparent);
            QPainter painter(&preview);
            painter.drawPixmap(QRect(QPoint(0, 0), target), pixmap);
            painter.end();
            m_Holder->GetSettings()->SetFrame(preview);
        }
    }
    frame.unmap();
}

// --- The editor.

ZMResourcesVideosLibraryEditorWidget::ZMResourcesVideosLibraryEditorWidget(
    ZMCoreBaseElement* element, QWidget* parent)
    : ZMResourcesLibraryEditorBase(element, "ZMResourcesVideosLibraryEditorWidget", parent)
{
    // OnNew() casts the element statically to this type, so an editor must not be built on any
    // other element.
    ZM_ASSERT(dynamic_cast<ZMCoreResourcesVideosLibraryElement*>(element) && "m_pElement");
}

bool ZMResourcesVideosLibraryEditorWidget::IsPicture(const QGraphicsItem* item) const
{
    return item && item->type() == ZMResourcesVideosEditorWidgetItem::Type;
}

QList<ZMResourcesVideosEditorWidgetItem*> ZMResourcesVideosLibraryEditorWidget::videoItems() const
{
    // A separate list, so callers can remove and delete items while they loop over it.
    QList<ZMResourcesVideosEditorWidgetItem*> videos;
    for (QGraphicsItem* item : Scene()->items(Qt::AscendingOrder)) {
        if (ZMResourcesVideosEditorWidgetItem* video = asVideo(item))
            videos << video;
    }
    return videos;
}

void ZMResourcesVideosLibraryEditorWidget::releaseItems()
{
    for (ZMResourcesVideosEditorWidgetItem* video : videoItems())
        video->ReleaseAll();
    // Deletes the captions as well as the videos, so no pointer to an item may be kept across this
    // call.
    Scene()->clear();
}

void ZMResourcesVideosLibraryEditorWidget::ReleaseAll()
{
    // The scene has to outlive the base's release, as releaseItems() still uses it.
    ZMResourcesLibraryEditorBase::ReleaseAll();
    releaseItems();
}

ZMResourcesVideosEditorWidgetItem*
ZMResourcesVideosLibraryEditorWidget::addItems(ZMCoreResourcesVideoElement* resource)
{
    const QString name = resource->GetSettings()->GetFileName();
    // The caption is made before the video is added: items of equal stacking come back in
    // insertion order, and RePosElements() expects each caption just ahead of its video.
    QGraphicsTextItem* caption = AddCaption(name);
    auto* video = new ZMResourcesVideosEditorWidgetItem(resource->GetSettings()->GetImage(), name);
    video->setAspectRatioMode(Qt::IgnoreAspectRatio);
    video->setCaption(caption);
    // The holder is where OnProcessFrame() stores previews. The size is not set here:
    // UpdateElements() sets it, and OnNew() leaves it to RePosElements().
    video->setHolder(resource);
    video->setPos(10, 10);
    Scene()->addItem(video);
    return video;
}

void ZMResourcesVideosLibraryEditorWidget::UpdateElements()
{
    ZM_ASSERT(m_pZMCore && "m_pZMCore");
    if (!GetElement())
        return;
    WaitCursor wait;
    releaseItems();
    const int s = PictogramSize();
    int w = s;
    for (const auto& child : GetElement()->GetChildren()) {
        auto* resource = dynamic_cast<ZMCoreResourcesVideoElement*>(child.data());
        if (!resource)
            continue;
        ZMResourcesVideosEditorWidgetItem* video = addItems(resource);
        video->setSize(QSizeF(s, s));
        // The column takes the widest item: a pictogram size of 100 with captions 80 and 140 wide
        // gives 140.
        w = std::max({w, static_cast<int>(video->Caption()->boundingRect().width()),
                      static_cast<int>(video->boundingRect().width())});
    }
    m_iColumnWidth = w;
    // The layout runs later from the event loop. With this as context, the timer is dropped if the
    // editor is destroyed first.
    QTimer::singleShot(10, this, [this] { RePosElements(); });
}

void ZMResourcesVideosLibraryEditorWidget::RePosElements()
{
    if (!GetElement())
        return;
    WaitCursor wait;
    const int s = PictogramSize();
    for (QGraphicsItem* item : Scene()->items()) {
        // Everything goes back to the corner first, so that Resize() does not take its grid height
        // from the previous layout.
        if (IsCaption(item) || IsPicture(item))
            item->setPos(10, 10);
        if (ZMResourcesVideosEditorWidgetItem* video = asVideo(item))
            video->setSize(QSizeF(s, s));
    }
    Resize();
    // Measured again over all items, because OnNew() may have added a caption wider than the
    // stored column width.
    int o = std::max(m_iColumnWidth, s);
    for (QGraphicsItem* item : Scene()->items()) {
        if (IsCaption(item) || IsPicture(item))
            o = std::max(o, static_cast<int>(item->boundingRect().width()));
    }
    QPointF p(10, 10);
    const QList<QGraphicsItem*> items = Scene()->items(Qt::AscendingOrder);
    // List: with a pictogram size of 100 and a caption 25 high, the caption is at y 10, its video
    // at 35 and the next caption at 137.
    if (!IsGrid()) {
        for (QGraphicsItem* item : items) {
            if (IsCaption(item)) {
                item->setPos(p);
                p.ry() += item->boundingRect().height();
            } else if (ZMResourcesVideosEditorWidgetItem* video = asVideo(item)) {
                video->setPos(p);
                video->setSize(QSizeF(s, s));
                p.ry() += s + 2;
            }
        }
        m_iColumnCount = 1;
        return;
    }
    // A viewport 640 wide and columns of 128 give 640 / 130 = 4. At least one column is kept,
    // since with 0 the test for a full row would never match.
    const int n = std::max(1, View()->viewport()->width() / (o + 2));
    int t = 25, h = s, r = s, i = 0;
    for (QGraphicsItem* item : items) {
        if (IsCaption(item)) {
            item->setPos(10 + i * (o + 2), p.y());
            t = static_cast<int>(item->boundingRect().height());
        } else if (ZMResourcesVideosEditorWidgetItem* video = asVideo(item)) {
            video->setSize(QSizeF(s, s));
            // Centred under the caption's column: for a column of 128 and a size of 100, the first
            // video is at x 24 and the second at 154. The last two terms cancel out, so it sits
            // right below the caption.
            video->setPos(10 + i * (o + 2) + o / 2 - s / 2, p.y() + t + s / 2 - s / 2);
            h = s;
            // Only a video moves on to the next column, so a caption and the video after it share
            // one.
            ++i;
        }
        // The tallest caption of the row decides the step: 25 + 100 + 2 = 127 puts the next row at
        // y 137.
        r = std::max(r, t + h + 2);
        if (i == n) {
            p.ry() += r;
            r = s;
            i = 0;
        }
    }
    m_iColumnCount = n;
}

void ZMResourcesVideosLibraryEditorWidget::Resize()
{
    const QList<QGraphicsItem*> items = Scene()->items();
    const int s = PictogramSize();
    int height = 0;
    int width = 0;
    bool any = false;
    for (QGraphicsItem* item : items) {
        if (!IsCaption(item) && !IsPicture(item))
            continue;
        any = true;
        const QRectF bounds = item->boundingRect();
        width = std::max(width, static_cast<int>(bounds.width()));
        // A grid's height is the lowest bottom edge, so items must already be placed; a list's
        // height is a sum that does not depend on positions.
        if (IsGrid())
            height = std::max(height, static_cast<int>(item->y() + bounds.height()));
        else
            height += IsCaption(item) ? static_cast<int>(bounds.height() + 2) : s;
    }
    if (!IsGrid())
        height += static_cast<int>(items.size()) / 2 + 10;
    // With no items both views come to 100: the grid directly, the list from 10 raised to 50 plus
    // the margin of 50.
    height = any || !IsGrid() ? std::max(height, 50) + 50 : 100;
    width = any ? std::max(width, 50) + 50 : 100;
    const QSize viewport = View()->viewport()->size();
    // Never smaller than the viewport, which also covers a grid's width, as only the widest single
    // item was measured above.
    Scene()->setSceneRect(0, 0, std::max(width, viewport.width()),
                          std::max(height, viewport.height()));
}

void ZMResourcesVideosLibraryEditorWidget::showEvent(QShowEvent* event)
{
    // No rebuild: the items keep their players.
    ZMAbstractEditor::showEvent(event);
    if (!m_bRelease)
        Resize();
}

void ZMResourcesVideosLibraryEditorWidget::resizeEvent(QResizeEvent* event)
{
    ZMAbstractEditor::resizeEvent(event);
    if (m_bRelease)
        return;
    // A list has one column at any width, so only a grid may need a new arrangement.
    if (IsGrid() && (View()->viewport()->width() - 21) / (m_iColumnWidth + 2) != m_iColumnCount)
        RePosElements();
    Resize();
}

void ZMResourcesVideosLibraryEditorWidget::OnPictSizeChanged(int)
{
    RePosElements();
    // Needed again although RePosElements() calls Resize() itself: that call runs before the items
    // are placed, too early for a grid's height.
    Resize();
}

void ZMResourcesVideosLibraryEditorWidget::OnDisplayViewChanged()
{
    RePosElements();
    Resize();
}

void ZMResourcesVideosLibraryEditorWidget::OnNew()
{
    if (!m_pZMCore || !GetElement())
        return;
    WaitCursor wait;
    auto* settings = static_cast<ZMCoreResourcesVideosLibraryElement*>(GetElement())->GetSettings();
    const QString folder = zm_resources_editors::StartFolder(settings->GetLastFileName(),
                                                             QStandardPaths::MoviesLocation);
    // The wait cursor is lifted while the file dialog is open.
    wait.Restore();
    const QStringList paths = zm_resources_editors::ChooseFiles(
        this, folder, zm_ide::Settings::instance()->GetProgramResVideosFilterString(), true);
    if (paths.isEmpty())
        return;
    wait.Else();
    for (QGraphicsItem* item : Scene()->items())
        item->setSelected(false);
    // Every clip is read before one is added: a file that cannot be read is refused with the
    // rest, not added as an empty clip.
    QList<QByteArray> contents;
    for (const QString& path : paths) {
        const QString name = QFileInfo(path).fileName();
        for (const auto& child : GetElement()->GetChildren()) {
            auto* resource = dynamic_cast<ZMCoreResourcesVideoElement*>(child.data());
            // Only the file name counts, not the folder: a second clip.mp4 from elsewhere is
            // refused, and the whole selection with it.
            if (resource && resource->GetSettings()->GetFileName() == name) {
                zm_resources_editors::ShowLoadError(
                    this, path, zm_resources_editors::AlreadyInLibraryText(), wait);
                return;
            }
        }
        QString why;
        // One entry per path, filled in place, so that the second loop can match contents to paths
        // by index.
        contents.append(QByteArray());
        if (!readClip(path, contents.last(), why)) {
            zm_resources_editors::ShowLoadError(this, path, why, wait);
            return;
        }
    }
    for (int i = 0; i < paths.size(); ++i) {
        const QString& path = paths.at(i);
        const QByteArray& content = contents.at(i);
        ZMCoreBaseElement* element = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
            GetElement(), ZMElementType::Resources_Library_Video, -1, QString(), -1);
        auto* resource = dynamic_cast<ZMCoreResourcesVideoElement*>(element);
        ZM_ASSERT(resource && "zm_ide/editors/zm_resources_videos_editor_widget: not a video");
        // Name and bytes must be set before addItems(), which builds the caption and the player
        // from them.
        resource->GetSettings()->SetFileName(QFileInfo(path).fileName());
        resource->GetSettings()->SetImage(content);
        GetElement()->Add(resource);
        addItems(resource);
        // Stores the folder, not the file, as the starting point for the next dialog.
        settings->SetLastFileName(QFileInfo(path).absolutePath());
    }
    ZMCoreChangeContainer::instance()->AboutChanged();
    m_pZMCore->SetModified(true);
    // Handles queued events, resizes included, so the layout below works with the viewport width
    // that results.
    QCoreApplication::processEvents();
    RePosElements();
    Resize();
    ZMCoreChangeContainer::instance()->Changed(QVariant());
}

void ZMResourcesVideosLibraryEditorWidget::OnDelete()
{
    ZM_ASSERT(m_pZMCore && GetElement() && "m_pElement");
    WaitCursor wait;
    QList<ZMResourcesVideosEditorWidgetItem*> selected;
    for (ZMResourcesVideosEditorWidgetItem* video : videoItems()) {
        if (video->isSelected())
            selected << video;
    }
    if (selected.isEmpty())
        return;
    // Asked before anything is touched, so a refusal leaves scene, library and modified state as
    // they were.
    if (!zm_resources_editors::ConfirmRemoval(this, wait))
        return;
    ZMCoreChangeContainer::instance()->AboutChanged();
    for (ZMResourcesVideosEditorWidgetItem* video : selected) {
        // Holder and caption are read now, because the video item that knows them is deleted
        // before the resource is removed.
        ZMCoreResourcesVideoElement* holder = video->Holder();
        QGraphicsTextItem* caption = video->Caption();
        if (caption) {
            // removeItem() hands the caption back to the caller, so it has to be deleted here; the
            // same goes for the video.
            Scene()->removeItem(caption);
            delete caption;
        }
        Scene()->removeItem(video);
        video->ReleaseAll();
        delete video;
        // Comes last for each clip: while the item lives, a probed frame could still be written
        // into the resource.
        GetElement()->Remove(holder);
    }
    m_pZMCore->SetModified(true);
    RePosElements();
    Resize();
    ZMCoreChangeContainer::instance()->Changed(QVariant());
}
