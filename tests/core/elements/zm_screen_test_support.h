/*
 * Stands in for the screen editor, the undo stack and the graphics item, so that tests can drive
 * the screen and item elements without a GUI. Calls made by an element land in public lists and
 * counters which the test reads afterwards; the remaining overrides do nothing or answer with a
 * fixed or stored value. ScreenEditors puts its creator into ZMCoreIDEServices, so it has to exist
 * before a screen is asked for its editor. The free functions at the end flatten property trees
 * into name=value lists and turn XML text into a node, which keeps expectations short.
 */
#pragma once

// Shared by the screen tests: a screen editor and an undo stack as the screen element meets them,
// a graphics item that records what the item element asks of it, and a screen item on a layer.

#include "core/base/izm_element_editor.h"
#include "core/elements/izm_screen_base_graphics_item_interface.h"
#include "core/elements/izm_screen_editor.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "tests/core/zm_core_test_support.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QRectF>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace zm_test {

// One object implements both interfaces: the general editor calls come from IZMElementEditor, the
// Do... commands from IZMScreenEditor. Elements are recorded as plain pointers, so the lists own
// nothing and hold identities to compare.
class FakeScreenEditor : public QObject, public IZMElementEditor, public IZMScreenEditor
{
public:
    // Never dereferenced by the element: an identity to compare.
    QWidget* EditorWidget() override { return reinterpret_cast<QWidget*>(this); }
    // Unlike the widget above this is a real QObject, so signals, parenting and qobject_cast work
    // on it.
    QObject* EditorObject() override { return this; }
    void UpdateProperties() override { ++m_iUpdates; }
    void Repaint() override { ++m_iRepaints; }
    // The handler is kept but not called from here; a test plays the closing of the editor by
    // calling m_Closing itself, after checking that it was set.
    void SetClosingHandler(std::function<void()> handler) override { m_Closing = handler; }

    void DoBeginGEItemCreate(ZMScreenGraphicsElementSettings*) override {}
    void DoBeginResourceItemCreate(ZMCoreBaseElement*) override {}
    void DoSelectGraphicsItem(ZMCoreBaseElement* element) override { m_lSelected << element; }
    void DoBlockElement(ZMCoreBaseElement* element, bool block) override
    {
        // Blocking and unblocking share one list, so their relative order can be checked: a block
        // followed by an unblock of the same element gives {element, true}, {element, false}.
        m_lBlocked << qMakePair(element, block);
    }

    int m_iUpdates = 0;
    int m_iRepaints = 0;
    QList<ZMCoreBaseElement*> m_lSelected;
    QList<QPair<ZMCoreBaseElement*, bool>> m_lBlocked;
    std::function<void()> m_Closing;
};

// Registers a creator for the screen editor key and keeps the editors it made.
class ScreenEditors
{
public:
    // Registration happens in the constructor, so declaring the object is all a test has to do
    // before it opens a screen.
    ScreenEditors()
    {
        ZMCoreIDEServices::instance()->RegisterEditor(
            QString::fromLatin1(kScreenEditorKey), [this](ZMCoreBaseElement*, QWidget*) {
                // Each call of the creator adds a new editor. The unique_ptr keeps its address
                // unchanged when the vector grows, so pointers handed out earlier stay valid for
                // as long as this object lives.
                m_lMade.push_back(std::make_unique<FakeScreenEditor>());
                return m_lMade.back().get();
            });
    }
    FakeScreenEditor* open(ZMCoreScreenElement& screen)
    {
        // The returned editor is ignored, because the test wants the fake with its recorders and
        // takes it from m_lMade.
        screen.GetEditor(nullptr, nullptr);
        // This is the editor made last, not necessarily one made by this call: if the screen
        // answers without running the creator, an earlier editor comes back, or null when none was
        // ever made.
        return m_lMade.empty() ? nullptr : m_lMade.back().get();
    }

private:
    std::vector<std::unique_ptr<FakeScreenEditor>> m_lMade;
};

// Keeps the arguments of the undo requests and performs no undo. The screen pointer is not stored,
// so a test with two screens needs a stack for each to tell their requests apart. Item property
// and item link requests are accepted and dropped.
struct RecordingUndoStack : IZMScreenUndoRedo
{
    void addScreenPropertiesUndo(ZMCoreScreenElement*, const ptree& before,
                                 const ptree& after) override
    {
        // Both trees are copied, so the recorded pair still shows the states at the time of the
        // call when the element changes its own trees later.
        m_lProperties.push_back({before, after});
    }
    void addScreenLinkConfigUndo(ZMCoreScreenElement*, const QString& guid, const QString& oldText,
                                 const QString& newText) override
    {
        m_lLinkConfigs << QStringList{guid, oldText, newText};
    }
    void addScreenLayerUndo(ZMCoreScreenElement*, unsigned n, bool on) override
    {
        m_lLayers << qMakePair(n, on);
    }
    void addItemPropertiesUndo(ZMCoreScreenElement*, int, const ptree&, const ptree&,
                               ZMUndoScreenItemKind) override
    {
    }
    void addItemLinkConfigUndo(ZMCoreScreenElement*, int, const QString&, const QString&,
                               const QString&) override
    {
    }
    void addItemPositionUndo(ZMCoreScreenElement*, const ZMItemPositionList_t& before,
                             const ZMItemPositionList_t& after) override
    {
        m_lPositions.append({before, after});
    }
    // Counts the call and leaves the recorded lists as they are, so requests made before a clear
    // can still be examined.
    void clear() override { ++m_iClears; }
    std::vector<std::pair<ptree, ptree>> m_lProperties;
    QList<QPair<ZMItemPositionList_t, ZMItemPositionList_t>> m_lPositions;
    QList<QStringList> m_lLinkConfigs;
    QList<QPair<unsigned, bool>> m_lLayers;
    int m_iClears = 0;
};

// Logs the calls that change or refresh the item, by name and in order, in m_lCalls, while the
// getters log nothing and can be used freely in expectations. Geometry is kept in m_Rect and
// m_dAngle, and the getters answer from there.
class FakeGraphicsItem : public IZMScreenBaseGraphicsItemInterface
{
public:
    // The class does not derive from QGraphicsItem, so the result is good for comparing addresses
    // and must not be dereferenced.
    QGraphicsItem* GetGraphicsItem() override { return reinterpret_cast<QGraphicsItem*>(this); }
    void setRect(const QRectF& rect) override
    {
        m_lCalls << QStringLiteral("rect");
        m_Rect = rect;
    }
    void setAngle(double angle) override
    {
        m_lCalls << QStringLiteral("angle");
        m_dAngle = angle;
    }
    void Update() override { m_lCalls << QStringLiteral("update"); }
#if defined(ZM_RTM)
    void SafeUpdate(std::any) override
    {
        m_lCalls << QStringLiteral("safe update");
    }
    void GetRotationSettings(ZMRotationSettings& settings) override
    {
        // Answers through the reference with whatever the test put into m_Rotation or the last
        // UpdateRotation stored.
        settings = m_Rotation;
    }
    void UpdateRotation(ZMRotationSettings settings) override
    {
        m_lCalls << QStringLiteral("rotation");
        m_Rotation = settings;
    }
    ZMRotationSettings m_Rotation;
#endif

    // The rest of the item interface is not used by the project model.
    ZMCoreBaseElement* GetCoreBaseElement() override
    {
        return nullptr;
    }
    void setParentScene(IZMScreenEditorGraphicsScene*) override {}
    void setParentView(ZMScreenEditorGraphicsView*) override {}
    void setParentScreenInterface(IZMScreenEditorScreenWidgetInterface*) override {}
    IZMScreenEditorScreenWidgetInterface* getParentScreenInterface() override
    {
        return nullptr;
    }
    void setHolder(ZMScreenBaseGraphicsItemElement*) override {}
    ZMScreenBaseGraphicsItemElement* getHolder() override
    {
        return nullptr;
    }
    void setZMCore(ZMCore*) override {}
    QSizeF getDefaultSize() override
    {
        // A default QSizeF is invalid, with width and height of -1, and not a size of zero.
        return {};
    }
    double getLeft() override
    {
        return m_Rect.left();
    }
    double getTop() override
    {
        return m_Rect.top();
    }
    double getWidth() override
    {
        return m_Rect.width();
    }
    double getHeight() override
    {
        return m_Rect.height();
    }
    double getAngle() override
    {
        return m_dAngle;
    }
    // The single-edge setters are ignored, so m_Rect changes only through setRect or by direct
    // assignment.
    void setLeft(double) override {}
    void setTop(double) override {}
    void setWidth(double) override {}
    void setHeight(double) override {}
    void setAngle(QPointF, double angle) override
    {
        // The point is dropped, and forwarding logs one "angle" entry just like the plain
        // overload.
        setAngle(angle);
    }
    void setFlipHorizontally(bool) override {}
    bool getFlipHorizontally() override
    {
        return false;
    }
    void setFlipVertically(bool) override {}
    bool getFlipVertically() override
    {
        return false;
    }
    void setRect(double x, double y, double w, double h) override
    {
        // Forwards to the QRectF overload, so both forms log the same. For example setRect(1, 2,
        // 30, 40) adds one "rect" entry, after which getLeft() gives 1 and getHeight() gives 40.
        setRect(QRectF(x, y, w, h));
    }
    QRectF getRect() override
    {
        return m_Rect;
    }
    void setOriginRect(double, double, double, double) override {}
    void setOriginRect(const QRectF&) override {}
    QRectF getOriginRect() override
    {
        // The origin rectangle is the current one, and setOriginRect does not change it.
        return m_Rect;
    }
    void hideGrabbers() override {}
    void showGrabbers() override {}
    void Release() override {}
    void ReleaseAll() override {}
    void beginMultiModified() override {}
    void disableSaveUndo(bool) override {}
    void endMultiModified() override {}
    void setModified(bool, bool) override {}
    void showProperties() override {}
    int GetLayerIndex() override
    {
        return 0;
    }
    void ResetLayerIndex() override {}
    ZMEventsContainer* GetEventsContainer() override
    {
        return nullptr;
    }
    bool getLinksMenu(QMenu*) override
    {
        return false;
    }
    bool updateLinks(AttributeMenuData&) override
    {
        return false;
    }
    bool enableResizeLeft(const QPointF&, QPointF&) override
    {
        // Each resize is allowed, but the second point is left untouched, so a caller gets back
        // the value it passed in.
        return true;
    }
    void resizeLeft(const QPointF&, QPointF&) override {}
    bool enableResizeTop(const QPointF&, QPointF&) override
    {
        return true;
    }
    void resizeTop(const QPointF&, QPointF&) override {}
    bool enableResizeRight(const QPointF&, QPointF&) override
    {
        return true;
    }
    void resizeRight(const QPointF&, QPointF&) override {}
    bool enableResizeBottom(const QPointF&, QPointF&) override
    {
        return true;
    }
    void resizeBottom(const QPointF&, QPointF&) override {}
    bool enableResizeTopLeft(const QPointF&, QPointF&) override
    {
        return true;
    }
    void resizeTopLeft(const QPointF&, QPointF&) override {}
    bool enableResizeTopRight(const QPointF&, QPointF&) override
    {
        return true;
    }
    void resizeTopRight(const QPointF&, QPointF&) override {}
    bool enableResizeBottomRight(const QPointF&, QPointF&) override
    {
        return true;
    }
    void resizeBottomRight(const QPointF&, QPointF&) override {}
    bool enableResizeBottomLeft(const QPointF&, QPointF&) override
    {
        return true;
    }
    void resizeBottomLeft(const QPointF&, QPointF&) override {}

    QStringList m_lCalls;
    QRectF m_Rect;
    double m_dAngle = 0;
};

// A screen item lying on a given layer.
class LayeredItem : public ZMScreenBaseGraphicsItemElement
{
public:
    LayeredItem(ZMCoreBaseElement* parent, long id, const QString& name, int layer = 0)
        : ZMScreenBaseGraphicsItemElement(parent, ZMElementType::Screen_Graphics_Item, id, name),
          m_iLayer(layer)
    {
    }
    // Reads the public m_iLayer on each call, so a test can move the item to another layer after
    // construction.
    int GetLayerIndex() override { return m_iLayer; }
    bool UpdateLink(QVariant verb, QVariant) override
    {
        // Only the verb is kept, as text; the second argument is ignored and the update is
        // reported as done.
        m_lVerbs << verb.toString();
        return true;
    }

    int m_iLayer;
    QStringList m_lVerbs;
};

// The property rows of one group of a description, as "name=value".
inline QStringList groupRows(const ptree& tree, const std::string& title)
{
    QStringList rows;
    for (const auto& group : tree) {
        // A group without a title attribute reads as an empty title. Groups sharing the title all
        // contribute, in document order.
        if (group.first != "group" || group.second.get("<xmlattr>.title", "") != title)
            continue;
        for (const auto& row : group.second) {
            // Looks at direct children only and skips the others, including the group's own
            // <xmlattr> node. A property named Width with value 10 gives "Width=10", and one
            // without a value gives "Width=".
            if (row.first == "property")
                rows << QString::fromStdString(row.second.get("<xmlattr>.name", "") + "=" +
                                               row.second.get("<xmlattr>.value", ""));
        }
    }
    return rows;
}

// The stored "property" children of a node, as "name=value".
inline QStringList storedProperties(const ptree& node)
{
    // Same row format as groupRows, but for properties lying directly under the node with no group
    // between.
    QStringList rows;
    for (const auto& child : node) {
        if (child.first == "property")
            rows << QString::fromStdString(child.second.get("<xmlattr>.name", "") + "=" +
                                           child.second.get("<xmlattr>.value", ""));
    }
    return rows;
}

// A stored node from XML text.
inline ptree nodeFromXml(const std::string& xml)
{
    std::istringstream in(xml);
    ptree tree;
    boost::property_tree::read_xml(in, tree);
    // The root tag has to be "element", otherwise get_child throws, as read_xml does on malformed
    // text. The child is returned by value, so it outlives the local tree, and its attributes are
    // reached directly through "<xmlattr>.".
    return tree.get_child("element");
}

} // namespace zm_test
