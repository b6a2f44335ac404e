#pragma once

// The interface of each kind of live diagram object (caption row, bookmark, breakpoint, comment,
// register): what the project tree's element of the object and the diagram's own code use of
// it. Each begins with the selection pair of IZMSelectInterface, declared again here so that a
// kind's class can also derive from the element template without two IZMSelectInterface bases;
// the class's own IsSelected and Select answer both. The slot order is fixed.

#include "core/settings/qzm_fs_settings.h"

#include <QString>

#include <string>

class QObject;

class IZMHeader
{
public:
    virtual ~IZMHeader() = default;
    virtual bool IsSelected(const QString& view) = 0;
    virtual bool Select(const QString& view, bool select) = 0;
    virtual void GetHeaderSettings(Zm::CZMHeaderSettings& out) const = 0;
    virtual void SetHeaderSettings(const Zm::CZMHeaderSettings& in) = 0;
    virtual QString GetHeaderText() const = 0;
    virtual void SetHeaderText(const QString& text) = 0;
    virtual long GetIndex() const = 0;
    virtual QObject* GetDiagram() const = 0;
};

class IZMBookmark
{
public:
    virtual ~IZMBookmark() = default;
    virtual bool IsSelected(const QString& view) = 0;
    virtual bool Select(const QString& view, bool select) = 0;
    virtual void GetBookmarkSettings(Zm::CZMBookmarkSettings& out) const = 0;
    virtual void SetBookmarkSettings(const Zm::CZMBookmarkSettings& in) = 0;
    virtual QObject* GetDiagram() const = 0;
};

class IZMBreakpoint
{
public:
    virtual ~IZMBreakpoint() = default;
    virtual bool IsSelected(const QString& view) = 0;
    virtual bool Select(const QString& view, bool select) = 0;
    virtual void GetBreakpointSettings(Zm::CZMBreakpointSettings& out) const = 0;
    virtual void SetBreakpointSettings(const Zm::CZMBreakpointSettings& in) = 0;
    virtual bool IsDisabled() const = 0;
    virtual bool Disable(bool disable) = 0;
    virtual QObject* GetBreakpointTarget() const = 0;
    virtual long GetIndex() const = 0;
    virtual QObject* GetDiagram() const = 0;
};

class IZMComment
{
public:
    virtual ~IZMComment() = default;
    virtual bool IsSelected(const QString& view) = 0;
    virtual bool Select(const QString& view, bool select) = 0;
    virtual void GetCommentSettings(Zm::CZMCommentSettings& out) const = 0;
    virtual void SetCommentSettings(const Zm::CZMCommentSettings& in) = 0;
    virtual std::string GetCommentText() const = 0;
    virtual void SetCommentText(const std::string& text) = 0;
    virtual long GetIndex() const = 0;
    virtual QObject* GetDiagram() const = 0;
};

class IZMRegister
{
public:
    virtual ~IZMRegister() = default;
    virtual bool IsSelected(const QString& view) = 0;
    virtual bool Select(const QString& view, bool select) = 0;
    virtual void GetRegisterSettings(Zm::CZMRegisterSettings& out) const = 0;
    virtual void SetRegisterSettings(const Zm::CZMRegisterSettings& record) = 0;
    virtual long GetIndex() const = 0;
    virtual QObject* GetDiagram() const = 0;
    virtual std::string GetRegisterDataAsStr(CZMDataCoding coding, bool shorten,
                                             bool suffix) const = 0;
};
