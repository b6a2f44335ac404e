#pragma once

// What a placement on the screen canvas is to create: the kind of a palette entry (graphic
// element type id and library name), and for a variable dropped on a screen the element to bind
// the new item to, its data dimension and the display name of the field to bind.
//
// Ownership: the palette makes one record per kind entry and releases it (Release) when the
// project closes; the main window and the screen editor make their own for a dropped variable.
// Receivers never keep a record beyond the placement it starts; the link element is the
// project's.
// Thread: GUI thread only.
// Errors: none.

#include <QString>

#include <any>

class ZMCoreBaseElement;

class ZMScreenGraphicsElementSettings
{
public:
    // A built-in kind has an empty library name; 5 is the dimension of "no link element".
    static constexpr int kNoLinkDimension = 5;

    explicit ZMScreenGraphicsElementSettings(int typeId, QString libraryName = QString(),
                                             ZMCoreBaseElement* linkElement = nullptr,
                                             int linkDimension = kNoLinkDimension,
                                             std::any linkProperty = std::any())
        : m_iTypeId(typeId), m_sLibraryName(std::move(libraryName)), m_pLinkElement(linkElement),
          m_iLinkDimension(linkDimension), m_LinkProperty(std::move(linkProperty))
    {
    }
    virtual ~ZMScreenGraphicsElementSettings() = default;
    // Destroys the record.
    void Release() { delete this; }

    int m_iTypeId;
    QString m_sLibraryName;
    ZMCoreBaseElement* m_pLinkElement;
    int m_iLinkDimension;
    // With a link element: a QString, the display name of the field to bind.
    std::any m_LinkProperty;
};
