#pragma once

// The table of a bit message dictionary: two fixed rows per bit, labelled "Bit_<n>_Off|On".
// The table's behaviour is ZMMessageDictionaryBaseModel's and ZMMessageDictionaryBaseDelegate's
// (see there); this file names the table's differences.
//
// Ownership: both are children of the dictionary editor. Thread: GUI thread only.
// Errors: see the base classes.

#include "zm_ide/editors/messages/zm_message_dictionary_base_delegate.h"
#include "zm_ide/editors/messages/zm_message_dictionary_base_model.h"

class ZMMessageDictionaryBitModel : public ZMMessageDictionaryBaseModel
{
    Q_OBJECT

public:
    ZMMessageDictionaryBitModel(QList<ZMDictionaryMessageItem>& rows, QObject* parent);

    static const ZMMessageDictionaryTableKind& Kind();
};

class ZMMessageDictionaryBitDelegate : public ZMMessageDictionaryBaseDelegate
{
    Q_OBJECT

public:
    explicit ZMMessageDictionaryBitDelegate(QObject* parent);
};
