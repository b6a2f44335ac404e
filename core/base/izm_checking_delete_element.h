#pragma once

// Elements that may refuse their deletion while other elements still use them (filters, message
// dictionaries). The project tree asks every element of a subtree that implements it before it
// deletes anything; the first refusal cancels the whole deletion and its reason is shown to the
// user. Reached from a ZMCoreBaseElement by dynamic_cast.
//
// Ownership: implemented by the element itself; never deleted through. core is borrowed for the
// call only.
// Thread: GUI thread.
// Errors: none thrown; a refusal is the false result with its translated reason.

class QString;
class ZMCore;

class IZMCheckingDeleteElement
{
public:
    // True when the element may be deleted, reason left unchanged. False when it is in use, with
    // the translated explanation placed in reason.
    virtual bool EnableDeleteElement(ZMCore* core, QString& reason) = 0;

protected:
    ~IZMCheckingDeleteElement() = default;
};
