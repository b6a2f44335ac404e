#pragma once

// One row of a program's variables panel (ST or FBD): the variable's direction icon and name,
// a link-in and a link-out icon when the variable has links of that direction, and after them
// the names of the elements the variable takes its value from; hovering an icon shows the links
// of its direction. A value has one source: a variable that takes from more than one (files of
// earlier versions hold such links) names them all in red, and the panel's "Delete connections"
// removes the extra ones. The variable keeps the row as its handler, through which its repaint
// requests reach the row.
//
// A row is dragged out as a record under the panel's own drag format, and takes drops of project
// data (screen variables and properties, driver tags, program variables): a drop links the
// variable and the dropped element, or the property-sheet row it came from, at both ends with
// opposite directions. A project variable (which goes either way) follows the row: on an input
// row the variable takes the far value, on an output row it gives its own; a program variable
// dragged onto a row gives the row its value, whatever the panels.
// Only a drag started in this process is taken, and its element only when the open project's
// registry vouches for it; a record whose direction is neither 0, 1 nor 3 makes no link. A drop
// that would give the variable, or a far end that holds a value of its own, a second source asks
// first ("Replace the link"): yes removes the links it takes from at both ends, then links the
// dropped element; a source dropped again links nothing. A value element of another dimension links
// with a note on the status line and in the link's tool tip when the value converts as a number,
// and is refused with a message when it cannot (a text or a colour against anything else). An
// element that only gives values (an input tag, a generator, a system variable) is refused on an
// output row, which would make it take the program's value, saying why on the status line as the
// drag enters the row. A disabled row (the FBD tab while it debugs) starts no drag and takes no
// drop.
//
// Built once for the ST and the FBD variable settings (explicit instantiations).
//
// Ownership: the panel's scene owns the row; the variable and the project are borrowed.
// Thread: GUI thread only.
// Errors: none.

#include "core/link_fields/zm_link_fields.h"
#include "zm_common/values/zm_types.h"

#include "core/base/zm_mime_data.h"

#include <QGraphicsItem>
#include <QString>
#include <QStringList>

class QMimeData;

namespace zm_program_links {

// The directions of the two halves a drop makes: the row's own and the far end's.
struct LinkHalves
{
    bool valid = false;
    CZMDirection own = tdIN;
    CZMDirection far = tdOUT;
};
// By the dropped record's direction (1 or 3: the far end gives values, 0: it takes them) and the
// row's: a far end that goes either way (3) follows the row, so an output row gives its value;
// a program variable dragged onto the row (fromProgramVariable) always gives it its value, IN on
// the row, OUT on the dragged variable, whichever panel either stands in. Not valid for any
// other record direction.
LinkHalves DirectionsFor(std::int32_t recordDirection, CZMDirection row,
                         bool fromProgramVariable = false);

// Whether values of two dimensions travel over a link: unchanged, converted as numbers, or not
// at all (a text or a colour against anything else).
enum class DimensionFit
{
    Same,
    Converted,
    Impossible
};
DimensionFit FitOf(CZMDataDimension own, CZMDataDimension far);

// The names of the elements the links bring a value from (incoming halves, no events), each
// once, in record order; a far end the project does not hold is named by its id.
QStringList SourceNames(const ZMLinkBase& links);
// What a row shows of its sources: empty without one, "from "A"" with one, and with more the
// reminder that a value has one source.
QString SourcesText(const QStringList& sources);

} // namespace zm_program_links

class IZMPropertySheetRows;
class ZMCore;
template <class Settings> class ZMCoreProgramVariableElement;

template <class Settings> class ZMProgramVariablesWidgetItem : public QGraphicsItem
{
public:
    using Variable = ZMCoreProgramVariableElement<Settings>;

    // dragFormat: the format a drag out of the row is offered under (a literal).
    ZMProgramVariablesWidgetItem(const QString& name, CZMDirection direction,
                                 const char* dragFormat);

    void setHolder(Variable* holder) { m_pHolder = holder; }
    Variable* getHolder() const { return m_pHolder; }
    void setCore(ZMCore* core) { m_pZMCore = core; }
    void SetDisabled(bool disabled) { m_bDisabled = disabled; }
    bool IsDisabled() const { return m_bDisabled; }

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // The icon rectangles of the last paint (empty when the icon was not drawn).
    QRectF LinkInRect() const { return m_LinkIn; }
    QRectF LinkOutRect() const { return m_LinkOut; }
    // The sources as the row shows them (zm_program_links::SourcesText of its variable).
    QString SourcesText() const;
    // The tool tip for a hover at pos: the links of the icon's direction, with a note for each
    // link to a value of another dimension, else empty.
    QString ToolTipAt(const QPointF& pos) const;
    // The notes on the links of direction whose far value has another dimension.
    QString ConversionNotes(CZMDirection direction) const;

    // The drop check: an enabled row, a drag of this process (source set) offering one of the
    // accepted formats, whose first format carries a 608-byte record of another element that
    // can take the value where the row gives it. Keeps the record.
    Zm::bool_t enableDragEnterEvent(const QMimeData* data, bool fromThisProcess);
    // Makes the link of the kept record (the drop's work); false when nothing was linked.
    bool LinkKeptRecord(const QMimeData* data);
    // The drag record of the row.
    QByteArray DragRecord() const;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;

private:
    // The dimension check of a drop of a value element: the same dimension links silently,
    // numbers of another dimension link with note set for the status line, a text or a colour
    // against anything else is refused with a message.
    bool dimensionsAllowLink(const QMimeData* data, QString& note);
    // Why the kept record's element cannot be the receiving end the row makes it (it only gives
    // values), shown on the status line; empty when it can.
    QString wrongWayRefusal() const;
    // The directions of the two halves a drop of the kept record makes (DirectionsFor).
    zm_program_links::LinkHalves halvesOfRecord() const;
    // Whether the variable may take its value from the far end farId (called farName): a far end
    // it takes from already, no; with other sources, only when the engineer agrees to replace
    // them, which removes them at both ends.
    bool replaceSources(long farId, const QString& farName);
    // The same for a far end that takes the row's value and holds one of its own (a project
    // variable dropped on an output row): its other sources, at both ends, only when the engineer
    // agrees; none when it takes from the row already.
    bool replaceFarSources(ZMCoreBaseElement* far);
    // The "Replace the link" question: receiver takes its value from sources; true for Yes.
    bool askToReplace(const QString& receiver, const QStringList& sources,
                      const QString& giver) const;
    // The far half on the property-sheet row the record names.
    void linkSheetRow(IZMPropertySheetRows* sheet, const QMimeData* data, ZMLinkType type,
                      CZMDirection direction, CZMDataDimension dimension, bool isEvent,
                      const QString& subname);

    ZMCore* m_pZMCore = nullptr;
    QString m_sName;
    CZMDirection m_eDirection;
    const char* m_pDragFormat;
    Variable* m_pHolder = nullptr;
    QRectF m_LinkIn;
    QRectF m_LinkOut;
    QString m_sDragFormat;
    ZMMimeData m_Record;
    bool m_bRecord = false;
    bool m_bDisabled = false;
};
