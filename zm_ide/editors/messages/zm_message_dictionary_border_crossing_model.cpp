/*
 * Configures the border-crossing table: the model passes Kind() to its base, and the delegate
 * passes false where the plain dictionary's delegate passes true.
 */
#include "zm_ide/editors/messages/zm_message_dictionary_border_crossing_model.h"

const ZMMessageDictionaryTableKind& ZMMessageDictionaryBorderCrossingModel::Kind()
{
    // A static local, so the reference handed to the base outlives each model.
    static const ZMMessageDictionaryTableKind kind{
        ZMMessageDictionaryTableKind::FirstColumn::PlainValue, "Value", false, true};
    return kind;
}

ZMMessageDictionaryBorderCrossingModel::ZMMessageDictionaryBorderCrossingModel(
    QList<ZMDictionaryMessageItem>& rows, QObject* parent)
    : ZMMessageDictionaryBaseModel(Kind(), rows, parent)
{
}

ZMMessageDictionaryBorderCrossingDelegate::ZMMessageDictionaryBorderCrossingDelegate(
    QObject* parent)
    : ZMMessageDictionaryBaseDelegate(false, "ZMMessageDictionaryBorderCrossingDelegate", parent)
{
}
