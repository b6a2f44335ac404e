// SQL query tags in the stages of the run; the connection's own stages are the driver base's.

#include "core/elements/zm_core_database_elements.h"

namespace {

constexpr int kDirectionInput = 0;
constexpr int kDirectionInputOutput = 2;

// The tag's connection; null (tag left out) when it sits elsewhere.
ZMCoreDatabaseElement* connection(ZMCoreBaseElement* tag)
{
    return dynamic_cast<ZMCoreDatabaseElement*>(ZMTagDriverParent(tag));
}

} // namespace

void ZMCoreSQLDatabaseElement::OnThreadInit(ZMMainThread* thread, int count, int index)
{
    ZMCoreDatableElement::OnThreadInit(thread, count, index);
    // An input/output query sends its output slot: working at start, that is the default value
    // too, not whatever the slot held before.
    const bool atStart = m_Settings.Direction() != kDirectionInput && m_Settings.WorkAtStart();
    ZMStartTagValue(*this, m_Settings.DefaultValue(), m_Settings.Format(), false, atStart,
                    atStart && m_Settings.Direction() == kDirectionInputOutput);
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
