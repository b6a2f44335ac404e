#pragma once

// What the project tree's element of a diagram object keeps of the live object: its stored
// record, read when the diagram's changes are written back into the project.

#include "core/settings/qzm_fs_settings.h"

class IZMHeader
{
public:
    virtual ~IZMHeader() = default;
    virtual void GetHeaderSettings(Zm::CZMHeaderSettings& out) const = 0;
};

class IZMBookmark
{
public:
    virtual ~IZMBookmark() = default;
    virtual void GetBookmarkSettings(Zm::CZMBookmarkSettings& out) const = 0;
};

class IZMBreakpoint
{
public:
    virtual ~IZMBreakpoint() = default;
    virtual void GetBreakpointSettings(Zm::CZMBreakpointSettings& out) const = 0;
};

class IZMComment
{
public:
    virtual ~IZMComment() = default;
    virtual void GetCommentSettings(Zm::CZMCommentSettings& out) const = 0;
};

class IZMRegister
{
public:
    virtual ~IZMRegister() = default;
    virtual void GetRegisterSettings(Zm::CZMRegisterSettings& out) const = 0;
};
