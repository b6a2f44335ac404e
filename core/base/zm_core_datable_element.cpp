#include "core/base/zm_core_datable_element.h"

#include "zm_common/zm_link_fields.h"

#include <cstring>
#include <mutex>

bool ZMCoreDatableElement::IsSameData(const CZMData& stored, const CZMData& incoming)
{
    if (stored.type != incoming.type)
        return false;
    switch (stored.type) {
    case zmdtValue:
        // A NaN compares unequal to everything, itself included, so it is always stored.
        return stored.dimension == incoming.dimension && stored.to_double() == incoming.to_double();
    case zmdtDimension:
        return stored.dimension == incoming.dimension;
    case zmdtArray:
        return stored.dimension == incoming.dimension && stored.count == incoming.count &&
               (stored.count == 0 ||
                std::memcmp(stored.data.array, incoming.data.array, stored.count) == 0);
    case zmdtString:
        return stored.count == incoming.count &&
               (stored.count == 0 || std::memcmp(stored.data.text, incoming.data.text,
                                                 stored.count * sizeof(char16_t)) == 0);
    }
    return false;
}

void ZMCoreDatableElement::getData(CZMData& data, bool valueSlot)
{
    std::shared_lock<std::shared_mutex> lock(m_ValueLock);
    data = valueSlot ? m_Value : m_OutputValue;
}

bool ZMCoreDatableElement::setData(const CZMData& data, bool markChanged, bool force,
                                   bool valueSlot)
{
    std::unique_lock<std::shared_mutex> lock(m_ValueLock);
    CZMData& target = valueSlot ? m_Value : m_OutputValue;
    if (!force && IsSameData(target, data))
        return false;
    target = data;
    // The test slot follows what readers of the element see, which a store into the output slot
    // does not change.
    m_TestValue = m_Value;
    if (markChanged)
        m_bChanged.store(true);
    return true;
}

void ZMCoreDatableElement::getTestData(CZMData& data)
{
    std::shared_lock<std::shared_mutex> lock(m_ValueLock);
    data = m_TestValue;
}

void ZMCoreDatableElement::setTestData(const CZMData& data)
{
    std::unique_lock<std::shared_mutex> lock(m_ValueLock);
    m_TestValue = data;
}

void ZMCoreDatableElement::getOldData(CZMData& data, bool)
{
    std::shared_lock<std::shared_mutex> lock(m_ValueLock);
    data = m_Value;
}

void ZMCoreDatableElement::setOldData(CZMData& data, bool)
{
    std::unique_lock<std::shared_mutex> lock(m_ValueLock);
    m_Value = data;
}

void ZMCoreDatableElement::OnThreadInit(ZMMainThread*, int, int)
{
    std::unique_lock<std::shared_mutex> lock(m_ValueLock);
    m_bChanged.store(false);
}

bool ZMOutsideStoreIntoValueSlot(ZMCoreBaseElement* element)
{
    return !(dynamic_cast<ZMCoreDriverTagElement*>(element) && element->GetDirection() == tdINOUT);
}
