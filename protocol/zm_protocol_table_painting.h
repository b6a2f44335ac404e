#pragma once

// How the event-log table is painted.
//
// ZMProtocolColorDelegate: every cell over the colours of its record's message category (the
// process-wide category container): the category's background, darkened for each filled column
// after the last empty one, so an acknowledged record (every column filled) stands out darker;
// a selected row is left transparent so the table's selection colour shows. The text is drawn
// in the category's text colour, cut with "…" where it does not fit its column; the category
// column shows the category's display text. The table's style sheet makes the ordinary item text
// transparent, so this is the only text.
//
// GradientHeaderView: the table's horizontal header. It keeps the header colours, gradient kind
// and corner radius the widget gives it (the background itself comes from the widget's header
// style sheet), draws the rounded outline of the two outer corners, and shows the horizontal
// resize cursor within 5 pixels of a column border.
//
// Ownership: Qt parent-child. Thread: GUI thread. Errors: none; an index outside the model paints
// the plain cell only.

#include <QColor>
#include <QHeaderView>
#include <QStyledItemDelegate>

class ZMProtocolColorDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // Room for the text paint draws (the category's display text), so that a column sized to
    // its contents shows each whole.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The fill of a row's cells: the category's background, darkened by 120 for each filled text
    // after the last empty one; transparent when selected.
    static QColor RowFill(const QStringList& rowTexts, const QColor& background, bool selected);
};

class GradientHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    explicit GradientHeaderView(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~GradientHeaderView() override;

    QColor GetMainColor() const { return m_MainColor; }
    void SetMainColor(const QColor& colour) { m_MainColor = colour; }
    QColor GetColorOne() const { return m_ColorOne; }
    void SetColorOne(const QColor& colour) { m_ColorOne = colour; }
    QColor GetColorTwo() const { return m_ColorTwo; }
    void SetColorTwo(const QColor& colour) { m_ColorTwo = colour; }
    int GetGradient() const { return m_iGradient; }
    void SetGradient(int kind) { m_iGradient = kind; }
    int GetRadius() const { return m_iRadius; }
    void SetRadius(int radius) { m_iRadius = radius; }
    // Whether the header holds the application's override cursor.
    bool HoldsCursor() const { return m_bCursor; }
    // Whether x (header coordinates) lies within 5 pixels of a border between columns.
    bool NearColumnBorder(int x) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void releaseCursor();

    QColor m_MainColor;
    QColor m_ColorOne;
    QColor m_ColorTwo;
    int m_iGradient = 0;
    int m_iRadius = 0;
    bool m_bCursor = false;
};
