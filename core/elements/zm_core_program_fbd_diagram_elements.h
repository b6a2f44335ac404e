#pragma once

// The stored objects of an FBD diagram: every block, register, header, comment, bookmark and
// breakpoint on the diagram is a child element of its FBD program (kinds "register", "fbd",
// "header", "comment", "bookmark", "breakpoint") that holds the object's stored record
// (qzm_fs_settings.h). The project file writes them as ordinary element nodes below the program's
// node; the FBD diagram editor builds its live objects from them when the program's editor opens
// and copies every change back, so at every save they hold the diagram's current records. A block
// also holds the records of its input and output pins, stored in child nodes "entry_in_<n>" and
// "entry_out_<n>" of its element node.
//
// Ownership: the FBD program owns them as children; each holds its record (and a block its pin
// records) by value. The handler is the live object of the open diagram (not owned, null until
// the diagram editor sets it, valid only while the program's editor is open); destruction never
// touches it. Only the diagram editor uses the handler.
// Thread: GUI thread in the development environment; no lock.
// Errors: nothing throws. Load always returns true; a block whose stored pins are damaged keeps
// the pins the file holds, gives missing or empty ones their defaults, and the user is told
// through ZMCoreIDEServices::ShowMessage. The pin accessors refuse numbers outside the lists.

#include "core/base/zm_core_base_element.h"
#include "core/settings/qzm_fs_settings.h"

#include <QList>
#include <QString>

#include <boost/property_tree/ptree_fwd.hpp>

#include <string>

class IZMBookmark;
class IZMBreakpoint;
class IZMComment;
class IZMFBD;
class IZMHeader;
class IZMRegister;

// A diagram object stored as one record: Record is its stored record, Live the interface of its
// live object in the open diagram.
template <class Record, class Live>
class ZMCoreProgramFBD_Element_General : public ZMCoreBaseElement
{
public:
    // A new element (a new id and the kind's default name; the diagram editor passes subtype -1
    // and an empty position) or one read from the project file.
    ZMCoreProgramFBD_Element_General(ZMCoreBaseElement* parent, ZMElementType type, int subtype,
                                     const QString& position);
    ZMCoreProgramFBD_Element_General(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                     QString name, int subtype = -1,
                                     const QString& position = QString());
    ~ZMCoreProgramFBD_Element_General() override;

    using ZMCoreBaseElement::UpdateProperties;
    // The edit goes to the base element only: the record takes nothing from the sheet.
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) override;
    // The base element's properties, then the record, from the same node. True.
    bool Load(const boost::property_tree::ptree& node, const std::string& path) override;
    // The base element's properties, then the record with the element's save flags.
    void Save(boost::property_tree::ptree& node, const std::string& path) override;
    // Exactly the base element's rows: the record adds none.
    boost::property_tree::ptree GetProperties(QFlags<GetPropertiesFlag> flags) override;

    // Read and written directly by the diagram editor.
    Record m_Settings;
    Live* m_pHandler = nullptr;
};

extern template class ZMCoreProgramFBD_Element_General<Zm::CZMRegisterSettings, IZMRegister>;
extern template class ZMCoreProgramFBD_Element_General<Zm::CZMHeaderSettings, IZMHeader>;
extern template class ZMCoreProgramFBD_Element_General<Zm::CZMCommentSettings, IZMComment>;
extern template class ZMCoreProgramFBD_Element_General<Zm::CZMBookmarkSettings, IZMBookmark>;
extern template class ZMCoreProgramFBD_Element_General<Zm::CZMBreakpointSettings, IZMBreakpoint>;

// The one-record kinds: they add nothing to their instance but their name.
class ZMCoreProgramFBD_Element_Register
    : public ZMCoreProgramFBD_Element_General<Zm::CZMRegisterSettings, IZMRegister>
{
public:
    using ZMCoreProgramFBD_Element_General::ZMCoreProgramFBD_Element_General;
    ~ZMCoreProgramFBD_Element_Register() override;
};

class ZMCoreProgramFBD_Element_Header
    : public ZMCoreProgramFBD_Element_General<Zm::CZMHeaderSettings, IZMHeader>
{
public:
    using ZMCoreProgramFBD_Element_General::ZMCoreProgramFBD_Element_General;
    ~ZMCoreProgramFBD_Element_Header() override;
};

class ZMCoreProgramFBD_Element_Comment
    : public ZMCoreProgramFBD_Element_General<Zm::CZMCommentSettings, IZMComment>
{
public:
    using ZMCoreProgramFBD_Element_General::ZMCoreProgramFBD_Element_General;
    ~ZMCoreProgramFBD_Element_Comment() override;
};

class ZMCoreProgramFBD_Element_Bookmark
    : public ZMCoreProgramFBD_Element_General<Zm::CZMBookmarkSettings, IZMBookmark>
{
public:
    using ZMCoreProgramFBD_Element_General::ZMCoreProgramFBD_Element_General;
    ~ZMCoreProgramFBD_Element_Bookmark() override;
};

class ZMCoreProgramFBD_Element_Breakpoint
    : public ZMCoreProgramFBD_Element_General<Zm::CZMBreakpointSettings, IZMBreakpoint>
{
public:
    using ZMCoreProgramFBD_Element_General::ZMCoreProgramFBD_Element_General;
    ~ZMCoreProgramFBD_Element_Breakpoint() override;
};

// A function block: its record and the records of its pins, inputs and outputs in pin order.
// Whenever the element is saved each list holds as many records as the block record's count of
// that side (the diagram editor keeps it so; loading restores it for damaged files).
class ZMCoreProgramFBD_Element_FBD : public ZMCoreBaseElement
{
public:
    ZMCoreProgramFBD_Element_FBD(ZMCoreBaseElement* parent, ZMElementType type, int subtype,
                                 const QString& position);
    ZMCoreProgramFBD_Element_FBD(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                 QString name, int subtype = -1,
                                 const QString& position = QString());
    ~ZMCoreProgramFBD_Element_FBD() override;

    using ZMCoreBaseElement::UpdateProperties;
    // The edit goes to the base element only.
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) override;
    // The base element's properties, the block record, then the pin nodes "entry_in_0" ...
    // "entry_in_<in_count - 1>" and "entry_out_0" ... as many as the record counts, but never more
    // than the file holds: a count larger than the pin nodes present is lowered to their number,
    // and pins below it that are missing or empty take default records. Damage is told to the
    // user once per block. True.
    bool Load(const boost::property_tree::ptree& node, const std::string& path) override;
    // The base element's properties, the block record with the element's save flags, then one
    // child node per pin. A list shorter than the record's count writes only the pins it holds.
    void Save(boost::property_tree::ptree& node, const std::string& path) override;
    // Exactly the base element's rows.
    boost::property_tree::ptree GetProperties(QFlags<GetPropertiesFlag> flags) override;

    // --- The diagram editor's operations.
    void GetFBDSettings(Zm::CZMFBDSettings& out) const { out = m_Settings; }
    // The record only; the pins stay.
    void UpdateFBDSettings(const Zm::CZMFBDSettings& in) { m_Settings = in; }
    // The record, and both pin lists emptied: the editor appends the new pins next.
    void SetFBDSettings(const Zm::CZMFBDSettings& in);
    void SetEntryInSettings(const Zm::CZMEntrySettings& entry) { m_EntriesIn.append(entry); }
    void SetEntryOutSettings(const Zm::CZMEntrySettings& entry) { m_EntriesOut.append(entry); }
    // Copy out or replace pin number; false, nothing read or written, when number is not in the
    // list.
    bool GetEntryInSettings(int number, Zm::CZMEntrySettings& out) const;
    bool GetEntryOutSettings(int number, Zm::CZMEntrySettings& out) const;
    bool UpdateEntryInSettings(int number, const Zm::CZMEntrySettings& in);
    bool UpdateEntryOutSettings(int number, const Zm::CZMEntrySettings& in);
    int EntryInCount() const { return m_EntriesIn.size(); }
    int EntryOutCount() const { return m_EntriesOut.size(); }

    void SetHandlerElement(IZMFBD* handler) { m_pHandler = handler; }
    IZMFBD* GetHandlerElement() const { return m_pHandler; }

    // The warning told when a block's stored pins are damaged, translated.
    static QString DamagedPinsText(const QString& block, long id, Zm::uint32_t storedInputs,
                                   Zm::uint32_t storedOutputs, int inputs, int outputs);

private:
    Zm::CZMFBDSettings m_Settings;
    QList<Zm::CZMEntrySettings> m_EntriesIn;
    QList<Zm::CZMEntrySettings> m_EntriesOut;
    IZMFBD* m_pHandler = nullptr;
};
