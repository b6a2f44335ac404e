#pragma once

// The table of a border-crossing message dictionary: fixed rows whose values are not edited.
// The table's behaviour is ZMMessageDictionaryBaseModel's and ZMMessageDictionaryBaseDelegate's
// (see there); this file names the table's differences.
//
// Ownership: both are children of the dictionary editor. Thread: GUI thread only.
// Errors: see the base classes.

#include "zm_ide/editors/messages/zm_message_dictionary_base_delegate.h"
#include "zm_ide/editors/messages/zm_message_dictionary_base_model.h"

class ZMMessageDictionaryBorderCrossingModel : public ZMMessageDictionaryBaseModel
{
    Q_OBJECT

public:
    ZMMessageDictionaryBorderCrossingModel(QList<ZMDictionaryMessageItem>& rows, QObject* parent);

    static const ZMMessageDictionaryTableKind& Kind();
};

class ZMMessageDictionaryBorderCrossingDelegate : public ZMMessageDictionaryBaseDelegate
{
    Q_OBJECT

public:
    explicit ZMMessageDictionaryBorderCrossingDelegate(QObject* parent);
};
