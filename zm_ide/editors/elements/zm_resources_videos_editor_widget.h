#pragma once

// The editor tab of a videos library: every video resource as a muted video item with its file
// name as caption, laid out as a list or a grid like the picture libraries, added from video
// files (refused only when a resource already has the file's name) and deleted when selected.
// The scene is built once when the project is set; afterwards additions and deletions change it
// item by item, and the pictogram size, the display view and resizing only move and size the
// items, so no clip is loaded twice.
//
// Each item loads its clip from memory into a player that never plays; the frames the player
// delivers become the resource's preview picture, scaled to fit 300 x 300 with the clip's aspect
// ratio (the last frame delivered wins). A file that is no video gives no frame and keeps the
// empty preview.
//
// Ownership: an item owns its stream, player and probe and releases them in ReleaseAll, which the
// editor calls for every item before the scene deletes it.
// Thread: GUI thread only; frame reports arrive on the GUI thread.
// Errors: player errors are ignored; refusals are message boxes.

#include "core/elements/zm_core_resources_elements.h"
#include "zm_ide/editors/elements/zm_resources_library_editor.h"

#include <QBuffer>
#include <QGraphicsVideoItem>
#include <QMediaPlayer>

class QVideoFrame;
class QVideoProbe;

class ZMResourcesVideosEditorWidgetItem : public QGraphicsVideoItem
{
    Q_OBJECT

public:
    enum
    {
        Type = UserType + 732
    };

    ZMResourcesVideosEditorWidgetItem(const QByteArray& data, const QString& fileName);
    ~ZMResourcesVideosEditorWidgetItem() override;

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    ZMCoreResourcesVideoElement* Holder() const { return m_Holder; }
    void setHolder(ZMCoreResourcesVideoElement* holder) { m_Holder = holder; }
    QGraphicsPixmapItem* GetSelIcon() const { return m_pCheck; }
    QGraphicsTextItem* Caption() const { return m_pCaption; }
    void setCaption(QGraphicsTextItem* caption) { m_pCaption = caption; }
    void ReleaseAll();

public slots:
    void OnProcessFrame(const QVideoFrame& frame);
    void OnStateChanged(QMediaPlayer::State) {}
    void OnMediaStatusChanged(QMediaPlayer::MediaStatus) {}
    void OnError(QMediaPlayer::Error) {}

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    QByteArray m_Data;
    QString m_sFileName;
    QBuffer m_Stream;
    QMediaPlayer* m_pPlayer = nullptr;
    QVideoProbe* m_pProbe = nullptr;
    QGraphicsPixmapItem* m_pCheck = nullptr;
    ZMCoreResourcesVideoElement* m_Holder = nullptr;
    QGraphicsTextItem* m_pCaption = nullptr;
};

class ZMResourcesVideosLibraryEditorWidget : public ZMResourcesLibraryEditorBase
{
    Q_OBJECT

public:
    ZMResourcesVideosLibraryEditorWidget(ZMCoreBaseElement* element, QWidget* parent);

    void ReleaseAll() override;
    void UpdateElements() override;
    void RePosElements() override;
    void Resize() override;

public slots:
    void OnNew() override;
    void OnDelete() override;
    void OnPictSizeChanged(int index) override;
    void OnDisplayViewChanged() override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool IsPicture(const QGraphicsItem* item) const override;

private:
    QList<ZMResourcesVideosEditorWidgetItem*> videoItems() const;
    // A caption and a video item for the resource, on the scene at (10, 10).
    ZMResourcesVideosEditorWidgetItem* addItems(ZMCoreResourcesVideoElement* resource);
    void releaseItems();
};
