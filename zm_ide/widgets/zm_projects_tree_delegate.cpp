/*
 * Paints link marks beside the names in the project tree and finds the tool tip of the mark under
 * a point. Both paths get their rectangles from layout, which reads the element, icon and text
 * through the model, so a change there moves the drawing and the hit areas together.
 */
#include "zm_ide/widgets/zm_projects_tree_delegate.h"

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core_base_element.h"
#include "zm_ide/widgets/zm_projects_tree_model.h"

#include <QPainter>
#include <QPixmap>
#include <QTreeView>

namespace {

const QPixmap& inMark()
{
    // Loaded on first use, since a QPixmap needs the running GUI application and cannot be made
    // during static initialisation.
    static const QPixmap picture(QStringLiteral(":/Tree/link_in_24.png"));
    return picture;
}

const QPixmap& outMark()
{
    static const QPixmap picture(QStringLiteral(":/Tree/link_out_24.png"));
    return picture;
}

int markTop(const QRect& row, int height)
{
    // For a row from 100 to 123 and a mark 16 high this gives 111 - 7 = 104, leaving 4 pixels
    // above and below.
    return (row.top() + row.bottom()) / 2 - (height - 1) / 2;
}

} // namespace

ZMProjectTreeDelegate::ZMProjectTreeDelegate(ZMProjectTreeModel* model, QObject* parent)
    : QStyledItemDelegate(parent), m_pModel(model)
{
}

ZMProjectTreeDelegate::~ZMProjectTreeDelegate() = default;

ZMProjectTreeDelegate::Marks ZMProjectTreeDelegate::layout(const QRect& row,
                                                           const QFontMetrics& metrics,
                                                           const QModelIndex& index) const
{
    Marks marks;
    // Get gives null for an invalid index or another column; the cast passes that on, and both
    // marks stay null.
    auto* links = dynamic_cast<IZMCoreElementLinksInterface*>(m_pModel->Get(index));
    if (!links || !links->IsLinks())
        return marks;
    const QVariant icon = index.data(Qt::DecorationRole);
    const int iconWidth = icon.canConvert<QPixmap>() ? icon.value<QPixmap>().width() : 0;
    // With the row at 20, a 16 pixel icon and a text 50 wide, the marks start at 106.
    const int start = row.left() + iconWidth +
                      metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 20;
    if (links->IsLinks_IN())
        marks.in = QRect(QPoint(start, markTop(row, inMark().height())), inMark().size());
    if (links->IsLinks_OUT()) {
        const int left = marks.in.isNull() ? start : start + outMark().width() + 5;
        marks.out = QRect(QPoint(left, markTop(row, outMark().height())), outMark().size());
    }
    return marks;
}

void ZMProjectTreeDelegate::initStyleOption(QStyleOptionViewItem* option,
                                            const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->state &= ~QStyle::State_HasFocus;
}

void ZMProjectTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    // The row is painted first, so that its background does not cover the marks.
    QStyledItemDelegate::paint(painter, option, index);
    if (!index.isValid())
        return;
    const Marks marks = layout(option.rect, option.fontMetrics, index);
    if (!marks.in.isNull())
        painter->drawPixmap(marks.in.topLeft(), inMark());
    if (!marks.out.isNull())
        painter->drawPixmap(marks.out.topLeft(), outMark());
}

QString ZMProjectTreeDelegate::getLinkToolTip(QTreeView* view, const QModelIndex& index,
                                              const QPoint& point)
{
    if (!index.isValid())
        return QString();
    auto* links = dynamic_cast<IZMCoreElementLinksInterface*>(m_pModel->Get(index));
    if (!links || !links->IsLinks())
        return QString();
    // The metrics come from the view's own font; they must match those used in painting, or the
    // hit areas shift away from the drawn marks.
    QStyleOption option;
    option.initFrom(view);
    const Marks marks = layout(view->visualRect(index), option.fontMetrics, index);
    if (!marks.in.isNull() && marks.in.contains(point))
        return links->GetToolTip(true, tdIN);
    if (!marks.out.isNull() && marks.out.contains(point))
        return links->GetToolTip(true, tdOUT);
    return QString();
}
