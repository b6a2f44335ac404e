/*
 * Makes link elements from a record: the one given, or a copy of another link's.
 */
#include "fbd/model/qzm_fs_links.h"

CZMLink::CZMLink(QObject* parent, CZMLinksList* list, const Zm::CZMLinkSettings& record, bool)
    : CZMDiagramElement(parent, list, record)
{
}

CZMLink* CZMLink::Clone(QObject* parent, CZMLinksList* list) const
{
    return new CZMLink(parent, list, copySettings());
}
