#pragma once

// ZMLinkConverter<T>: the converter of one link, kept with the link between conversions. It holds
// the decoded form of the link's parameter text for one source dimension and decodes again only
// when the text or the dimension changes, so a link converted in every cycle pays for decoding
// once. Its result is always the one the entry point of ZMConvertersHelper for T (GetColor,
// GetInt, GetBool, GetDouble, GetString) gives for the same arguments.
//
// T is QColor, Zm::int32_t, Zm::bool_t, Zm::double_t or QString.
//
// Ownership: owns its decoded form. Thread: an object is used by one thread at a time; it takes
// no lock (unlike the entry points, it shares nothing with other conversions). Errors: none; an
// empty or invalid text gives the entry point's fallback result.

#include "zm_common/values/qzm_data.h"

#include <QString>

#include <memory>

template <class T> class ZMLinkConverter
{
public:
    ZMLinkConverter();
    ~ZMLinkConverter();
    ZMLinkConverter(ZMLinkConverter&&) noexcept;
    ZMLinkConverter& operator=(ZMLinkConverter&&) noexcept;

    T Convert(CZMDataDimension source, const CZMData& value, const QString& params,
              const T& present);

    // How often the form was decoded since construction (tests and benchmarks).
    int Decodings() const { return m_iDecodings; }

private:
    struct Form;
    std::unique_ptr<Form> m_pForm;
    QString m_Params;
    int m_iSource = -1;
    int m_iDecodings = 0;
};
