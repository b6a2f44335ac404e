/*
 * Keeps a compiled converter between calls and compiles anew only when the source dimension or the
 * parameter text differs from the last call. Convert compares both, replaces the form if needed
 * and then runs it on the value. The result type that belongs to T is picked at compile time.
 */
#include "zm_common/values/zm_link_converter.h"

#include "zm_common/values/zm_converters_helper_p.h"

#include <QColor>

using namespace Zm::converters;

namespace {

// Left undefined, so a T without a specialisation does not compile.
template <class T> struct ResultOf;
template <> struct ResultOf<QColor>
{
    using type = ColorResult;
};
template <> struct ResultOf<Zm::int32_t>
{
    using type = IntResult;
};
template <> struct ResultOf<Zm::bool_t>
{
    using type = BoolResult;
};
template <> struct ResultOf<Zm::double_t>
{
    using type = DoubleResult;
};
template <> struct ResultOf<QString>
{
    using type = StringResult;
};

} // namespace

template <class T> struct ZMLinkConverter<T>::Form
{
    ConverterPtr<typename ResultOf<T>::type> converter;
};

// Defaulted here because destroying or moving the unique_ptr needs Form complete, which it is only
// in this file.
template <class T> ZMLinkConverter<T>::ZMLinkConverter() = default;
template <class T> ZMLinkConverter<T>::~ZMLinkConverter() = default;
template <class T> ZMLinkConverter<T>::ZMLinkConverter(ZMLinkConverter&&) noexcept = default;
template <class T>
ZMLinkConverter<T>& ZMLinkConverter<T>::operator=(ZMLinkConverter&&) noexcept = default;

template <class T>
T ZMLinkConverter<T>::Convert(CZMDataDimension source, const CZMData& value, const QString& params,
                              const T& present)
{
    // A text shared with the one decoded (the usual case: the link's own record) is recognised
    // by its buffer alone; an equal text in another buffer is adopted, so the next call is fast.
    const bool sameBuffer =
        params.constData() == m_Params.constData() && params.size() == m_Params.size();
    // The null test covers the first call and also a moved-from object, whose m_iSource may still
    // match.
    if (!m_pForm || static_cast<int>(source) != m_iSource || (!sameBuffer && params != m_Params)) {
        auto form = std::make_unique<Form>();
        form->converter = compileText<typename ResultOf<T>::type>(source, params);
        m_pForm = std::move(form);
        m_iSource = static_cast<int>(source);
        ++m_iDecodings;
    }
    // Holding the text keeps its buffer from being freed and reused for another one.
    if (!sameBuffer)
        m_Params = params;
    return m_pForm->converter->convert(value, present);
}

// The bodies live in this file, so a further T needs its own line here to link.
template class ZMLinkConverter<QColor>;
template class ZMLinkConverter<Zm::int32_t>;
template class ZMLinkConverter<Zm::bool_t>;
template class ZMLinkConverter<Zm::double_t>;
template class ZMLinkConverter<QString>;
