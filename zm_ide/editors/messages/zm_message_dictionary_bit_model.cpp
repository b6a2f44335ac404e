/*
 * Sets up the bit dictionary's table by passing its kind to the base model and its settings to the
 * base delegate; no other behaviour is added here.
 */
#include "zm_ide/editors/messages/zm_message_dictionary_bit_model.h"

const ZMMessageDictionaryTableKind& ZMMessageDictionaryBitModel::Kind()
{
    // Built once on first use and kept until exit, so references stay valid.
    static const ZMMessageDictionaryTableKind kind{
        ZMMessageDictionaryTableKind::FirstColumn::BitLabel, "Bit", true, true};
    return kind;
}

ZMMessageDictionaryBitModel::ZMMessageDictionaryBitModel(QList<ZMDictionaryMessageItem>& rows,
                                                         QObject* parent)
    : ZMMessageDictionaryBaseModel(Kind(), rows, parent)
{
}

ZMMessageDictionaryBitDelegate::ZMMessageDictionaryBitDelegate(QObject* parent)
    : ZMMessageDictionaryBaseDelegate(false, "ZMMessageDictionaryBitDelegate", parent)
{
}
