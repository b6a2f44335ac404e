#pragma once

// The fire-alarm block library libzm_dezedo_a_fbd.so: the FBD blocks of the addressable
// fire-alarm device family, found in the program folder by its export "GetZMLibDescription" and
// known to block records under the library name "zmdezedo_a_fbd.dll". Its three entry points
// have plain names:
//   GetZMLibDescription  the library's names and its twenty blocks (class ids 1 to 20);
//   GetZMClass           a new block object of a class id, null for an unknown id;
//   GetComment           a block's help text into a comment holder (empty for an unknown id).
//
// Ownership: the caller ends a block object with its Destroy. Thread: any, concurrently; the
// library keeps no state of its own.

#include "fbd/model/qzm_fs_fbd_interfaces.h"

#include <string>

// What "GetComment" fills in.
class CZMFBDLibComment
{
public:
    virtual ~CZMFBDLibComment() = default;
    virtual void SetFBDComment(const std::string& comment) { m_Comment = comment; }
    const std::string& GetFBDComment() const { return m_Comment; }

private:
    std::string m_Comment;
};

using ZMGetCommentFunction = void (*)(unsigned classId, CZMFBDLibComment* comment);
