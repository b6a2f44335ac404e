#pragma once

// The narrow strip with a white arrow beside an editor's side panel (the variables panels of the
// screen, ST and FBD tabs); a click folds or unfolds the panel, the arrow pointing the way the
// next click moves it.
//
// Ownership: a child of its parent.
// Thread: GUI thread only.
// Errors: none.

#include "zm_common/values/zm_types.h"

#include <QPolygonF>
#include <QWidget>

class ZMScreenDelimeterControlWidget : public QWidget
{
    Q_OBJECT

public:
    enum IndicatorDirection
    {
        Direction0 = 0,
        Direction1 = 1,
    };

    explicit ZMScreenDelimeterControlWidget(QWidget* parent = nullptr);

    IndicatorDirection getDirection() const { return m_eDirection; }
    void setDirection(IndicatorDirection direction);
    bool isCollapsed() const { return m_bCollapsed; }
    void setCollapsed(bool collapsed);

    // The arrow's triangle for a widget of the given size in the present state.
    QPolygonF Arrow(int width, int height) const;

signals:
    // The state before the click: true when the panel was folded, so that it is to be shown.
    void toggled(Zm::bool_t collapsed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    IndicatorDirection m_eDirection = Direction1;
    bool m_bCollapsed = true;
};
