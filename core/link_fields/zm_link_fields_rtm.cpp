// The runtime's link fields: links come from the runtime project and are only read, so nothing
// here removes, re-creates or edits a link or looks up a far end.

#include "core/link_fields/zm_link_fields.h"

#include "core/link_fields/zm_link_fields_p.h"

#include <QCoreApplication>

// The records stay and no far end is told. AddLink's single mode goes through here, so in the
// runtime it never drops the records already there: a loaded field keeps every stored link.
bool ZMLinkBase::RemoveLinks()
{
    return false;
}

bool ZMLinkBase::UpdateLink(QVariant, QVariant)
{
    return false;
}

namespace zm_link_detail {

boost::optional<std::string> farFieldGuid(long)
{
    return boost::none;
}

QString StoredLinkMend()
{
    return QCoreApplication::translate("QObject",
                                       "Export the project again in the development environment "
                                       "(F5) and open the new file.");
}

} // namespace zm_link_detail
