/*
 * Keeps a per-thread chain of the files being loaded: the constructor puts itself innermost and
 * the destructor restores the outer mark, so marks must end in the reverse order of their making.
 */
#include "core/base/zm_core_loading_file.h"

namespace {

thread_local const ZMLoadingFile* t_pInnermost = nullptr;

} // namespace

ZMLoadingFile::ZMLoadingFile(const QString& path, const boost::property_tree::ptree* element)
    : m_sPath(path), m_pElement(element), m_pOuter(t_pInnermost)
{
    t_pInnermost = this;
}

ZMLoadingFile::~ZMLoadingFile()
{
    t_pInnermost = m_pOuter;
}

QString ZMLoadingFile::Current()
{
    return t_pInnermost != nullptr ? t_pInnermost->m_sPath : QString();
}

const boost::property_tree::ptree* ZMLoadingFile::CurrentElement()
{
    return t_pInnermost != nullptr ? t_pInnermost->m_pElement : nullptr;
}
