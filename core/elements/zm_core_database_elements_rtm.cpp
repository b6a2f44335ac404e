// SQL query tags in the stages of the run; the connection's own stages are the driver base's.

#include "core/elements/zm_core_database_elements.h"

namespace {

constexpr int kDirectionInput = 0;

// The tag's connection; null (tag left out) when it sits elsewhere.
ZMCoreDatabaseElement* connection(ZMCoreBaseElement* tag)
{
    return dynamic_cast<ZMCoreDatabaseElement*>(ZMTagDriverParent(tag));
}

} // namespace

void ZMCoreSQLDatabaseElement::OnThreadInit(ZMMainThread* thread, int count, int index)
{
    ZMCoreDatableElement::OnThreadInit(thread, count, index);
    ZMStartTagValue(*this, m_Settings.DefaultValue(), m_Settings.Format(), false,
                    m_Settings.Direction() != kDirectionInput && m_Settings.WorkAtStart());
}

void ZMCoreSQLDatabaseElement::OnThreadRead(ZMMainThread*)
{
    if (ZMCoreDatabaseElement* driver = connection(this))
        ZMForwardTagToDriver(*this, *driver, false);
}

void ZMCoreSQLDatabaseElement::OnThreadWrite(ZMMainThread*)
{
    if (ZMCoreDatabaseElement* driver = connection(this))
        ZMForwardTagToDriver(*this, *driver, true);
}
