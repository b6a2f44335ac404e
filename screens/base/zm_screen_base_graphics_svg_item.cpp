#include "screens/base/zm_screen_base_graphics_svg_item.h"

#include "core/base/izm_element_properties_widget.h"
#include "core/base/zm_core.h"
#include "core/base/zm_core_ide_services.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "screens/base/izm_screen_editor_interfaces.h"
#include "screens/base/zm_screen_item_cursors.h"
#include "screens/base/zm_screen_select_dot.h"
#include "zm_common/zm_assert.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QSvgRenderer>
#include <QTimer>

#include <boost/property_tree/ptree.hpp>

namespace {

enum Dot
{
    DotTop,
    DotBottom,
    DotLeft,
    DotRight,
    DotTopLeft,
    DotTopRight,
    DotBottomLeft,
    DotBottomRight
};

constexpr double kMinimumSize = 1;

} // namespace

ZMScreenBaseGraphicsSvgItem::ZMScreenBaseGraphicsSvgItem(ZMCoreBaseElement* parent, int typeId,
                                                         QGraphicsItem* parentItem)
    : QGraphicsSvgItem(parentItem),
      ZMCoreBaseElement(parent, ZMElementType::Screen_Graphics_Item, typeId, QString())
{
    setAcceptHoverEvents(true);
    setFlags(ItemIsSelectable | ItemSendsGeometryChanges | ItemContainsChildrenInShape);
    for (ZMScreenSelectDot*& dot : m_grabbers) {
        dot = new ZMScreenSelectDot(this, nullptr);
        dot->setFlags(dot->flags() | ItemIgnoresParentOpacity);
    }
    setPositionGrabbers();
    setCursor(zm_screen_cursors::HandPointing());
    OnHideGrabbers();
}

ZMScreenBaseGraphicsSvgItem::~ZMScreenBaseGraphicsSvgItem()
{
    for (ZMScreenSelectDot*& dot : m_grabbers) {
        delete dot;
        dot = nullptr;
    }
}

void ZMScreenBaseGraphicsSvgItem::LoadSVG(const QString& fileName, int width, int height)
{
    m_dWidth = width;
    m_dHeight = height;
    m_pRenderer = QSharedPointer<QSvgRenderer>::create();
    m_pRenderer->load(fileName);
    setSharedRenderer(m_pRenderer.data());
}

void ZMScreenBaseGraphicsSvgItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*,
                                        QWidget*)
{
    // Stretched to the item's size; the picture's own aspect ratio is not kept.
    if (renderer() && renderer()->isValid())
        renderer()->render(painter, boundingRect());
}

// --- Geometry

void ZMScreenBaseGraphicsSvgItem::setLeft(double value)
{
    prepareGeometryChange();
    setPos(value, pos().y());
    update();
    setPositionGrabbers();
}

void ZMScreenBaseGraphicsSvgItem::setTop(double value)
{
    prepareGeometryChange();
    setPos(pos().x(), value);
    update();
    setPositionGrabbers();
}

void ZMScreenBaseGraphicsSvgItem::setWidth(double value)
{
    prepareGeometryChange();
    m_dWidth = value;
    update();
    setPositionGrabbers();
}

void ZMScreenBaseGraphicsSvgItem::setHeight(double value)
{
    prepareGeometryChange();
    m_dHeight = value;
    update();
    setPositionGrabbers();
}

void ZMScreenBaseGraphicsSvgItem::setAngle(double angle)
{
    if (angle == m_dAngle)
        return;
    m_dAngle = angle;
    setTransform(QTransform().rotate(angle));
}

void ZMScreenBaseGraphicsSvgItem::setRect(double x, double y, double width, double height)
{
    setRect(QRectF(x, y, width, height));
}

void ZMScreenBaseGraphicsSvgItem::setRect(const QRectF& rect)
{
    m_dWidth = rect.width();
    m_dHeight = rect.height();
    setPos(rect.topLeft());
}

// --- Dots and selection

void ZMScreenBaseGraphicsSvgItem::setPositionGrabbers()
{
    using zm_screen_cursors::Arrow;
    using zm_screen_cursors::TurnedArrow;
    const QRectF b = boundingRect();
    const double cx = b.x() + b.width() / 2, cy = b.y() + b.height() / 2;
    m_grabbers[DotTop]->setPos(cx, b.y());
    m_grabbers[DotBottom]->setPos(cx, b.bottom());
    m_grabbers[DotLeft]->setPos(b.x(), cy);
    m_grabbers[DotRight]->setPos(b.right(), cy);
    m_grabbers[DotTopLeft]->setPos(b.topLeft());
    m_grabbers[DotTopRight]->setPos(b.topRight());
    m_grabbers[DotBottomLeft]->setPos(b.bottomLeft());
    m_grabbers[DotBottomRight]->setPos(b.bottomRight());
    m_grabbers[DotTop]->setCursor(TurnedArrow(Arrow::Vertical, m_dAngle));
    m_grabbers[DotBottom]->setCursor(TurnedArrow(Arrow::Vertical, m_dAngle));
    m_grabbers[DotLeft]->setCursor(TurnedArrow(Arrow::Horizontal, m_dAngle));
    m_grabbers[DotRight]->setCursor(TurnedArrow(Arrow::Horizontal, m_dAngle));
    m_grabbers[DotTopLeft]->setCursor(TurnedArrow(Arrow::Diagonal, m_dAngle));
    m_grabbers[DotBottomRight]->setCursor(TurnedArrow(Arrow::Diagonal, m_dAngle));
    m_grabbers[DotTopRight]->setCursor(TurnedArrow(Arrow::Diagonal, 90 + m_dAngle));
    m_grabbers[DotBottomLeft]->setCursor(TurnedArrow(Arrow::Diagonal, 90 + m_dAngle));
}

bool ZMScreenBaseGraphicsSvgItem::grabbersShown() const
{
    return m_grabbers[DotTop] && m_grabbers[DotTop]->isVisible();
}

void ZMScreenBaseGraphicsSvgItem::hideGrabbers()
{
    setCursor(zm_screen_cursors::HandPointing());
    for (ZMScreenSelectDot* dot : m_grabbers)
        dot->setVisible(false);
}

void ZMScreenBaseGraphicsSvgItem::showGrabbers()
{
    setCursor(zm_screen_cursors::HandPointing());
    for (ZMScreenSelectDot* dot : m_grabbers)
        dot->setVisible(true);
}

void ZMScreenBaseGraphicsSvgItem::Update()
{
    update();
    setPositionGrabbers();
}

void ZMScreenBaseGraphicsSvgItem::Release()
{
    m_holder = nullptr;
    deleteLater();
}

QVariant ZMScreenBaseGraphicsSvgItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemSelectedChange) {
        ZM_ASSERT(m_pParentScene);
        const bool selected = value.toBool();
        m_pParentScene->ItemSelectionChanged(this, selected);
        if (selected) {
            setPositionGrabbers();
            QTimer::singleShot(0, this, &ZMScreenBaseGraphicsSvgItem::OnShowGrabbers);
        } else {
            m_iResizeDirection = 0;
            QTimer::singleShot(0, this, &ZMScreenBaseGraphicsSvgItem::OnHideGrabbers);
            setCursor(zm_screen_cursors::HandPointing());
        }
    }
    return QGraphicsSvgItem::itemChange(change, value);
}

void ZMScreenBaseGraphicsSvgItem::OnShowGrabbers()
{
    ZM_ASSERT(m_pParentScene);
    if (scene() && scene()->selectedItems().size() == 1)
        for (ZMScreenSelectDot* dot : m_grabbers)
            dot->setVisible(true);
    m_pParentScene->UpdateMultiSelect();
    showProperties();
}

void ZMScreenBaseGraphicsSvgItem::OnHideGrabbers()
{
    hideGrabbers();
    if (m_pParentScene)
        m_pParentScene->UpdateMultiSelect();
}

void ZMScreenBaseGraphicsSvgItem::showProperties()
{
    if (scene() && scene()->selectedItems().size() == 1 && m_holder) {
        m_holder->ShowProperties(QFlags<GetPropertiesFlag>());
        return;
    }
    if (IZMElementPropertiesWidget* sheet = ZMCoreIDEServices::PropertiesWidget())
        sheet->Reset();
}

boost::property_tree::ptree
ZMScreenBaseGraphicsSvgItem::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    ZM_ASSERT(m_holder);
    return m_holder->GetProperties(flags);
}

void ZMScreenBaseGraphicsSvgItem::UpdateProperties(boost::property_tree::ptree& tree,
                                                   QVariant value)
{
    ZM_ASSERT(m_holder);
    m_holder->UpdateProperties(tree, value);
}

void ZMScreenBaseGraphicsSvgItem::setPreviousPosition(QPointF p)
{
    if (p == m_previousPosition)
        return;
    m_previousPosition = p;
    emit onPreviousPositionChanged();
}

// --- Mouse

void ZMScreenBaseGraphicsSvgItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (!grabbersShown()) {
        setPreviousPosition(event->scenePos());
    } else if (event->button() == Qt::LeftButton) {
        m_pressScenePos = event->scenePos();
        m_pressItemPos = scenePos();
        m_pressRotation = QTransform().rotate(-m_dAngle);
        static constexpr std::pair<Dot, int> order[] = {
            {DotTopLeft, 5}, {DotTopRight, 9}, {DotBottomRight, 10}, {DotBottomLeft, 6},
            {DotLeft, 4},    {DotTop, 1},      {DotRight, 8},        {DotBottom, 2}};
        m_iResizeDirection = 0;
        for (const auto& [dot, direction] : order) {
            if (m_grabbers[dot]->isMouseInDot()) {
                m_iResizeDirection = direction;
                break;
            }
        }
        setPreviousPosition(event->scenePos());
        if (m_holder)
            m_holder->ShowProperties(QFlags<GetPropertiesFlag>());
    }
    QGraphicsSvgItem::mousePressEvent(event);
}

void ZMScreenBaseGraphicsSvgItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (grabbersShown()) {
        const QPointF m = event->scenePos();
        QPointF previous = m_previousPosition;
        switch (m_iResizeDirection) {
        case 1:
            resizeTop(m, previous);
            break;
        case 2:
            resizeBottom(m, previous);
            break;
        case 4:
            resizeLeft(m, previous);
            break;
        case 8:
            resizeRight(m, previous);
            break;
        case 5:
            resizeTopLeft(m, previous);
            break;
        case 9:
            resizeTopRight(m, previous);
            break;
        case 6:
            resizeBottomLeft(m, previous);
            break;
        case 10:
            resizeBottomRight(m, previous);
            break;
        default: {
            setCursor(zm_screen_cursors::HandGrabbing());
            const double dx = m.x() - m_previousPosition.x();
            const double dy = m.y() - m_previousPosition.y();
            setPos(pos() + QPointF(dx, dy));
            previous = m;
            setPreviousPosition(m);
            emit onMove(this, dx, dy);
        }
        }
        setPreviousPosition(previous);
        setModified(false, false);
    }
    // The default handling would move a movable item; this one is not movable, so the step
    // above is the only change.
    QGraphicsSvgItem::mouseMoveEvent(event);
}

void ZMScreenBaseGraphicsSvgItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (grabbersShown() && event->button() == Qt::LeftButton) {
        setCursor(zm_screen_cursors::HandPointing());
        setModified(false, false);
        if (m_holder)
            m_holder->ShowProperties(QFlags<GetPropertiesFlag>());
    }
    QGraphicsSvgItem::mouseReleaseEvent(event);
}

// --- Resizing. A rotated item's edges move along its own axes: the pointer step is projected on
// them, so the size follows the pointer whatever the angle (dividing by the angle's cosine or
// sine instead grows without bound near a quarter turn).

QPointF ZMScreenBaseGraphicsSvgItem::axisStep(const QPointF& m, const QPointF& previous) const
{
    return QTransform().rotate(-m_dAngle).map(m - previous);
}

bool ZMScreenBaseGraphicsSvgItem::accepts(int horizontal, int vertical, const QPointF& m,
                                          const QPointF& previous) const
{
    const QPointF d = axisStep(m, previous);
    return m_dWidth + horizontal * d.x() >= kMinimumSize &&
           m_dHeight + vertical * d.y() >= kMinimumSize;
}

void ZMScreenBaseGraphicsSvgItem::resizeStep(int horizontal, int vertical, const QPointF& m,
                                             QPointF& previous)
{
    const QPointF d = axisStep(m, previous);
    prepareGeometryChange();
    previous = m;
    if (horizontal < 0 || vertical < 0) {
        // The moved origin follows the press-to-pointer distance along the item's own axes.
        const QPointF a = m_pressRotation.map(m_pressScenePos);
        const QPointF b = m_pressRotation.map(m_pressItemPos);
        const QPointF n = m_pressRotation.map(m);
        const QPointF origin(horizontal < 0 ? b.x() + (n.x() - a.x()) : b.x(),
                             vertical < 0 ? b.y() + (n.y() - a.y()) : b.y());
        setTransform(QTransform().rotate(m_dAngle));
        const QPointF scene = QTransform().rotate(m_dAngle).map(origin);
        setPos(parentItem() ? parentItem()->mapFromScene(scene) : scene);
    }
    m_dWidth += horizontal * d.x();
    m_dHeight += vertical * d.y();
    setPositionGrabbers();
    update();
}

#define ZM_SVG_RESIZE(NAME, H, V)                                                                  \
    bool ZMScreenBaseGraphicsSvgItem::enableResize##NAME(const QPointF& m, QPointF& previous)      \
    {                                                                                              \
        return accepts(H, V, m, previous);                                                         \
    }                                                                                              \
    void ZMScreenBaseGraphicsSvgItem::resize##NAME(const QPointF& m, QPointF& previous)            \
    {                                                                                              \
        if (enableResize##NAME(m, previous))                                                       \
            resizeStep(H, V, m, previous);                                                         \
    }

ZM_SVG_RESIZE(Left, -1, 0)
ZM_SVG_RESIZE(Top, 0, -1)
ZM_SVG_RESIZE(Right, 1, 0)
ZM_SVG_RESIZE(Bottom, 0, 1)
ZM_SVG_RESIZE(TopLeft, -1, -1)
ZM_SVG_RESIZE(TopRight, 1, -1)
ZM_SVG_RESIZE(BottomRight, 1, 1)
ZM_SVG_RESIZE(BottomLeft, -1, 1)

#undef ZM_SVG_RESIZE

// --- Write-back: at every step, unrounded, without flips and without undo.

void ZMScreenBaseGraphicsSvgItem::setModified(bool, bool)
{
    if (!m_holder || !m_pZMCore)
        return;
    if (m_holder->GetLeft() == pos().x() && m_holder->GetTop() == pos().y() &&
        m_holder->GetWidth() == m_dWidth && m_holder->GetHeight() == m_dHeight &&
        m_holder->GetAngle() == m_dAngle)
        return;
    m_holder->SetLeft(pos().x());
    m_holder->SetTop(pos().y());
    m_holder->SetWidth(m_dWidth);
    m_holder->SetHeight(m_dHeight);
    m_holder->SetAngle(m_dAngle);
    update();
    m_pZMCore->SetModified(true);
}
