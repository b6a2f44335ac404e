#pragma once

// The project-tree element of a screen item (kind 5; the subtype is its graphic element type id):
// the item's geometry (position, size, rotation, mirroring, lock), stored with the element and
// shown as the "Location" group of the property sheet, and the graphics item that draws it while a
// screen editor shows the screen. The element classes with settings derive from it.
//
// Ownership: the graphics item belongs to the screen editor's canvas, which attaches it when it
// builds the screen and detaches it (null) when it releases it; the element never deletes it.
// Thread: GUI thread; the item pointer is guarded by a readers-writer lock so that other threads
// may read it.
// Errors: none reported; stored values that do not convert keep the present value.

#include "core/base/zm_core_base_element.h"

#include <shared_mutex>

class IZMScreenBaseGraphicsItemInterface;
class QGraphicsItem;

// What code that holds a screen item element by this interface needs of it.
// Ownership: implemented by the element; never deleted through. Thread: GUI thread.
class IZMScreenBaseGraphicsItemElement
{
public:
    virtual IZMScreenBaseGraphicsItemInterface* GetGraphicsElement() = 0;

protected:
    ~IZMScreenBaseGraphicsItemElement() = default;
};

// The property-sheet request bit that leaves out the angle row (items that cannot turn).
inline constexpr GetPropertiesFlag kNoAngleRow = static_cast<GetPropertiesFlag>(1);

class ZMScreenBaseGraphicsItemElement : public ZMCoreBaseElement,
                                        public IZMScreenBaseGraphicsItemElement
{
public:
    ZMScreenBaseGraphicsItemElement(ZMCoreBaseElement* parent, ZMElementType type, int subtype,
                                    const QString& position);
    ZMScreenBaseGraphicsItemElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                    QString name, int subtype = -1,
                                    const QString& position = QString());

    // The setters only store; they leave the graphics item alone.
    double GetWidth() const { return m_dWidth; }
    double GetHeight() const { return m_dHeight; }
    double GetLeft() const { return m_dLeft; }
    double GetTop() const { return m_dTop; }
    double GetAngle() const { return m_dAngle; }
    void SetWidth(double width) { m_dWidth = width; }
    void SetHeight(double height) { m_dHeight = height; }
    void SetLeft(double left) { m_dLeft = left; }
    void SetTop(double top) { m_dTop = top; }
    void SetAngle(double angle) { m_dAngle = angle; }
    bool GetFlipHorizontally() const { return m_bFlipH; }
    void SetFlipHorizontally(bool on) { m_bFlipH = on; }
    bool GetFlipVertically() const { return m_bFlipV; }
    void SetFlipVertically(bool on) { m_bFlipV = on; }
    bool GetBlocked() const { return m_bBlocked; }
    void SetBlocked(bool on) { m_bBlocked = on; }

    // Attaches (null detaches) the graphics item.
    void SetGraphicsElement(IZMScreenBaseGraphicsItemInterface* item);
    // The attached item's Qt item, or null.
    QGraphicsItem* GetGraphicsItem();
    // Repaints the attached item; nothing without one.
    void RepaintGraphicsElement();

    bool IsScreenItemElement() const override { return true; }
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) override;
    using ZMCoreBaseElement::UpdateProperties;
    bool Load(const boost::property_tree::ptree& node, const std::string& path) override;
    void Save(boost::property_tree::ptree& node, const std::string& path) override;
    boost::property_tree::ptree GetProperties(QFlags<GetPropertiesFlag> flags) override;

    IZMScreenBaseGraphicsItemInterface* GetGraphicsElement() override;

#if defined(ZM_RTM)
    // The item's stage work at run time, called by its screen in child order (the cycle's
    // OnThread... calls reach the item too, but keep the base's empty handlers): 0 init, 1 start,
    // 5 read (take the linked values), 6 write, 11 stop. This class does nothing in them.
    virtual void DoThreadInit(ZMMainThread*, int, int) {}
    virtual void DoThreadStart(ZMMainThread*, int, int) {}
    virtual void DoThreadRead(ZMMainThread*) {}
    virtual void DoThreadWrite(ZMMainThread*) {}
    virtual void DoThreadStop(ZMMainThread*, int, int) {}
#endif

private:
    double m_dWidth = 100;
    double m_dHeight = 100;
    double m_dLeft = 0;
    double m_dTop = 0;
    double m_dAngle = 0;
    bool m_bFlipH = false;
    bool m_bFlipV = false;
    bool m_bBlocked = false;
    std::shared_mutex m_ItemLock;
    IZMScreenBaseGraphicsItemInterface* m_pGraphicsElement = nullptr;
};
