#pragma once

// The data the screen items hang on the actions of their two link menus. AttributeData_t is an
// entry of the drop menu: the field a dropped source is bound to. AttributeMenuData is an entry of
// the links menu of the editor's context menu: the field whose first link's converter text the
// engineer edits. Both travel in QAction::data() and are registered with Qt's meta types.
//
// Ownership: plain values; Item is not owned.
// Thread: GUI thread.

#include "zm_common/values/qzm_data.h"

#include <QMetaType>
#include <QString>

class IZMScreenBaseGraphicsItemInterface;

struct AttributeData_t
{
    QString Name; // display name of the field ("Border | Color" or "Transparency")
    QString Type; // link class name ("ZMLinkColor" ...)
    CZMDataDimension Dimension = dtDINT; // value kind of the dropped element
};

struct AttributeMenuData
{
    IZMScreenBaseGraphicsItemInterface* Item = nullptr;
    QString Name;
    QString Type;
    QString Params; // converter text of the field's first link; empty without links
};

Q_DECLARE_METATYPE(AttributeData_t)
Q_DECLARE_METATYPE(AttributeMenuData)
