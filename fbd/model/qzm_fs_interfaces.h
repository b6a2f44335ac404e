#pragma once

// The small interfaces every live FBD diagram element and every element list implements, and the
// diagram's own modified state that the lists forward to. Header-only and GUI-free: the graphics
// item is only named, so the runtime's build of the model needs no widgets.

#include <QString>

#include <cstring>
#include <tuple>

class QObject;
class QGraphicsItem;

namespace zm_fs {
// Whether a cast by name (QObject::qt_metacast) asks for the given name.
inline bool IsName(const char* asked, const char* name)
{
    return asked && std::strcmp(asked, name) == 0;
}
} // namespace zm_fs

// A live element or a list: its owner, the list it belongs to and the modified state, which every
// element and list forwards to whatever answers for the whole diagram.
class IZMDiagramElement
{
public:
    virtual ~IZMDiagramElement() = default;
    virtual QObject* GetQParent() const = 0;
    virtual IZMDiagramElement* GetParentElementList() const = 0;
    virtual void Release() = 0;
    // With reset the state is cleared after it is read.
    virtual bool IsModified(bool reset) = 0;
    virtual void SetModified() = 0;
    // Clears the state and answers what it was.
    virtual bool ResetModified() = 0;
};

class IZMDiagramElementListInfo
{
public:
    virtual ~IZMDiagramElementListInfo() = default;
    virtual long GetCount() = 0;
};

// Per diagram view: (number of selected elements, first element selected, last element selected).
using ZMSelectedInfo = std::tuple<long, bool, bool>;

class IZMBaseListUpdateSelectedInfo
{
public:
    virtual void _UpdateSelectedInfo(const QString& view, bool) = 0;
    virtual void _RemoveSelectedInfo(const QString& view) = 0;
    virtual ZMSelectedInfo GetSelectedInfo(const QString& view) = 0;

protected:
    ~IZMBaseListUpdateSelectedInfo() = default;
};

class IZMSelectInterface
{
public:
    virtual ~IZMSelectInterface() = default;
    virtual bool IsSelected(const QString& view) = 0;
    virtual bool Select(const QString& view, bool select) = 0;
};

class IZMGraphicsElement
{
public:
    virtual ~IZMGraphicsElement() = default;
    // The element's item in that diagram view, or null.
    virtual QGraphicsItem* GetGraphicsItem(const QString& view) = 0;
};

// The diagram that owns the element lists; it keeps the diagram's modified state.
class IZMDiagram
{
public:
    virtual bool IsModified(bool reset) = 0;
    virtual void SetModified() = 0;
    virtual bool ResetModified() = 0;

protected:
    ~IZMDiagram() = default;
};
