#pragma once

// The base of screen items drawn from one SVG picture. It has a minimum size of 1 and writes its
// geometry into the holder at every drag step, unrounded and without undo: operations on several
// items at once record their own step in the screen editor.
//
// Ownership: owns its renderer (never shared with another item); the rest as its sized base.
// Thread: GUI thread only.
// Errors: a picture that does not load draws nothing; a selection change without a scene and
// property calls without a holder are programming errors (ZM_ASSERT).

#include "screens/base/zm_screen_sized_graphics_item.h"

#include <QGraphicsSvgItem>
#include <QSharedPointer>

class QSvgRenderer;

extern template class ZMScreenSizedGraphicsItem<QGraphicsSvgItem>;

class ZMScreenBaseGraphicsSvgItem : public ZMScreenSizedGraphicsItem<QGraphicsSvgItem>
{
    Q_OBJECT

public:
    ZMScreenBaseGraphicsSvgItem(ZMCoreBaseElement* parent, int typeId,
                                QGraphicsItem* parentItem = nullptr);

    // Sets the size and draws the picture of a file or resource (":/...") with a renderer of
    // this item's own.
    virtual void LoadSVG(const QString& fileName, int width, int height);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    QSizeF getDefaultSize() override { return QSizeF(100, 100); }
    void setModified(bool force, bool fromFrame) override;

    QSvgRenderer* renderer() const { return m_pRenderer.data(); }

signals:
    void onRectChanged(QGraphicsItem* item);
    void onPreviousPositionChanged();
    void onClicked(QGraphicsItem* item);
    void onMove(QGraphicsItem* item, double dx, double dy);

protected:
    QSizeF minimumResizeSize() const override { return QSizeF(1, 1); }
    bool writesBackAtEveryStep() const override { return true; }
    bool requiresSceneForSelection() const override { return true; }
    QFlags<GetPropertiesFlag> propertiesFlags() const override { return {}; }
    void notifyPreviousPositionChanged() override { emit onPreviousPositionChanged(); }
    void notifyMove(double dx, double dy) override { emit onMove(this, dx, dy); }

private:
    QSharedPointer<QSvgRenderer> m_pRenderer;
};
