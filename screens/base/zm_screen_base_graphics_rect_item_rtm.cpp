// The rectangle item base in the runtime: no dots, no editing by the mouse, no undo; repaint
// requests and rotation records from the worker thread, turned into repaints and turns on the
// GUI thread.

#include "screens/base/zm_screen_base_graphics_rect_item.h"

#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_value_links.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "screens/base/zm_repaint_requests_rtm.h"
#include "screens/base/zm_screen_item_cursors.h"
#include "screens/base/zm_screen_item_services.h"
#include "screens/base/zm_unreliable_look.h"

#include <QGraphicsSceneMouseEvent>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// The continuous rotation never ticks faster nor turns by less than this.
constexpr int kMinRotateIntervalMs = 10;
constexpr double kMinRotateStep = 0.1;
// The turn watch timer: how soon a turn is taken back after the project stopped.
constexpr int kRotateWatchMs = 100;

} // namespace

ZMScreenBaseGraphicsRectItem::ZMScreenBaseGraphicsRectItem(ZMCoreBaseElement* parent, int typeId,
                                                           double defaultWidth,
                                                           double defaultHeight,
                                                           QGraphicsItem* parentItem,
                                                           const QString& text)
    : QObject(nullptr), QGraphicsRectItem(parentItem),
      // Registered by the screen once whole: the worker looks ids up meanwhile.
      ZMCoreBaseElement(parent, ZMElementType::Screen_Graphics_Item, typeId, text,
                        Registration::Later),
      m_DefaultSize(defaultWidth, defaultHeight)
{
    setAcceptHoverEvents(true);
    // Never selectable: the operator works the items and does not edit them.
    setFlags(unselectableFlags() | QGraphicsItem::ItemContainsChildrenInShape);
    setCursor(zm_screen_cursors::HandPointing());
    connect(this, &ZMScreenBaseGraphicsRectItem::onUpdate, this,
            &ZMScreenBaseGraphicsRectItem::OnUpdate);
    // Queued: the worker thread asks, the GUI thread repaints and turns, the worker never waits.
    connect(this, &ZMScreenBaseGraphicsRectItem::onUpdateRotation, this,
            &ZMScreenBaseGraphicsRectItem::OnUpdateRotation, Qt::QueuedConnection);
    connect(this, &ZMScreenBaseGraphicsRectItem::onTrustChanged, this,
            &ZMScreenBaseGraphicsRectItem::OnTrustChanged, Qt::QueuedConnection);
}

void ZMScreenBaseGraphicsRectItem::ReleaseAll()
{
    KillRotateTimer();
    KillRotateAngleTimer();
    ZMCoreBaseElement::ReleaseAll();
}

// --- No editing at run time.

void ZMScreenBaseGraphicsRectItem::setPositionGrabbers() {}
void ZMScreenBaseGraphicsRectItem::setDotsVisible(bool) {}
void ZMScreenBaseGraphicsRectItem::hideGrabbers() {}
void ZMScreenBaseGraphicsRectItem::showGrabbers() {}
void ZMScreenBaseGraphicsRectItem::OnShowGrabbers() {}
void ZMScreenBaseGraphicsRectItem::OnHideGrabbers() {}
void ZMScreenBaseGraphicsRectItem::OnShowProperties() {}
void ZMScreenBaseGraphicsRectItem::showProperties() {}
void ZMScreenBaseGraphicsRectItem::beginMultiModified() {}
void ZMScreenBaseGraphicsRectItem::endMultiModified() {}
void ZMScreenBaseGraphicsRectItem::saveUndoRedo() {}

QVariant ZMScreenBaseGraphicsRectItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    return QGraphicsRectItem::itemChange(change, value);
}

void ZMScreenBaseGraphicsRectItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // A left press stays with the item that nothing selects, so that its moves and its release
    // come back to it (a button's, a switch's, a slider's); other buttons go on to the items
    // below, as the graphics framework's handling of a selectable item does.
    if (event->button() != Qt::LeftButton)
        event->ignore();
}

void ZMScreenBaseGraphicsRectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsRectItem::mouseReleaseEvent(event);
}

void ZMScreenBaseGraphicsRectItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsRectItem::mouseMoveEvent(event);
}

void ZMScreenBaseGraphicsRectItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsRectItem::mouseDoubleClickEvent(event);
}

// The geometry back into the holder, without an undo step; nothing calls it during a run.
void ZMScreenBaseGraphicsRectItem::setModified(bool force, bool)
{
    if (!m_holder || !m_pZMCore)
        return;
    const QRectF r = rect();
    if (!(r.width() > 0 && r.height() > 0)) {
        if (r.width() < 0)
            m_bFlipVertically = !m_bFlipVertically;
        if (r.height() < 0)
            m_bFlipHorizontally = !m_bFlipHorizontally;
        QGraphicsRectItem::setRect(r.normalized());
    }
    const QRectF g = getRect();
    if (!force && g.left() == m_holder->GetLeft() && g.top() == m_holder->GetTop() &&
        g.width() == m_holder->GetWidth() && g.height() == m_holder->GetHeight() &&
        m_dAngle == m_holder->GetAngle())
        return;
    m_holder->SetLeft(std::round(g.left()));
    m_holder->SetTop(std::round(g.top()));
    m_holder->SetWidth(std::round(g.width()));
    m_holder->SetHeight(std::round(g.height()));
    m_holder->SetFlipHorizontally(m_bFlipHorizontally);
    m_holder->SetFlipVertically(m_bFlipVertically);
    m_holder->SetAngle(m_dAngle);
    update();
    ZMCoreChangeContainer::SetModified(m_pZMCore);
}

// --- Repaint requests.

void ZMScreenBaseGraphicsRectItem::Update()
{
    if (m_bUpdatePending.exchange(true))
        return;
    emit onUpdate();
}

void ZMScreenBaseGraphicsRectItem::OnUpdate()
{
    update();
    m_bUpdatePending = false;
}

void ZMScreenBaseGraphicsRectItem::SafeUpdate(std::any)
{
    // A request already waiting covers this one: the paint reads the settings when it runs.
    if (!m_bSafeUpdateReady.exchange(false))
        return;
    emit onSafeUpdate();
    zm_repaint_requests::Ask(this);
}

void ZMScreenBaseGraphicsRectItem::ForgetSafeUpdate()
{
    if (!m_bSafeUpdateReady)
        zm_repaint_requests::Forget(this);
}

const QString& ZMScreenBaseGraphicsRectItem::ValueTrustToolTip() const
{
    // The source that was not current when the trust last changed may be current by now, while
    // another keeps the value from being so.
    m_sTrustToolTip = trustToolTipNow();
    return m_sTrustToolTip;
}

QString ZMScreenBaseGraphicsRectItem::trustToolTipNow() const
{
    const ZMValueTrust& trust = m_ShownTrust;
    if (!trust.unreliable)
        return QString();
    const QString source = zm_values::UnreliableSourceText(trust.sourceId);
    return trust.otherAtDevice
               ? zm_unreliable_look::OtherAtDeviceToolTip(trust.since, source, trust.heldAtDevice)
               : zm_unreliable_look::ToolTip(trust.since, source);
}

zm_unreliable_look::Shown ZMScreenBaseGraphicsRectItem::ValueShown() const
{
    if (!m_ShownTrust.unreliable)
        return zm_unreliable_look::Shown::Current;
    return m_ShownTrust.neverDelivered ? zm_unreliable_look::Shown::Nothing
                                       : zm_unreliable_look::Shown::Last;
}

void ZMScreenBaseGraphicsRectItem::ServeSafeUpdate()
{
    // Ready again before the settings are looked at: a write after the look asks anew.
    m_bSafeUpdateReady = true;
    if (ShownStateChanged())
        update();
}

// --- The look of values that are not current.

void ZMScreenBaseGraphicsRectItem::SetValueTrust(const ZMValueTrust& trust)
{
    {
        std::lock_guard<std::mutex> lock(m_TrustMutex);
        if (trust == m_ReportedTrust)
            return;
        m_ReportedTrust = trust;
    }
    // Told on the GUI thread (an item just attached), it is shown before the first paint.
    if (QThread::currentThread() == thread())
        OnTrustChanged();
    else
        emit onTrustChanged();
}

void ZMScreenBaseGraphicsRectItem::OnTrustChanged()
{
    ZMValueTrust trust;
    {
        std::lock_guard<std::mutex> lock(m_TrustMutex);
        trust = m_ReportedTrust;
    }
    if (trust == m_ShownTrust)
        return;
    m_ShownTrust = trust;
    // The effect exists only while unreliable: a good value paints exactly as it always did.
    if (trust.unreliable != (graphicsEffect() != nullptr))
        setGraphicsEffect(trust.unreliable
                              ? new ZMUnreliableLookEffect([this] { return PaintedInvisible(); })
                              : nullptr);
    const QString previous = m_sTrustToolTip;
    m_sTrustToolTip = trustToolTipNow();
    if (toolTip().isEmpty() || toolTip() == previous)
        setToolTip(m_sTrustToolTip);
    update();
    ValueTrustShown();
}

// --- Rotation.

ZMRotationSettings ZMScreenBaseGraphicsRectItem::rotationRecord()
{
    ZMRotationSettings record;
    GetRotationSettings(record);
    return record;
}

void ZMScreenBaseGraphicsRectItem::GetRotationSettings(ZMRotationSettings& settings)
{
    std::lock_guard<std::mutex> lock(m_rotationMutex);
    settings = m_rotationSettings;
}

void ZMScreenBaseGraphicsRectItem::SetRotationSettings(const ZMRotationSettings& settings)
{
    std::lock_guard<std::mutex> lock(m_rotationMutex);
    const bool asksForRotation = (settings.m_iRotationType == 0 && settings.m_bRotationStart) ||
                                 settings.m_iRotationType == 1;
    if (!m_rotationSettings.m_bValid && asksForRotation) {
        // The angle and the transform belong to the GUI thread; queued calls to one receiver run
        // in order, so this is in place before OnUpdateRotation starts anything.
        const Zm::int32_t center = settings.m_iRotationCenter;
        const double initial = settings.m_dInitialAngle;
        QMetaObject::invokeMethod(
            this,
            [this, center, initial] {
                m_dRotationAngle = initial;
                OnRotateItem(center, initial);
            },
            Qt::QueuedConnection);
    }
    m_rotationSettings = settings;
}

void ZMScreenBaseGraphicsRectItem::UpdateRotation(ZMRotationSettings settings)
{
    SetRotationSettings(settings);
    emit onUpdateRotation();
}

void ZMScreenBaseGraphicsRectItem::OnUpdateRotation()
{
    const ZMRotationSettings record = rotationRecord();
    if (record.m_iRotationType == 0) {
        if (record.m_bRotationStart)
            SetRotateTimer();
        else
            KillRotateTimer();
    } else if (record.m_iRotationType == 1) {
        QTimer::singleShot(std::max(0, record.m_iRotationSpeed), this, [this] { turnStep(); });
    }
}

void ZMScreenBaseGraphicsRectItem::turnStep()
{
    const ZMRotationSettings record = rotationRecord();
    if (record.m_iDirectionOfRotation == 0)
        m_dRotationAngle += record.m_iRotationAngle;
    else
        m_dRotationAngle -= record.m_iRotationAngle;
    OnRotateItem(record.m_iRotationCenter, m_dRotationAngle);
    update();
    SetRotateAngleTimer();
}

void ZMScreenBaseGraphicsRectItem::resetTurn()
{
    const ZMRotationSettings record = rotationRecord();
    m_dRotationAngle = 0;
    OnRotateItem(record.m_iRotationCenter, 0);
    KillRotateTimer();
    update();
    std::lock_guard<std::mutex> lock(m_rotationMutex);
    m_rotationSettings.m_bValid = false;
}

void ZMScreenBaseGraphicsRectItem::SetRotateTimer()
{
    if (!ZMScreenItemServices::ProjectRunning() || m_pRotateTimer)
        return;
    const ZMRotationSettings record = rotationRecord();
    m_pRotateTimer = new QTimer(this);
    connect(m_pRotateTimer, &QTimer::timeout, this, &ZMScreenBaseGraphicsRectItem::OnRotationTimer);
    m_pRotateTimer->start(std::max(kMinRotateIntervalMs, record.m_iRotationSpeed));
    OnRotationTimer();
}

void ZMScreenBaseGraphicsRectItem::KillRotateTimer()
{
    if (!m_pRotateTimer)
        return;
    m_pRotateTimer->stop();
    m_pRotateTimer->deleteLater(); // may be stopping from its own tick
    m_pRotateTimer = nullptr;
}

void ZMScreenBaseGraphicsRectItem::OnRotationTimer()
{
    const ZMRotationSettings record = rotationRecord();
    // The tick shows the angle the previous tick computed, then computes the next.
    OnRotateItem(record.m_iRotationCenter, m_dRotationAngle);
    const double step = std::max(kMinRotateStep, record.m_dRotationStep);
    if (record.m_iDirectionOfRotation == 0) {
        m_dRotationAngle += step;
        if (m_dRotationAngle > 360)
            m_dRotationAngle = 0;
    } else {
        m_dRotationAngle -= step;
        if (m_dRotationAngle < -360)
            m_dRotationAngle = 0;
    }
    update();
    if (!ZMScreenItemServices::ProjectRunning())
        resetTurn();
}

void ZMScreenBaseGraphicsRectItem::SetRotateAngleTimer()
{
    if (!ZMScreenItemServices::ProjectRunning() || m_pRotateAngleTimer)
        return;
    m_pRotateAngleTimer = new QTimer(this);
    connect(m_pRotateAngleTimer, &QTimer::timeout, this,
            &ZMScreenBaseGraphicsRectItem::OnRotationAngleTimer);
    m_pRotateAngleTimer->start(kRotateWatchMs);
    OnRotationAngleTimer();
}

void ZMScreenBaseGraphicsRectItem::KillRotateAngleTimer()
{
    if (!m_pRotateAngleTimer)
        return;
    m_pRotateAngleTimer->stop();
    m_pRotateAngleTimer->deleteLater();
    m_pRotateAngleTimer = nullptr;
}

void ZMScreenBaseGraphicsRectItem::OnRotationAngleTimer()
{
    // Keeps ticking until ReleaseAll: while the project is stopped every tick takes the turn back.
    if (!ZMScreenItemServices::ProjectRunning())
        resetTurn();
}

void ZMScreenBaseGraphicsRectItem::OnRotateItem(Zm::int32_t rotateCenter, double angle)
{
    const QRectF r = rect().normalized();
    QPointF center = r.center();
    switch (rotateCenter) {
    case 1:
        center = r.topLeft();
        break;
    case 2:
        center = r.topRight();
        break;
    case 3:
        center = r.bottomRight();
        break;
    case 4:
        center = r.bottomLeft();
        break;
    default:
        break;
    }
    // Applied to a point: first the turn about the centre, then the item's own angle about the
    // rectangle's top-left corner.
    QTransform transform;
    transform.translate(r.left(), r.top());
    transform.rotate(m_dAngle);
    transform.translate(-r.left(), -r.top());
    transform.translate(center.x(), center.y());
    transform.rotate(angle);
    transform.translate(-center.x(), -center.y());
    setTransform(transform);
}
