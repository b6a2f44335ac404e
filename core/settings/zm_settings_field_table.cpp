/*
 * Carries out the field table: rows that describe the members of a settings class, and one set of
 * untyped operations that load, save, show, edit and compare an object through them. The
 * constructor settles each row's range and splits the rows into plain ones, found by key, and link
 * rows, walked in their own order. Loading takes what it can and warns about the rest, while
 * editing refuses a value outside its limits and puts the former one back. Rows reach members
 * through their Access, and a row taken from a part goes through a projection first. A lock guards
 * the list of living tables.
 */
#include "core/settings/zm_settings_field_table.h"

#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_core_loading_file.h"
#include "core/base/zm_core_unknown_properties.h"
#include "zm_common/passwords/zm_protected_password.h"
#include "zm_common/values/zm_text_characters.h"

#include <QCoreApplication>

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>

namespace zm_settings {

namespace {

// An empty text means there is nothing to report, so the password helpers can pass their warning
// on without testing it.
void warn(const QString& warning)
{
    if (!warning.isEmpty())
        ZMCoreIDEServices::ShowMessage(ZMCoreMessageKind::Warning, warning);
}

// The spin-box editor kinds of fixed ends, as the sheet's editors bound them.
struct EditorKindRange
{
    // Both ends belong to the range. They are doubles so that whole-number and real editors can
    // share one table.
    const char* editor;
    double lowest, highest;
};

// EditorRange compares the whole name, so an editor kind without an entry here counts as having no
// fixed ends, and a row using it gets no range from its editor.
constexpr EditorKindRange kEditorRanges[] = {
    {"int", -65535, 65535},
    {"uint", 0, 65535},
    {"uint_1", 1, 65535},
    {"int_-100_100", -100, 100},
    {"bussizes", 3, 100},
    {"percent", 0, 100},
    {"shutter_count", 1, 32},
    {"grid_thic", 0, 3},
    {"angle_360", 0, 360},
    {"table_border_rad", 0, 12},
    {"progressbar_rad", 0, 25},
    {"run_budget", 1, 2147483647.0},
    {"double_angle_step", 0.1, 359.9},
    {"double_angle_360", -360, 360},
    {"rotation_angle", -360, 360},
    {"layer", 0, 12},
};

// A stored number of a screen element's key loads, binds and saves as stored, whatever the
// element (an angle, a value, a limit, an address, a step, a size, a thickness, a margin, a part
// or a ring in percent of the element, a digit count, a layer, a transparency, a period the item
// bears at any value, a chart's window and points): its range bounds only what is typed, and
// the painter bounds what it draws of it (a label writes at most 15 digits, a check square far
// off its item is clipped, a transparency past 100 % draws and takes input as 100 % does, a
// trend holds and draws at most ZMCurveSettings::kMostPointsHeld points of a curve).

QString namedWithId(const QString& name, const QString& id)
{
    // Both texts are filled in by one arg call. With two chained calls, a name such as "Pump %2"
    // would have its own "%2" replaced by the id.
    return QCoreApplication::translate("QObject", "\"%1\" (id %2)").arg(name, id);
}

// How the warning names the element whose node is read: its name and id when the node has them.
QString elementOf(const ptree& node)
{
    // Looks at the node's direct property children. The name comes from the "title" attribute of
    // the "elementname" property, the id from the value of the "id" property; if one occurs twice,
    // the later one counts. A name "Pump" with id 7 gives "Pump" (id 7), a name without an id
    // stands alone in quotes, and a node with neither gives an empty text, which whereOf turns
    // into "A stored setting".
    QString name;
    QString id;
    for (const auto& child : node) {
        if (child.first != zm_ptree::kProperty)
            continue;
        const auto key = zm_ptree::Attribute(child.second, zm_ptree::kName);
        if (key && *key == "elementname") {
            if (const auto title = zm_ptree::Attribute(child.second, "title"))
                name = zm_ptree::FromText(*title);
        } else if (key && *key == "id") {
            if (const auto value = zm_ptree::Attribute(child.second, zm_ptree::kValue))
                id = zm_ptree::FromText(*value);
        }
    }
    if (id.isEmpty())
        return name.isEmpty() ? QString() : QStringLiteral("\"%1\"").arg(name);
    return namedWithId(name, id);
}

// "The element ..." naming element (may be empty), or "A stored setting", with the file being
// loaded when there is one.
QString whereOf(const QString& element)
{
    // The place is put together when the warning is made, so it names the file being loaded at
    // that moment; outside a load the file part is left out. Four whole sentences are translated
    // instead of joined pieces, since word order differs between languages.
    const QString file = ZMLoadingFile::Current();
    if (file.isEmpty()) {
        return element.isEmpty()
                   ? QCoreApplication::translate("QObject", "A stored setting")
                   : QCoreApplication::translate("QObject", "The element %1").arg(element);
    }
    return element.isEmpty()
               ? QCoreApplication::translate("QObject", "A setting stored in the file \"%1\"")
                     .arg(file)
               : QCoreApplication::translate("QObject", "The element %1 in the file \"%2\"")
                     .arg(element, file);
}

QString whereOf(const ptree& node)
{
    return whereOf(elementOf(node));
}

// stored is the character count before the cut. It has to come from the caller, because by now a
// link field's text may already be shortened.
void warnCut(const FieldRow& row, std::size_t stored, const ptree& node)
{
    warn(QCoreApplication::translate(
             "QObject", "%1: \"%2\" holds a text of %3 characters, longer than %4; its first %4 "
                        "are used. Save the project to keep the text used, or set the text in "
                        "the element's properties.")
             .arg(whereOf(node), QString::fromLatin1(row.Key()), QString::number(stored),
                  QString::number(row.Longest())));
}

void warnNotLoaded(const FieldRow& row, std::size_t stored, const ptree& node)
{
    warn(QCoreApplication::translate(
             "QObject", "%1: \"%2\" holds a text of %3 characters, longer than the %4 of the "
                        "largest file the project takes; it is not loaded, and the next save "
                        "leaves it out.")
             .arg(whereOf(node), QString::fromLatin1(row.Key()), QString::number(stored),
                  QString::number(row.Longest())));
}

} // namespace

// Returns false and leaves both ends untouched for a null or unlisted editor. The null test must
// come first, as strcmp may not be given a null pointer.
bool EditorRange(const char* editor, double& lowest, double& highest)
{
    if (editor == nullptr)
        return false;
    for (const EditorKindRange& kind : kEditorRanges) {
        if (std::strcmp(kind.editor, editor) == 0) {
            lowest = kind.lowest;
            highest = kind.highest;
            return true;
        }
    }
    return false;
}

// Narrows the row's range to what its editor can offer, and returns whether the ends must be told
// to the sheet. With "percent" (0 to 100), a row of 10 to 250 becomes 10 to 100 and gives true; a
// row of 0 to 100 gives false, since the editor already has those ends.
bool SheetRange(const char* editor, double& lowest, double& highest)
{
    double kindLowest = 0;
    double kindHighest = 0;
    // An editor without fixed ends knows no limits of its own, so the row's range is passed on
    // unchanged.
    if (!EditorRange(editor, kindLowest, kindHighest))
        return true;
    const double within = std::max(lowest, kindLowest);
    const double upTo = std::min(highest, kindHighest);
    // The two ranges do not meet, for example 200 to 300 with "percent". The row's own ends stay,
    // as an intersection would have its lowest above its highest.
    if (within > upTo)
        return true;
    lowest = within;
    highest = upTo;
    return lowest != kindLowest || highest != kindHighest;
}

QString StoredPlace(const ptree& node)
{
    return whereOf(node);
}

// For callers that know the element's name and id but have no node to read them from.
QString StoredPlace(const QString& elementName, long id)
{
    return whereOf(namedWithId(elementName, QString::number(id)));
}

// A text of megabytes in a box would bury the window.
QString QuotedStoredText(const std::string& stored)
{
    constexpr int kShownCharacters = 64;
    const QString text = zm_ptree::FromText(stored);
    const QString shown = Zm::LeftCharacters(text, kShownCharacters);
    // The sizes differ exactly when something was cut off, so a text of 64 characters or fewer
    // gets no dots.
    return shown.size() < text.size() ? shown + QStringLiteral("...") : shown;
}

void WarnOutsideRange(const ptree& node, const char* key, const QString& stored, double lowest,
                      double highest, const QString& used)
{
    // Seventeen significant digits tell any two doubles apart. The default of six would print an
    // end such as 2147483647 as 2.14748e+09.
    warn(QCoreApplication::translate(
             "QObject", "%1: \"%2\" holds %3, outside %4 to %5; %6 is used. Save the project "
                        "to keep the value used, or set the value in the element's properties.")
             .arg(whereOf(node), QString::fromLatin1(key), stored, QString::number(lowest, 'g', 17),
                  QString::number(highest, 'g', 17), used));
}

// used is the text of the value the row still holds after refusing the stored one, so the user
// sees what will be written at the next save.
void WarnUnreadable(const ptree& node, const char* key, const std::string& stored,
                    const QString& used)
{
    warn(QCoreApplication::translate(
             "QObject", "%1: \"%2\" holds \"%3\", which cannot be read as its value; %4 is used. "
                        "Save the project to keep the value used, or set the value in the "
                        "element's properties.")
             .arg(whereOf(node), QString::fromLatin1(key), QuotedStoredText(stored), used));
}

QString Translated(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

std::size_t TextCharacters(std::string_view text)
{
    // Every byte but the continuation bytes (10xxxxxx) starts a character.
    return std::size_t(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Returns the offset at which the character after the first longest ones starts, so a cut there
// does not split a UTF-8 sequence. For "aéb" (4 bytes) and longest 2, the bytes at 0 and 1 start
// characters, the one at 2 continues the second, and the third start is met at 3, so the result is
// 3. Callers compare the result with the text's size to learn whether it is too long.
std::size_t TextBytesOf(std::string_view text, std::size_t longest)
{
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // The counter is compared before it is raised, and continuation bytes do not reach it
        // because the first condition stops them.
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && characters++ == longest)
            return at;
    }
    return text.size();
}

std::size_t CutText(QString& text, std::size_t longest)
{
    // longest counts characters while a QString is measured in QChars, and a character beyond
    // U+FFFF takes two of them. The limit is capped at INT_MAX because the helper takes an int.
    const int keep = Zm::QCharsOfCharacters(
        text, static_cast<int>(std::min<std::size_t>(longest, static_cast<std::size_t>(INT_MAX))));
    if (keep == text.size())
        return 0;
    // Counted before the truncation, since the warning reports how long the stored text was.
    const auto characters = static_cast<std::size_t>(Zm::CharacterCount(text));
    text.truncate(keep);
    return characters;
}

// highest lets one function serve each unsigned width: for an 8-bit member it is 255, so "256" is
// refused instead of wrapping to 0. out is written only on success.
bool ReadUnsigned(const std::string& text, unsigned long long highest, unsigned long long& out)
{
    // Qt's unsigned conversion refuses a sign, so "-0" is no unsigned number either.
    bool ok = false;
    const qulonglong value = zm_ptree::FromText(text).trimmed().toULongLong(&ok, 10);
    if (!ok || value > highest)
        return false;
    out = value;
    return true;
}

void ReadProtectedPassword(const std::string& stored, QString& clear, QString& unreadable)
{
    const QString text = zm_ptree::FromText(stored);
    QString warning;
    clear = ZMProtectedPassword::Unprotect(text, &warning);
    // A warning from Unprotect is what marks a failure here. The stored text is then kept as it
    // was read, so that ProtectedPasswordText can write it back unchanged.
    unreadable = warning.isEmpty() ? QString() : text;
    warn(warning);
}

// A password entered after a failed read wins over the unreadable text, because the kept text is
// used only while clear is empty. That test precedes the keys-only one, so the kept text is
// written in such a save too.
std::string ProtectedPasswordText(const QString& clear, const QString& unreadable)
{
    // Saving on a station without the key must not lose a password it could not read.
    if (!unreadable.isEmpty() && clear.isEmpty())
        return zm_ptree::Text(unreadable);
    // A save that shows only the keys neither needs the key file nor may create it.
    if (ZMKeysOnlySave::Active())
        return std::string();
    QString warning;
    const QString stored = ZMProtectedPassword::Protect(clear, &warning);
    warn(warning);
    return zm_ptree::Text(stored);
}

// --- The access kinds that do not depend on a value type.

void PasswordAccess::setDefault(void* s) const
{
    m_Clear(s).clear();
    m_Unreadable(s).clear();
}

bool PasswordAccess::same(const void* a, const void* b) const
{
    // Two passwords that could not be read both have an empty clear text; only the kept stored
    // texts tell them apart.
    return m_Clear(a) == m_Clear(b) && m_Unreadable(a) == m_Unreadable(b);
}

// Not a plain read of a member: protecting the password can show a warning, so avoid calling this
// where the text is not needed.
std::string PasswordAccess::write(const void* s) const
{
    return ProtectedPasswordText(m_Clear(s), m_Unreadable(s));
}

bool PasswordAccess::read(void* s, const std::string& text) const
{
    ReadProtectedPassword(text, m_Clear(s), m_Unreadable(s));
    return true;
}

std::string PasswordAccess::show(const void* s) const
{
    return zm_ptree::Text(m_Clear(s));
}

bool PasswordAccess::take(void* s, const std::string& text) const
{
    const QString clear = zm_ptree::FromText(text);
    // An unreadable password is shown as an empty box. When that box comes back unchanged, the
    // kept stored text must survive; only a text that differs replaces the password and drops it.
    if (clear != m_Clear(s)) {
        m_Clear(s) = clear;
        m_Unreadable(s).clear();
    }
    return true;
}

void LinkEndAccess::setDefault(void* s) const
{
    // Reached through the projection, so the same code serves a link field that is a member and
    // one that belongs to a base class.
    links(s).Clear();
}

bool LinkEndAccess::same(const void* a, const void* b) const
{
    return links(a).GetLinkRecords() == links(b).GetLinkRecords();
}

void LinkEndAccess::loadNode(void* s, const ptree& node, const std::string&,
                             const std::string&) const
{
    // Without this test, a node that has no "link" children would be handed to FromPropertyTree
    // too, and links already present could be lost.
    if (node.find("link") != node.not_found())
        links(s).FromPropertyTree(node);
}

void LinkEndAccess::saveNode(const void* s, ptree& node, const std::string&,
                             const std::string&) const
{
    links(s).ToPropertyTree(node, std::string());
}

ZMLinkBase* LinkEndAccess::link(void* s) const
{
    return &links(s);
}

void PartAccess::setDefault(void* s) const
{
    // Each PartAccess method that takes an object first turns it into its part and then asks the
    // inner access. Parts may be nested: the inner access can be a PartAccess itself, and the
    // projections are then applied from the outermost object inwards.
    m_pInner->setDefault(m_Project(s));
}

bool PartAccess::same(const void* a, const void* b) const
{
    return m_pInner->same(m_Project(a), m_Project(b));
}

std::string PartAccess::write(const void* s) const
{
    return m_pInner->write(m_Project(s));
}

bool PartAccess::read(void* s, const std::string& text) const
{
    return m_pInner->read(m_Project(s), text);
}

std::string PartAccess::show(const void* s) const
{
    return m_pInner->show(m_Project(s));
}

bool PartAccess::take(void* s, const std::string& text) const
{
    // Forwarded as take and not as read: for a password row the two differ, and the base class's
    // take would end in read and treat typed text as stored text.
    return m_pInner->take(m_Project(s), text);
}

void PartAccess::loadNode(void* s, const ptree& node, const std::string& key,
                          const std::string& mode) const
{
    m_pInner->loadNode(m_Project(s), node, key, mode);
}

void PartAccess::saveNode(const void* s, ptree& node, const std::string& key,
                          const std::string& mode) const
{
    m_pInner->saveNode(m_Project(s), node, key, mode);
}

ptree* PartAccess::describeNode(const void* s, ptree& parent, const std::string& key,
                                const std::string& title, const std::string& editor) const
{
    // The key is passed on unchanged, so a part's row has the same key in the owner's sheet as in
    // the part's own table.
    return m_pInner->describeNode(m_Project(s), parent, key, title, editor);
}

void PartAccess::updateNode(void* s, ptree& tree, const std::string& key) const
{
    m_pInner->updateNode(m_Project(s), tree, key);
}

bool PartAccess::clamp(void* s, double lowest, double highest) const
{
    return m_pInner->clamp(m_Project(s), lowest, highest);
}

bool PartAccess::defaultWithin(double lowest, double highest) const
{
    // Depends on the row's default alone, so there is no object to project.
    return m_pInner->defaultWithin(lowest, highest);
}

std::string PartAccess::defaultText() const
{
    return m_pInner->defaultText();
}

std::size_t PartAccess::cut(void* s, std::size_t longest) const
{
    return m_pInner->cut(m_Project(s), longest);
}

ZMLinkBase* PartAccess::link(void* s) const
{
    return m_pInner->link(m_Project(s));
}

// The header declares these instantiations extern, so users of the header compile no copies of
// their own. Each one declared there needs its definition here, or the program does not link.
template class MemberAccess<int>;
template class MemberAccess<bool>;
template class MemberAccess<double>;
template class MemberAccess<QColor>;
template class MemberAccess<QString>;
template class LinkAccess<ZMLinkColor>;
template class LinkAccess<ZMLinkInt>;
template class LinkAccess<ZMLinkBool>;
template class LinkAccess<ZMLinkDouble>;
template class LinkAccess<ZMLinkString>;

namespace {

// A colour row whose node carries no value takes the colour its present one is stored as: a valid
// colour stays, an invalid one becomes the opaque black that it is saved and painted as, so that
// what the element holds is what its file says.
void takeStoredColour(void* s, const FieldRow& row)
{
    // Writing and reading back passes the colour through its stored form. Rows of other codecs
    // keep their present value.
    if (row.GetCodec() == Codec::Colour)
        row.Access().read(s, row.Access().write(s));
}

// The tables alive, for Built(); they are built under the one-time initialisation of statics,
// possibly on several threads.
std::mutex& builtMutex()
{
    // A local static is made on first use, so a table built while another file's statics are being
    // initialised already finds the mutex ready.
    static std::mutex mutex;
    return mutex;
}

std::vector<const FieldTable*>& builtTables()
{
    // A table's constructor calls this, so the list is complete before that table is. Statics are
    // destroyed in the reverse order, and the destructor of a static table therefore still finds
    // the list.
    static std::vector<const FieldTable*> tables;
    return tables;
}

} // namespace

// --- Rows.

FieldRow::FieldRow(const FieldRow& partRow, Projection projection)
    : FieldRow(partRow.m_pKey, partRow.m_eCodec, partRow.m_pEditor,
               std::make_shared<PartAccess>(partRow.m_pAccess, projection))
{
    // The constructor above passes on only the key, the codec, the editor and the access. The
    // other settings are copied one by one, and one that is left out has its class default in rows
    // taken from a part.
    m_eStorage = partRow.m_eStorage;
    m_pGroup = partRow.m_pGroup;
    m_pTitle = partRow.m_pTitle;
    m_pOptions = partRow.m_pOptions;
    m_bMissingValueAsEmpty = partRow.m_bMissingValueAsEmpty;
    m_bSheetMissingValueAsEmpty = partRow.m_bSheetMissingValueAsEmpty;
    // Set, not copied: partRow may be a row its own table made directly.
    m_bFromPart = true;
    m_bRanged = partRow.m_bRanged;
    m_dLowest = partRow.m_dLowest;
    m_dHighest = partRow.m_dHighest;
    m_eRangeKind = partRow.m_eRangeKind;
    m_dBearableLowest = partRow.m_dBearableLowest;
    m_dBearableHighest = partRow.m_dBearableHighest;
    m_dSafeEntry = partRow.m_dSafeEntry;
    m_uLongest = partRow.m_uLongest;
    m_iOmittingSaveFlags = partRow.m_iOmittingSaveFlags;
    m_pPluginName = partRow.m_pPluginName;
    m_pPluginText = partRow.m_pPluginText;
    m_eControl = partRow.m_eControl;
    m_pControlName = partRow.m_pControlName;
    m_pLabelName = partRow.m_pLabelName;
    m_pLabelText = partRow.m_pLabelText;
}

std::string FieldRow::PluginText(const void* s) const
{
    const std::string stored = m_pAccess->write(s);
    // Without a converting function, the plugin parameter has the same text as the stored value.
    return m_pPluginText != nullptr ? m_pPluginText(stored) : stored;
}

void FieldRow::setSheet(const char* group, const char* title, const char* editor)
{
    ZM_ASSERT(group != nullptr && title != nullptr);
    m_pGroup = group;
    m_pTitle = title;
    // A null editor leaves the one the row already has, usually that of its codec.
    if (editor != nullptr)
        m_pEditor = editor;
}

void FieldRow::setRange(double lowest, double highest)
{
    // A custom row of a number (a port) states what its reader takes, for its control.
    const bool numeric = m_eCodec == Codec::Int || m_eCodec == Codec::UInt ||
                         m_eCodec == Codec::Double || m_eCodec == Codec::Custom ||
                         (m_eCodec == Codec::Link && m_pAccess->holdsNumber());
    ZM_ASSERT(numeric && lowest <= highest);
    m_bRanged = true;
    m_dLowest = lowest;
    m_dHighest = highest;
}

void FieldRow::setBearable(double lowest, double highest)
{
    // The range kind must still be EditorOnly, so a row can be made bearable once and cannot be an
    // index row as well. m_bRanged is left alone; takeEditorRange settles the editor's range
    // later.
    ZM_ASSERT(lowest <= highest && m_eRangeKind == RangeKind::EditorOnly);
    m_eRangeKind = RangeKind::Bearable;
    m_dBearableLowest = lowest;
    m_dBearableHighest = highest;
}

void FieldRow::setIndex(double first, double last, RangeKind kind, double safe)
{
    setRange(first, last);
    // keepWithin stores this entry in place of an index outside the list, so it has to be a member
    // of the list itself.
    const bool safeInList = safe >= first && safe <= last;
    ZM_ASSERT(safeInList && m_eRangeKind == RangeKind::EditorOnly);
    m_eRangeKind = kind;
    m_dSafeEntry = safe;
}

void FieldRow::setLength(std::size_t longest)
{
    const bool text = m_eCodec == Codec::Text || m_eCodec == Codec::Font ||
                      m_eCodec == Codec::Password || m_eCodec == Codec::Custom ||
                      m_eCodec == Codec::Link;
    // Zero is refused: a row may go without a length, but not have one that admits no text. The
    // limit counts characters, not bytes.
    ZM_ASSERT(text && longest > 0);
    m_uLongest = longest;
}

void FieldRow::setControl(ControlKind kind, const char* control, const char* label,
                          const char* text)
{
    // A check box carries its own text and must come without a label, while the other kinds need
    // one. Comparing the two flags covers both rules: a check with a label and another kind
    // without one both give false.
    const bool boxCarriesItsText = (kind == ControlKind::Check) == (label == nullptr);
    ZM_ASSERT(kind != ControlKind::None && control != nullptr && text != nullptr && *text != '\0' &&
              boxCarriesItsText);
    m_eControl = kind;
    m_pControlName = control;
    m_pLabelName = label;
    m_pLabelText = text;
}

// Run once per row by the table's constructor, after the row's settings have been made. It fills
// in a missing range and then asserts that range, bearable range, length and default agree.
void FieldRow::takeEditorRange()
{
    // Only a shown row has the editor a user meets; a row's own codec names one too.
    const bool numeric = m_eCodec == Codec::Int || m_eCodec == Codec::UInt ||
                         m_eCodec == Codec::Double ||
                         (m_eCodec == Codec::Link && m_pAccess->holdsNumber());
    double lowest = 0;
    double highest = 0;
    // A bearable row's editor offers its kind's range within what the station bears.
    if (numeric && IsShown() && !m_bRanged && EditorRange(m_pEditor, lowest, highest)) {
        // A shown "int" row (-65535 to 65535) that bears 0 to 100000 gets the range 0 to 65535. If
        // the two ranges do not meet, the editor's ends stay and the assertion below fails.
        if (m_eRangeKind == RangeKind::Bearable && lowest <= m_dBearableHighest &&
            highest >= m_dBearableLowest) {
            lowest = std::max(lowest, m_dBearableLowest);
            highest = std::min(highest, m_dBearableHighest);
        }
        setRange(lowest, highest);
    }
    if (m_eRangeKind == RangeKind::Bearable) {
        // No range was given or found, as for a row that is not shown or whose editor has no fixed
        // ends; the bearable range then also bounds what is typed.
        if (!m_bRanged)
            setRange(m_dBearableLowest, m_dBearableHighest);
        const bool editorWithinBearable =
            m_dLowest >= m_dBearableLowest && m_dHighest <= m_dBearableHighest;
        ZM_ASSERT(editorWithinBearable);
    }
    // Tested after the range is settled. Rows that hold no number accept any range here.
    const bool defaultWithinRange = !m_bRanged || m_pAccess->defaultWithin(m_dLowest, m_dHighest);
    ZM_ASSERT(defaultWithinRange);
    // Rows whose default is not a text return an empty one, count zero characters and pass.
    const bool defaultWithinLength =
        !HasLength() || TextCharacters(m_pAccess->defaultText()) <= m_uLongest;
    ZM_ASSERT(defaultWithinLength);
}

// --- The table.

FieldTable::FieldTable(std::vector<FieldRow> rows, const std::type_info& type)
    : m_lRows(std::move(rows)), m_rType(type)
{
    for (std::size_t i = 0; i < m_lRows.size(); ++i) {
        // Must come before the registration below, which passes on the bounds that this call
        // settles.
        m_lRows[i].takeEditorRange();
        const FieldRow& row = m_lRows[i];
        // Link rows go to the walk list and are absent from the key index, so Find returns null
        // for them and the callers treat them on their own.
        if (row.IsLink())
            m_lWalk.push_back(i);
        else
            m_lByKey.emplace_back(row.Key(), i);
        if (row.IsShown())
            m_lSheet.push_back(i);
    }
    // Find searches this index by halving, which needs it sorted. Sorting also brings equal keys
    // next to each other, so comparing neighbours finds each duplicate.
    std::sort(m_lByKey.begin(), m_lByKey.end());
    for (std::size_t i = 1; i < m_lByKey.size(); ++i) {
        const bool oneRowPerStoredKey = m_lByKey[i - 1].first != m_lByKey[i].first;
        ZM_ASSERT(oneRowPerStoredKey);
    }
    sortBy(m_lSheet, &FieldRow::SheetPosition);
    sortBy(m_lWalk, &FieldRow::WalkPosition);
    // The registry has an order of its own, apart from those of the sheet and the walk, so its
    // rows are collected and sorted separately.
    std::vector<std::size_t> registered;
    for (std::size_t i = 0; i < m_lRows.size(); ++i) {
        if (m_lRows[i].RegistersAttribute())
            registered.push_back(i);
    }
    sortBy(registered, &FieldRow::RegistryPosition);
    for (const std::size_t i : registered)
        m_lRows[i].Access().registerAttribute(m_lRows[i].BoundsStoredValues(),
                                              m_lRows[i].BearableLowest(),
                                              m_lRows[i].BearableHighest());
    // The last step, so that Built() on another thread does not meet a table whose indexes are
    // still being filled. The address is stored, so the table must stay where it was built.
    const std::lock_guard<std::mutex> lock(builtMutex());
    builtTables().push_back(this);
}

FieldTable::~FieldTable()
{
    const std::lock_guard<std::mutex> lock(builtMutex());
    std::vector<const FieldTable*>& tables = builtTables();
    tables.erase(std::remove(tables.begin(), tables.end(), this), tables.end());
}

// Returns false when the sheet needs no ends: the row has no range, is not shown, or its editor
// already has the same ends. lowest and highest are meaningful only after true.
bool FieldTable::SheetRangeOf(const FieldRow& row, double& lowest, double& highest)
{
    if (!row.HasRange() || !row.IsShown())
        return false;
    lowest = row.Lowest();
    highest = row.Highest();
    // A null editor counts as "text", as in describe. "text" has no fixed ends, so the row's full
    // range is returned.
    return SheetRange(row.Editor() != nullptr ? row.Editor() : "text", lowest, highest);
}

std::vector<const FieldTable*> FieldTable::Built()
{
    // The list is copied under the lock, so the caller can go through it without holding the
    // mutex. The pointers are good for as long as the tables live.
    const std::lock_guard<std::mutex> lock(builtMutex());
    return builtTables();
}

const FieldRow* FieldTable::Find(std::string_view key) const
{
    const auto it = std::lower_bound(m_lByKey.begin(), m_lByKey.end(), key,
                                     [](const std::pair<std::string_view, std::size_t>& e,
                                        std::string_view k) { return e.first < k; });
    // lower_bound gives the first key not less than the one sought, which may be a different key,
    // so equality is tested as well.
    return it != m_lByKey.end() && it->first == key ? &m_lRows[it->second] : nullptr;
}

void FieldTable::setDefaults(void* s) const
{
    // Covers every row, also those that are not stored. For a link row this drops its links along
    // with its value.
    for (const FieldRow& row : m_lRows)
        row.Access().setDefault(s);
}

// Plain rows are read in the order of the node's children, link rows afterwards in walk order. A
// row the node does not mention keeps its present value, so defaults have to be set beforehand if
// they are wanted. When a key occurs twice, the later readable value stands.
void FieldTable::load(void* s, const ptree& node, const std::string& mode) const
{
    for (const auto& child : node) {
        if (child.first != zm_ptree::kProperty)
            continue;
        const auto name = zm_ptree::Attribute(child.second, zm_ptree::kName);
        const FieldRow* row = name ? Find(*name) : nullptr;
        if (row == nullptr || !row->IsRead())
            continue;
        if (const auto value = zm_ptree::Attribute(child.second, zm_ptree::kValue)) {
            // A readable value is then checked against the row's range. A refused one leaves the
            // member untouched, and the warning names the value it still has.
            if (readWithin(s, *row, *value, node))
                keepWithin(s, *row, node);
            else
                warnUnread(s, *row, *value, node);
        } else if (row->ReadsMissingValueAsEmpty())
            row->Access().read(s, std::string());
        else
            takeStoredColour(s, *row);
    }
    for (const std::size_t i : m_lWalk) {
        const FieldRow& row = m_lRows[i];
        if (!row.IsRead())
            continue;
        // The order matters: the field loads first, so that the warning can name the value it
        // holds afterwards and the cut works on the text just loaded. keepWithin is not applied to
        // link rows; their bounds were handed to the attribute registry.
        row.Access().loadNode(s, node, row.Key(), mode);
        warnUnreadLink(s, row, node);
        if (row.HasLength())
            cutWithin(s, row, node);
    }
}

// A link field keeps a value it cannot read as a plain row does, and says so as a plain row does.
void FieldTable::warnUnreadLink(const void* s, const FieldRow& row, const ptree& node) const
{
    for (const auto& child : node) {
        if (child.first != zm_ptree::kProperty ||
            zm_ptree::AttributeText(child.second, zm_ptree::kName) != row.Key())
            continue;
        // A property without a value is no unreadable one and gives no warning. Link ends do not
        // warn either, as their readsStored accepts any text.
        const auto value = zm_ptree::Attribute(child.second, zm_ptree::kValue);
        if (value && !row.Access().readsStored(*value))
            warnUnread(s, row, *value, node);
    }
}

// Writes the rows in table order, values equal to their default included. A row is left out when
// it is not stored or when saveFlags shares at least one bit with its omitting flags.
void FieldTable::save(const void* s, ptree& node, const std::string& mode, int saveFlags) const
{
    for (const FieldRow& row : m_lRows) {
        if (row.GetStorage() == Storage::NotStored || (row.OmittingSaveFlags() & saveFlags) != 0)
            continue;
        if (row.IsLink())
            row.Access().saveNode(s, node, row.Key(), mode);
        else
            zm_ptree::AppendProperty(node, row.Key(), row.Access().write(s));
    }
}

void FieldTable::getProperties(const void* s, ptree& tree) const
{
    ptree* group = nullptr;
    const char* groupTitle = nullptr;
    for (const std::size_t i : m_lSheet) {
        const FieldRow& row = m_lRows[i];
        ptree* parent = &tree;
        // A root row ends the current group. With rows A and B in group G, C at the root and D in
        // G again, the tree gets G with A and B, then C, then a second G with D.
        if (row.IsShownAtRoot()) {
            group = nullptr;
            groupTitle = nullptr;
        } else {
            // The titles are compared as text, since equal literals need not share an address. The
            // null test comes first because groupTitle is null until a group is open.
            if (group == nullptr || std::strcmp(groupTitle, row.Group()) != 0) {
                group = &zm_ptree::AppendGroup(tree, Translated(row.Group()));
                groupTitle = row.Group();
            }
            parent = group;
        }
        describe(s, row, *parent);
    }
}

namespace {

using HeldValues = std::vector<std::pair<ptree*, std::string>>;

// A link row takes its value with its links (updateNode): a text beyond the row's length is held
// back from it, as a plain row's is refused, its node being without the value meanwhile, so the
// field keeps its own.
void holdBackBeyondLength(const FieldRow& row, ptree& edited, HeldValues& held)
{
    const auto value = zm_ptree::Attribute(edited, zm_ptree::kValue);
    if (!value || !row.HasLength() || TextBytesOf(*value, row.Longest()) == value->size())
        return;
    ptree& attributes = edited.get_child(zm_ptree::kXmlAttr);
    // The address of the attributes is kept, so the node must stay in the tree until
    // updateProperties restores the value.
    held.emplace_back(&attributes, *value);
    attributes.erase(zm_ptree::kValue);
}

} // namespace

// Works in three steps: plain rows take their values while the tree is walked and the link rows
// met are marked; the marked link rows then read the whole tree; last, the values held back are
// restored in the caller's tree.
void FieldTable::updateProperties(void* s, ptree& tree) const
{
    // A link takes its rows only when one of them stands where the sheet shows it: a link row of
    // a group met at the top level, or the reverse, changes nothing.
    std::vector<bool> linkMet(m_lWalk.size(), false);
    HeldValues held;
    const auto meetLink = [&](ptree& edited, std::string_view name, bool atRoot) {
        // Searched one by one because link rows are not in the key index.
        for (std::size_t w = 0; w < m_lWalk.size(); ++w) {
            const FieldRow& row = m_lRows[m_lWalk[w]];
            if (row.IsShown() && row.IsShownAtRoot() == atRoot && name == row.Key()) {
                linkMet[w] = true;
                holdBackBeyondLength(row, edited, held);
            }
        }
    };
    const auto take = [&](ptree& edited, bool atRoot) {
        const auto name = zm_ptree::Attribute(edited, zm_ptree::kName);
        // Must run before the plain lookup, which returns early for a link row's name.
        if (name)
            meetLink(edited, *name, atRoot);
        const FieldRow* row = name ? Find(*name) : nullptr;
        if (row == nullptr || !row->IsShown() || row->IsShownAtRoot() != atRoot)
            return;
        // The result is not looked at: a refused text leaves the row's former value in place.
        if (const auto value = zm_ptree::Attribute(edited, zm_ptree::kValue))
            takeAsStored(s, *row, *value);
        else if (row->TakesMissingSheetValueAsEmpty())
            takeAsStored(s, *row, std::string());
        else
            takeStoredColour(s, *row);
    };
    for (auto& child : tree) {
        if (child.first == zm_ptree::kGroup) {
            for (auto& inner : child.second) {
                // Only the properties directly inside a group count; a group within a group is
                // passed over.
                if (inner.first == zm_ptree::kProperty)
                    take(inner.second, false);
            }
        } else if (child.first == zm_ptree::kProperty) {
            take(child.second, true);
        }
    }
    for (std::size_t w = 0; w < m_lWalk.size(); ++w) {
        const FieldRow& row = m_lRows[m_lWalk[w]];
        // Called once per link row however often its property occurs, as the field looks up its
        // rows in the whole tree itself.
        if (linkMet[w])
            row.Access().updateNode(s, tree, row.Key());
    }
    // Has to follow the last updateNode, or a link field would still meet the overlong text.
    for (const auto& [attributes, value] : held)
        attributes->put(zm_ptree::kValue, value);
}

// One pointer per link row, in walk order. They point into s and are good only while that object
// lives.
std::vector<ZMLinkBase*> FieldTable::linkFields(void* s) const
{
    std::vector<ZMLinkBase*> fields;
    fields.reserve(m_lWalk.size());
    for (const std::size_t i : m_lWalk)
        fields.push_back(m_lRows[i].Access().link(s));
    return fields;
}

std::vector<std::string> FieldTable::differences(const void* a, const void* b) const
{
    std::vector<std::string> keys;
    for (const FieldRow& row : m_lRows) {
        // What counts as equal is the access's choice: a link row compares its value and link
        // records but not the link GUID, so a copy under another GUID shows no difference.
        if (!row.Access().same(a, b))
            keys.emplace_back(row.Key());
    }
    return keys;
}

void FieldTable::pluginParameters(const void* s, ptree& parameters) const
{
    for (const FieldRow& row : m_lRows) {
        if (row.PluginName() != nullptr)
            parameters.put(std::string("<xmlattr>.") + row.PluginName(), row.PluginText(s));
    }
}

bool FieldTable::text(const void* s, std::string_view key, std::string& text) const
{
    const FieldRow* row = Find(key);
    if (row == nullptr)
        return false;
    // Gives the text as the sheet shows it, which for a password row is the clear text and not the
    // stored form.
    text = row->Access().show(s);
    return true;
}

bool FieldTable::takeText(void* s, std::string_view key, const std::string& text) const
{
    const FieldRow* row = Find(key);
    // Uses the range for typed values, which can be narrower than the one updateProperties
    // applies. For a row of 0 to 100 that bears up to 1000, "500" is refused here but accepted
    // there.
    return row != nullptr && takeWithin(s, *row, text);
}

void FieldTable::keepWithin(void* s, const FieldRow& row, const ptree& node) const
{
    const RangeKind kind = row.GetRangeKind();
    // Rows of these kinds keep a loaded value even when it lies outside the range, which then
    // limits only what is typed.
    if (!row.HasRange() || kind == RangeKind::EditorOnly || kind == RangeKind::IndexKept)
        return;
    // Taken before clamp changes the member, as the warning has to quote the value that was
    // loaded.
    const std::string stored = row.Access().write(s);
    const bool bearable = kind == RangeKind::Bearable;
    const double lowest = bearable ? row.BearableLowest() : row.Lowest();
    const double highest = bearable ? row.BearableHighest() : row.Highest();
    if (!row.Access().clamp(s, lowest, highest))
        return;
    // clamp moved the value to the nearer end, which suits a bearable number but would pick an
    // arbitrary entry of a list. With entries 0 to 5 and SafeEntry() 2, a stored 9 first becomes 5
    // and then 2. Seventeen digits keep a large entry out of exponent form, which a whole-number
    // reader would refuse.
    if (!bearable)
        row.Access().read(s, QString::number(row.SafeEntry(), 'g', 17).toStdString());
    WarnOutsideRange(node, row.Key(), zm_ptree::FromText(stored), lowest, highest,
                     zm_ptree::FromText(row.Access().write(s)));
}

void FieldTable::warnUnread(const void* s, const FieldRow& row, const std::string& stored,
                            const ptree& node) const
{
    WarnUnreadable(node, row.Key(), stored, zm_ptree::FromText(row.Access().write(s)));
}

bool FieldTable::readWithin(void* s, const FieldRow& row, const std::string& text,
                            const ptree& node) const
{
    const std::size_t bytes = row.HasLength() ? TextBytesOf(text, row.Longest()) : text.size();
    if (bytes == text.size())
        return row.Access().read(s, text);
    if (row.LoadsWholeOrNot()) {
        warnNotLoaded(row, TextCharacters(text), node);
        // True although nothing was read: the user has already been told, and false would make
        // load add a second warning that the text is unreadable.
        return true;
    }
    warnCut(row, TextCharacters(text), node);
    return row.Access().read(s, text.substr(0, bytes));
}

void FieldTable::cutWithin(void* s, const FieldRow& row, const ptree& node) const
{
    // Zero can stand for "not cut" because a length is at least 1, so a text that was cut had at
    // least two characters.
    if (const std::size_t stored = row.Access().cut(s, row.Longest()))
        warnCut(row, stored, node);
}

bool FieldTable::takeWithin(void* s, const FieldRow& row, const std::string& text) const
{
    if (row.HasLength() && TextBytesOf(text, row.Longest()) < text.size())
        return false;
    if (!row.HasRange())
        return row.Access().take(s, text);
    // The new text is stored first and tested in place, so the former value is saved as text for
    // going back. With a range of 0 to 100 and a value of 40, "250" is stored, clamp finds it
    // outside and makes it 100, and reading "40" restores the old value before false is returned.
    // Rows without a range have left above, so a password is not protected just to make this copy.
    const std::string before = row.Access().write(s);
    if (!row.Access().take(s, text))
        return false;
    if (!row.Access().clamp(s, row.Lowest(), row.Highest()))
        return true;
    row.Access().read(s, before);
    return false;
}

// The counterpart of takeWithin for the edited sheet tree, which may bring back a loaded value
// that lies beyond the editor's range. A bearable row is therefore tested against its bearable
// range, and the kinds that keep stored values are not tested at all. A text that is too long is
// still refused.
bool FieldTable::takeAsStored(void* s, const FieldRow& row, const std::string& text) const
{
    if (row.HasLength() && TextBytesOf(text, row.Longest()) < text.size())
        return false;
    const RangeKind kind = row.GetRangeKind();
    if (!row.HasRange() || kind == RangeKind::EditorOnly || kind == RangeKind::IndexKept)
        return row.Access().take(s, text);
    const std::string before = row.Access().write(s);
    if (!row.Access().take(s, text))
        return false;
    const bool bearable = kind == RangeKind::Bearable;
    // clamp returning true means the value was outside; the end it was moved to is discarded by
    // reading the former text back.
    if (!row.Access().clamp(s, bearable ? row.BearableLowest() : row.Lowest(),
                            bearable ? row.BearableHighest() : row.Highest()))
        return true;
    row.Access().read(s, before);
    return false;
}

void FieldTable::describe(const void* s, const FieldRow& row, ptree& parent) const
{
    const QString title = Translated(row.Title());
    const char* editor = row.Editor() != nullptr ? row.Editor() : "text";
    const char* options = row.EditorOptions() != nullptr ? row.EditorOptions() : "";
    if (!row.IsLink()) {
        ptree& described =
            zm_ptree::AppendRow(parent, row.Key(), title, editor, row.Access().show(s), options);
        double lowest = 0;
        double highest = 0;
        // The ends are attached only when they differ from those the editor has by itself.
        if (SheetRangeOf(row, lowest, highest)) {
            zm_ptree::AppendAttribute(described, kSheetLowest, zm_ptree::DoubleText(lowest));
            zm_ptree::AppendAttribute(described, kSheetHighest, zm_ptree::DoubleText(highest));
        }
        describeLength(row, editor, described);
        return;
    }
    // A link field builds its own sheet row, so the options and the length are added to the row it
    // returns. A link end returns null and has no row to add them to.
    ptree* described =
        row.Access().describeNode(s, parent, row.Key(), zm_ptree::Text(title), editor);
    if (described != nullptr && *options != '\0')
        zm_ptree::AppendAttribute(*described, zm_ptree::kEditorOptions, options);
    if (described != nullptr)
        describeLength(row, editor, *described);
}

// The sheet refuses a text typed beyond the row's length with the reason, before it reaches the
// row; rows edited by choosing (a flag, a colour, a font) need no length told.
void FieldTable::describeLength(const FieldRow& row, const char* editor, ptree& described)
{
    if (row.HasLength() &&
        (std::strcmp(editor, "text") == 0 || std::strcmp(editor, "password") == 0))
        zm_ptree::AppendAttribute(described, kSheetLongest, std::to_string(row.Longest()));
}

void FieldTable::sortBy(std::vector<std::size_t>& order, int (FieldRow::*position)() const) const
{
    const auto key = [&](std::size_t i) {
        // A negative position means that none was given, and the row's index in the table is used.
        // If the last of four rows is given position 1, the keys are 0, 1, 2, 1 and the order is
        // 0, 1, 3, 2: the stable sort places it just after the row whose index is 1.
        const int given = (m_lRows[i].*position)();
        return given >= 0 ? static_cast<long>(given) : static_cast<long>(i);
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
}

} // namespace zm_settings
