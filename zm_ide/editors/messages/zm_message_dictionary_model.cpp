/*
 * Configures the plain dictionary's table through the base constructors: coded values in the first
 * column, both kind flags false and a delegate created with true.
 */
#include "zm_ide/editors/messages/zm_message_dictionary_model.h"

const ZMMessageDictionaryTableKind& ZMMessageDictionaryModel::Kind()
{
    static const ZMMessageDictionaryTableKind kind{
        ZMMessageDictionaryTableKind::FirstColumn::CodedValue, "Value", false, false};
    return kind;
}

// Kind() is static, so it can be called before the base is built.
ZMMessageDictionaryModel::ZMMessageDictionaryModel(QList<ZMDictionaryMessageItem>& rows,
                                                   QObject* parent)
    : ZMMessageDictionaryBaseModel(Kind(), rows, parent)
{
}

ZMMessageDictionaryDelegate::ZMMessageDictionaryDelegate(QObject* parent)
    : ZMMessageDictionaryBaseDelegate(true, "ZMMessageDictionaryDelegate", parent)
{
}
