#pragma once

// The settings of the message dictionaries, which turn an integer value of a data source into an
// event-log message. Each row binds a value (or, in a bit dictionary, a bit state) to a message
// category, a message text and a sound:
//   ZMMessageDictionarySettings               plain dictionary: rows looked up by value
//   ZMMessageDictionaryBitSettings            8, 16 or 32 bits: rows 2k (bit k off), 2k + 1 (on)
//   ZMMessageDictionaryBorderCrossingSettings rows for the normal value and the warning,
//                                             emergency and limit borders crossed up and down
//   ZMMessageSystemDictionarySettings         nothing: the system messages are an installed file
//
// Stored form of a row list, appended to the dictionary's element node after the base element's
// children (the three row-holding classes alike):
//   <messages_list>
//     <message>   one per row, in list order
//       <element name="number" value="..."/>  then "value", "category", "message",
//       "temp_disable", "sound", "playback", in that order
// An empty list still writes an empty messages_list node. Load takes the first messages_list
// child only; without one the rows stay as they are. A plain and a border-crossing dictionary
// read "value" and ignore a stored "number" (their rows have number 0); a bit dictionary reads
// "number" and ignores "value" (its rows have value 0). A row's fields that its node lacks, or
// whose text does not convert, take the value of a fresh row (ZMDictionaryMessageItem's
// initialisers: number 0, value 0, empty texts, not disabled, playback 0); the number that
// finds the row (value, or number in a bit dictionary) keeps an earlier duplicate's instead. A bit
// dictionary ends Load with at least two rows per bit: the runtime addresses its rows by
// position, so a short list is completed with the standard rows of the missing positions. Rows
// beyond are kept as stored (the runtime reads none of them) so that the next save loses nothing.
//
// None of these has rows in the property sheet: GetProperties returns the tree unchanged and
// UpdateProperties does nothing. The rows are edited in the dictionary editors, which read and
// assign the whole list.
//
// Ownership: plain values held by their dictionary elements for the element's whole life; the
// trees and the table model passed in belong to the caller.
// Thread: the owner's thread (the GUI thread in the development environment, the loading thread
// in the runtime); no lock.
// Errors: nothing throws. Load always succeeds and reports nothing: unknown tags and names are
// skipped. Calling AddNewRow without a group-table model, or a bit row setter with a position
// outside the list, breaks a precondition and ends the program through ZM_ASSERT.

#include <QList>
#include <QString>
#include <QVariant>

#include <boost/property_tree/ptree_fwd.hpp>

class QAbstractItemModel;

// One dictionary row, copied by value into the row lists.
struct ZMDictionaryMessageItem
{
    int number = 0;           // position in a bit dictionary; 0 in the other kinds
    int value = 0;            // the source value that selects the row; 0 in bit rows
    QString category;         // id of a message category ("normal", "warning1", "alarm1" ...)
    QString message;          // the message text
    bool tempDisable = false; // true: the row produces no message
    QString sound;            // sound file to play, or "none"
    int playback = 0;         // 0 once, anything else continuously

    // Appends the row's seven element nodes to node (the caller supplies the message node).
    void Save(boost::property_tree::ptree& node) const;

    friend bool operator==(const ZMDictionaryMessageItem& a, const ZMDictionaryMessageItem& b);
    friend bool operator!=(const ZMDictionaryMessageItem& a, const ZMDictionaryMessageItem& b)
    {
        return !(a == b);
    }
};

using ZMDictionaryMessageList = QList<ZMDictionaryMessageItem>;

class ZMMessageDictionarySettings
{
public:
    // No rows.
    ZMMessageDictionarySettings() = default;

    const ZMDictionaryMessageList& GetMessagesList() const { return m_lMessages; }
    void SetMessagesList(const ZMDictionaryMessageList& rows) { m_lMessages = rows; }

    // The row the editor adds: number and value 0, category "normal", the translated
    // "<<Enter the text of the message>>", not disabled, the translated "none", playback 0.
    static ZMDictionaryMessageItem DefaultRow();

    // Replaces the rows by those stored under node; true.
    bool Load(const boost::property_tree::ptree& node);
    void Save(boost::property_tree::ptree& node) const;
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& tree) const;
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value);

    // False when two rows that are not temporarily disabled share a value (the runtime could not
    // tell them apart); the runtime export refuses such a dictionary.
    bool CheckingMatches() const;
    // Appends count default rows (none for a count of 0 or less); true.
    bool AddNewRows(int count);
    // Appends one default row and records it in model (the dictionary's table model, which must
    // implement IZMGeneralGroupModel) as one undo step whose undo removes the row; true.
    bool AddNewRow(QAbstractItemModel* model);

private:
    ZMDictionaryMessageList m_lMessages;
};

class ZMMessageDictionaryBitSettings
{
public:
    // bitCount is 8, 16 or 32, from the element's kind. createRows: a new dictionary, which gets
    // the standard rows (none when bitCount is 0 or less); false for one about to be loaded.
    ZMMessageDictionaryBitSettings(int bitCount, bool createRows);

    int bitsCount() const { return m_iBitsCount; }
    // Two rows per bit; 0 for a bit count of 0 or less.
    int RowsCount() const;
    // Row k: number k, value 0, category "normal", message "<Bit_<k / 2>_Off>" for even k and
    // "<Bit_<k / 2>_On>" for odd k, not disabled, the translated "none", playback 0.
    static ZMDictionaryMessageItem StandardRow(int k);

    const ZMDictionaryMessageList& GetMessagesList() const { return m_lMessages; }
    void SetMessagesList(const ZMDictionaryMessageList& rows) { m_lMessages = rows; }
    // Replace one field of the row at position row, 0 to the row count minus 1.
    void setCategory(const QString& text, int row);
    void setMessage(const QString& text, int row);
    void setSound(const QString& text, int row);

    // Replaces the rows by those stored under node, then completes the list to RowsCount(); true.
    bool Load(const boost::property_tree::ptree& node);
    void Save(boost::property_tree::ptree& node) const;
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& tree) const;
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value);

private:
    // Appends the standard rows of the positions missing below RowsCount().
    void completeRowsToBitCount();

    ZMDictionaryMessageList m_lMessages;
    int m_iBitsCount;
};

class ZMMessageDictionaryBorderCrossingSettings
{
public:
    // createRows: a new dictionary, which gets the standard rows; false for one about to be loaded.
    explicit ZMMessageDictionaryBorderCrossingSettings(bool createRows);

    // Appends the seven standard rows, values 0 to 6, after the present ones: "###" (normal), the
    // warning border (warning1), the emergency border (alarm1) and the limit border (malfunction),
    // each crossed upwards, then downwards.
    void AddRows();

    const ZMDictionaryMessageList& GetMessagesList() const { return m_lMessages; }
    void SetMessagesList(const ZMDictionaryMessageList& rows) { m_lMessages = rows; }

    // Replaces the rows by those stored under node, exactly as stored; true.
    bool Load(const boost::property_tree::ptree& node);
    void Save(boost::property_tree::ptree& node) const;
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& tree) const;
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value);

private:
    ZMDictionaryMessageList m_lMessages;
};

// The system dictionary's messages are the installed "system.zmdic", never part of the project:
// these settings store nothing.
class ZMMessageSystemDictionarySettings
{
public:
    bool Load(const boost::property_tree::ptree& node);
    void Save(boost::property_tree::ptree& node) const;
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& tree) const;
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value);
};
