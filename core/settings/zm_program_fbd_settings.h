#pragma once

// The settings of one FBD (function block diagram) program: how it is executed, the view
// parameters of its diagram, the widths of the editor's variable panels, the interpreter library
// the runtime loads ("lib" + Library() + ".so") and the program's link field (the program as a
// link end, always IN and DINT, one link at a time). The diagram itself is stored as child
// elements of the program, not here.
//
// Follows the settings convention of ZMProjectSettings. The runtime export saves with
// NoFBDDiagramParams, so a runtime project has no diagram parameters.
//
// Ownership: a plain value held by its FBD program element; the trees belong to the caller.
// Thread: the GUI thread, except ExecutionMethod, which the FBD simulator's debug thread also
// calls: the execution method is guarded by a reader-writer lock that ExecutionMethod takes shared
// and setExecutionMethod exclusively (Load and Save run in the GUI thread while no simulation
// runs and use the field directly).
// Errors: none thrown; unreadable stored values keep the present value, Load returns true.

#include "core/base/zm_core_base_element.h"
#include "core/link_fields/zm_link_fields.h"
#include "core/settings/zm_settings_field_table_fwd.h"
#include "zm_common/values/zm_types.h"

#include <QByteArray>
#include <QReadWriteLock>
#include <QString>
#include <QVariant>

#include <boost/property_tree/ptree_fwd.hpp>

// The view parameters of an FBD diagram as the diagram editor leaves them: zoom and the view
// centre as fractions of the scene size. Stored as one 32-byte little-endian block: zoom factor
// (double), zoom percent (int32), 4 zero bytes, centre x and centre y (doubles).
struct ZMPageParams
{
    static constexpr int kStoredSize = 32;

    double zoom = 1.0; // 1.0 is 100 %
    Zm::int32_t zoom_percent = 100;
    double center_x = 0.0; // from the scene's left edge, in scene widths
    double center_y = 0.0; // from the scene's top edge, in scene heights

    QByteArray ToBytes() const;
    // Takes the parameters from exactly kStoredSize bytes; false, nothing changed, otherwise.
    bool FromBytes(const QByteArray& bytes);

    bool operator==(const ZMPageParams& other) const;
    bool operator!=(const ZMPageParams& other) const { return !(*this == other); }
};

class ZMProgramFBDSettings
{
public:
    // Execution methods, the entries of the "execution_method" editor.
    enum : Zm::uint32_t
    {
        ExecuteInThread = 0,
        ExecuteOnCall = 1
    };

    ZMProgramFBDSettings();
    // Copies every field; the copy has a lock of its own.
    ZMProgramFBDSettings(const ZMProgramFBDSettings& other);
    ZMProgramFBDSettings& operator=(const ZMProgramFBDSettings& other);

    const QString& Library() const { return m_sLibrary; }
    Zm::uint32_t ExecutionMethod() const;
    void setExecutionMethod(Zm::uint32_t method);
    ZMPageParams DiagramParams() const { return m_DiagramParams; }
    void setDiagramParams(const ZMPageParams& params) { m_DiagramParams = params; }
    // Held while the project is open, not stored.
    Zm::uint32_t InputPanelWidth() const { return m_uInputPanelWidth; }
    void setInputPanelWidth(Zm::uint32_t width) { m_uInputPanelWidth = width; }
    Zm::uint32_t OutputPanelWidth() const { return m_uOutputPanelWidth; }
    void setOutputPanelWidth(Zm::uint32_t width) { m_uOutputPanelWidth = width; }
    CZMDirection Direction() const { return tdIN; }
    CZMDataDimension Dimension() const { return dtDINT; }

    // --- Links, forwarded to the link field.
    ZMLinkBase& GetLinks() { return m_Links; }
    const ZMLinkBase& GetLinks() const { return m_Links; }
    bool IsLinks() const { return m_Links.IsLinks(); }
    bool IsLinks_IN() const { return m_Links.IsLinks_IN(); }
    bool IsLinks_OUT() const { return m_Links.IsLinks_OUT(); }
    bool AddLink(long selfId, long externalId, ZMLinkType type, CZMDirection direction,
                 CZMDataDimension dimension, bool event, const QString& subName,
                 const QString& params, bool force);
    QString GetLinksToolTip(bool subnameAtFarEnd, int index) const;
    QString GetLinksToolTip(bool subnameAtFarEnd, CZMDirection direction) const;

    // --- Storage and property sheet.
    // Reads "execution_method" and "diagram_params" (taken only when it decodes to exactly 32
    // bytes); the link field is rebuilt from the "link" children, also when there are none.
    bool Load(const boost::property_tree::ptree& node);
    // Appends "execution_method", "diagram_params" as Base64 (unless NoFBDDiagramParams), then
    // the link records without far-end GUIDs.
    void Save(boost::property_tree::ptree& node, SaveFlags flags) const;
    // Appends the "Execution" group and returns tree.
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& tree) const;
    // Takes the edited execution method; value is not used.
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value);

    // The stored fields but the links, with their defaults, save flags and sheet row; the link
    // field follows them by hand, since Load rebuilds it also from a node without links.
    static const ZMSettingsFieldTable<ZMProgramFBDSettings>& Fields();

private:
    QString m_sLibrary;
    Zm::uint32_t m_uExecutionMethod;
    ZMPageParams m_DiagramParams;
    ZMLinkBase m_Links;
    Zm::uint32_t m_uInputPanelWidth = 200;
    Zm::uint32_t m_uOutputPanelWidth = 200;
    mutable QReadWriteLock m_ExecutionLock;
};
