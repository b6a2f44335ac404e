/*
 * Changes the coding between the start and end of a model reset, so views reread everything.
 */
#include "zm_ide/converters/zm_converters_interfaces.h"

void ZMConvertersCodingModel::UpdateEncoding(CZMDataCoding coding)
{
    if (coding == m_Coding)
        return;
    beginResetModel();
    m_Coding = coding;
    endResetModel();
}

void ZMConvertersCodingModel::ResetModel()
{
    beginResetModel();
    endResetModel();
}
