#pragma once

// The event log's in-memory document: the property tree that the log file stores, together with
// the XML text of each of its records, made once when the record arrives. A full log holds tens
// of thousands of records, and copying or writing out the whole tree takes the better part of a
// second; the writer instead takes the list of record texts (shared, not copied) under the file
// lock and joins them outside it. A document read from a file that holds other nodes besides
// the records keeps them and is then copied and written out whole, as the tree it is.
//
// Ownership: a value; Copy shares its texts with the document. Thread: the owner serialises all
// calls (the event log's file lock); a Copy may be encoded on any thread.
// Errors: none thrown; Load reports damaged contents through its result.

#include "zm_rtm/event_log/zm_protocol_file.h"

#include <QByteArray>
#include <QList>

#include <memory>

// The writer's memory of the file's front between two writes: the Base64 text of the file up to
// and with the first `records` records, cut at the last whole 3-byte group, and the 0 to 2 bytes
// after the cut. While records are only appended, the next write encodes just the new ones.
struct ZMProtocolEncodedFront
{
    unsigned long long generation = ~0ull;
    int records = 0;
    QByteArray base64; // the last contents written; its first alignedSize letters are the front
    int alignedSize = 0;
    QByteArray carry;
};

class ZMProtocolDocument
{
public:
    ZMProtocolDocument();
    ~ZMProtocolDocument();
    ZMProtocolDocument(const ZMProtocolDocument&) = delete;
    ZMProtocolDocument& operator=(const ZMProtocolDocument&) = delete;

    void Append(const ZMProtocolMessageItem& record);
    // Puts records in place of the document's records; its other nodes stay.
    void ReplaceRecords(const QList<ZMProtocolMessageItem>& records);
    // Drops the oldest records until at most maximum remain.
    void TrimRecords(unsigned maximum);
    // Drops the index-th record (0 the oldest); nothing when there is none.
    void RemoveRecord(int index);
    // Sets the acknowledgement text of the index-th record; false when there is none.
    bool SetConfirmation(int index, const QString& text);
    int RecordCount() const { return m_lRecordTexts.size(); }
    QList<ZMProtocolMessageItem> Records() const;

    // Replaces the document by the file's contents; unchanged unless the result is Loaded.
    zm_protocol_file::DecodeResult Load(const QByteArray& contents);
    // Replaces the document by the records of damaged contents that still read whole
    // (zm_protocol_file::SalvageRecords); gives their number, unchanged when there is none.
    int LoadSalvaged(const QByteArray& contents);

    // What the writer takes under the lock, and turns into the file's contents outside it.
    struct Copy
    {
        QList<QByteArray> records;                               // when the tree holds only records
        std::shared_ptr<const boost::property_tree::ptree> tree; // otherwise
        // Changes whenever a record already in the document changes or goes; appending keeps it.
        unsigned long long generation = 0;
    };
    Copy TakeCopy() const;

    // The file's contents for copy; with front, the unchanged front is taken from it and front is
    // updated for the next write.
    static QByteArray Encode(const Copy& copy, ZMProtocolEncodedFront* front = nullptr);

    const boost::property_tree::ptree& Tree() const { return *m_pTree; }

private:
    // Re-reads the record texts and whether the tree holds anything besides its records.
    void index();

    std::unique_ptr<boost::property_tree::ptree> m_pTree;
    QList<QByteArray> m_lRecordTexts;
    bool m_bOtherNodes = false;
    unsigned long long m_iGeneration = 0;
};
