#pragma once

// Elements that refer to a filter element or a message dictionary element by id (read/write tags,
// Modbus registers, SQL queries, the system message variable). The project asks them before a
// filter or a dictionary may be deleted. Reached from a ZMCoreBaseElement by dynamic_cast.
//
// Ownership: implemented by the element itself; never deleted through.
// Thread: GUI thread.
// Errors: none.

class IZMFilterAndMessageLogElement
{
public:
    // True when the element uses the filter element with this id.
    virtual bool isSuchFilter(long id) = 0;
    // True when the element uses the message dictionary element with this id.
    virtual bool isSuchMessageLog(long id) = 0;

protected:
    ~IZMFilterAndMessageLogElement() = default;
};
