// The colour field's row in the property-sheet description (the other typed fields' rows are
// with their storage, zm_link_fields_typed.cpp).

#include "core/link_fields/zm_link_fields.h"

#include "core/link_fields/zm_link_fields_p.h"

#include <QCoreApplication>

using namespace zm_link_detail;

ptree& ZMLinkColor::GetProperties(ptree& parent, const std::string& name,
                                  const std::string& title) const
{
    const std::string shown =
        title.empty() ? toUtf8(QCoreApplication::translate("QObject", "Color")) : title;
    return describeField(*this, parent, name, shown, "color");
}

bool ZMLinkColor::UpdateProperties(ptree& tree, const std::string& name)
{
    return updateField(*this, tree, name);
}
