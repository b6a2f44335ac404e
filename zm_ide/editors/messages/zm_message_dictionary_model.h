#pragma once

// The table of a plain message dictionary: rows numbered freely by an editable value.
// The table's behaviour is ZMMessageDictionaryBaseModel's and ZMMessageDictionaryBaseDelegate's
// (see there); this file names the table's differences.
//
// Ownership: both are children of the dictionary editor. Thread: GUI thread only.
// Errors: see the base classes.

#include "zm_ide/editors/messages/zm_message_dictionary_base_delegate.h"
#include "zm_ide/editors/messages/zm_message_dictionary_base_model.h"

class ZMMessageDictionaryModel : public ZMMessageDictionaryBaseModel
{
    Q_OBJECT

public:
    ZMMessageDictionaryModel(QList<ZMDictionaryMessageItem>& rows, QObject* parent);

    static const ZMMessageDictionaryTableKind& Kind();
};

class ZMMessageDictionaryDelegate : public ZMMessageDictionaryBaseDelegate
{
    Q_OBJECT

public:
    explicit ZMMessageDictionaryDelegate(QObject* parent);
};
