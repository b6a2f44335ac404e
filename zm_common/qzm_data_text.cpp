/*
 * Gives the text conversions of CZMData fixed results: arguments go unread, init_from_string()
 * returns false and leaves the value as it was, and the functions returning text give an empty
 * string.
 */
#include "zm_common/qzm_data.h"

// Placeholder: text forms are being written.
std::string GetDimensionStr(CZMDataType, CZMDataDimension) { return {}; }
bool CZMData::init_from_string(const std::string&, CZMDataType, CZMDataDimension, CZMDataCoding) { return false; }
std::string CZMData::toDec() const { return {}; }
std::string CZMData::toHex(Zm::bool_t) const { return {}; }
std::string CZMData::toBin(Zm::bool_t) const { return {}; }
std::string CZMData::toString(CZMDataCoding, bool, bool) const { return {}; }
std::string CZMData::arrayToSring(CZMDataCoding, Zm::bool_t, std::size_t) const { return {}; }
