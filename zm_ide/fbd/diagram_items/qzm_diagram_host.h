#pragma once

// The diagram host as the diagram items and the diagram widget see it: the widget that owns the
// element lists of one FBD program and answers for the program's display preferences, its
// variables and its project-tree element. The model reaches the same object through its small
// IZMDiagram side (the modified state); everything drawn reaches it through this one.
//
// Ownership: the host owns the lists; the items and the widget only point at it.
// Thread: GUI thread only. Errors: none reported.

#include "core/settings/qzm_fs_settings.h"
#include "fbd/model/qzm_fs_interfaces.h"

#include <QColor>
#include <QGraphicsItem>
#include <QStringList>
#include <QWidget>

class CZMBookmarksList;
class CZMBreakpointsList;
class CZMCommentsList;
class CZMFBDsList;
class CZMHeadersList;
class CZMLinksList;
class CZMRegister;
class CZMRegistersList;
class ZMScaleSlider;

// 0 editing, 1 ordering the recalculation of blocks, 2 simulation.
enum ZMFBDDiagramMode : int
{
    zmfdmEdit = 0,
    zmfdmRecalcIndexes = 1,
    zmfdmDebug = 2
};

class IZMDiagramHost : public QWidget, public IZMDiagram
{
public:
    explicit IZMDiagramHost(QWidget* parent) : QWidget(parent) {}

    virtual QString GetDiagramGUID() const = 0;
    virtual bool IsOff() = 0;
    virtual CZMHeadersList* GetHeadersList() = 0;
    virtual CZMBookmarksList* GetBookmarksList() = 0;
    virtual CZMBreakpointsList* GetBreakpointsList() = 0;
    virtual CZMCommentsList* GetCommentsList() = 0;
    virtual CZMFBDsList* GetFBDsList() = 0;
    virtual CZMRegistersList* GetRegistersList() = 0;
    virtual CZMLinksList* GetLinksList() = 0;
    // Null for a position outside the list.
    virtual CZMRegister* GetRegister(int index) = 0;
    virtual bool InitLinks(bool) = 0;
    virtual bool RestoreLinks() = 0;
    virtual void UpdateLinks() = 0;
    virtual QColor GetDiagramColor() = 0;
    virtual QColor GetDiagramBorderColor() = 0;
    virtual QColor GetDiagramGridColor() = 0;
    virtual bool ShowDiagramGrid() = 0;
    virtual int GetGridBorderWidth() = 0;
    virtual bool IsInvertMouseWheel() = 0;
    virtual int GetMouseKeysScheme() = 0;
    virtual void SetMouseKeysScheme(int scheme) = 0;
    virtual bool IsRecalcIndexesF() = 0;
    virtual bool IsRecalcIndexesR() = 0;
    virtual QString GetLastProjectFileName() = 0;
    virtual int GetCurrentDataCoding() = 0;
    virtual bool ShowShortArray() = 0;
    virtual int GetFBDFontHeight() = 0;
    virtual QString GetFBDDataFontFamily() = 0;
    virtual int GetHeaderFontHeight() = 0;
    virtual QString GetHeaderDataFontFamily() = 0;
    virtual ZMScaleSlider* GetZMScaleSlider() = 0;
    virtual void SaveDiagramParams() = 0;
    virtual ZMFBDDiagramMode GetDiagramMode() = 0;
    virtual void SetDiagramMode(ZMFBDDiagramMode mode) = 0;
    virtual long GetElementID() = 0;
    // list is the element list the object joined or left.
    virtual void AddElement(IZMDiagramElement* list, IZMDiagramElement* object) = 0;
    virtual void RemoveElement(IZMDiagramElement* list, IZMDiagramElement* object) = 0;
    virtual void MoveElement(IZMDiagramElement* list, long from, long to) = 0;
    virtual void GetDiagramSettings(Zm::CZMDiagramSettings& out) = 0;
    virtual void ReleaseAll(const QString& view) = 0;
    virtual QStringList GetVariablesNames(CZMDirection direction) = 0;
    virtual CZMDataDimension GetVariableDimension(CZMDirection direction, const QString& name) = 0;
    virtual QString GetVariableInitialValue(CZMDirection direction, const QString& name) = 0;
    // Makes the program's project-tree elements of the diagram anew from the live lists.
    virtual void RebuildTreeElements() = 0;

    // The host behind a model object: the diagram a block reports, or an element's Qt parent.
    static IZMDiagramHost* Of(IZMDiagram* diagram)
    {
        return dynamic_cast<IZMDiagramHost*>(diagram);
    }
    static IZMDiagramHost* Of(QObject* object) { return dynamic_cast<IZMDiagramHost*>(object); }
};

struct ZMDiagramValueItemParams;

// What the diagram items ask of the view that shows them; the view turns each request into a
// signal for the diagram widget.
class IZMDiagramGraphicsView
{
public:
    virtual ~IZMDiagramGraphicsView() = default;
    virtual void beginElementMove(QGraphicsItem* item, QPointF offset) = 0;
    virtual void beginFBDLinkMove(QGraphicsItem* item, QPointF pos, CZMDirection direction,
                                  long fbdIndex, long entryIndex) = 0;
    // A drag without Ctrl began on a block's pin: it draws no link, and the user is told how.
    virtual void plainDragFromPin() = 0;
    // A drag without Ctrl began on the body of a block or a register: it moves nothing, and the
    // user is told how.
    virtual void plainDragFromBody() = 0;
    virtual void elementDoubleClick(QGraphicsItem* item, QPointF pos) = 0;
    virtual void entryFBDDoubleClick(QGraphicsItem* item, QPointF pos, CZMDirection direction,
                                     long fbdIndex, long entryIndex) = 0;
    virtual void entryFBDDragClick(QGraphicsItem* item, QPointF pos, CZMDirection direction,
                                   long fbdIndex, long entryIndex, QString name) = 0;
    virtual void entryRegisterDoubleClick(QGraphicsItem* item, QPointF pos, CZMLinkType linkType,
                                          CZMDirection direction, long groupIndex) = 0;
    virtual void entryValueDoubleClick(QGraphicsItem* item, ZMDiagramValueItemParams& params) = 0;
    virtual void wantContextMenu(QGraphicsItem* item, QPoint screenPos, QPointF scenePos) = 0;
    virtual void recalcBoxClick(QGraphicsItem* item, QPointF pos) = 0;
    virtual void unselectAllElements() = 0;
    virtual bool isDisabled() const = 0;
    virtual QString GetDiagramGUID() const = 0;
};
