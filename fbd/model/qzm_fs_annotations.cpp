// Caption rows, bookmarks and comments: the three annotation kinds of a diagram.

#include "fbd/model/qzm_fs_bookmarks.h"
#include "fbd/model/qzm_fs_comments.h"
#include "fbd/model/qzm_fs_headers.h"

CZMHeader::CZMHeader(QObject* parent, CZMHeadersList* list, const Zm::CZMHeaderSettings& record,
                     bool)
    : CZMDiagramElement(parent, list, record)
{
}

// Only the settings are handed to the copy, not the selection or other state. The method itself
// does not add the clone to the list it is given; the caller owns that step.
CZMHeader* CZMHeader::Clone(QObject* parent, CZMHeadersList* list) const
{
    return new CZMHeader(parent, list, copySettings());
}

QString CZMHeader::GetHeaderText() const
{
    return QString::fromStdString(copySettings().text);
}

// The text is converted once, before the lambda, which compares and assigns UTF-8. Returning false
// for an equal text reports that nothing changed.
void CZMHeader::SetHeaderText(const QString& text)
{
    const std::string utf8 = text.toStdString();
    changeSettings([&](Zm::CZMHeaderSettings& s) {
        if (s.text == utf8)
            return false;
        s.text = utf8;
        return true;
    });
}

CZMBookmark::CZMBookmark(QObject* parent, CZMBookmarksList* list,
                         const Zm::CZMBookmarkSettings& record, bool)
    : CZMDiagramElement(parent, list, record)
{
}

// As with the header's clone, the record is copied, so later edits of either bookmark leave the
// other's settings alone.
CZMBookmark* CZMBookmark::Clone(QObject* parent, CZMBookmarksList* list) const
{
    return new CZMBookmark(parent, list, copySettings());
}

CZMComment::CZMComment(QObject* parent, CZMCommentsList* list, const Zm::CZMCommentSettings& record,
                       bool)
    : CZMDiagramElement(parent, list, record)
{
}

CZMComment* CZMComment::Clone(QObject* parent, CZMCommentsList* list) const
{
    return new CZMComment(parent, list, copySettings());
}

// Returns its own string, so the caller holds no reference into the record.
std::string CZMComment::GetCommentText() const
{
    return copySettings().text;
}

// Setting the text already stored returns false from the lambda and leaves the record as it was.
void CZMComment::SetCommentText(const std::string& text)
{
    changeSettings([&](Zm::CZMCommentSettings& s) {
        if (s.text == text)
            return false;
        s.text = text;
        return true;
    });
}
