#include "fbd/blocks/qzm_embedded_fbd_base.h"

#include "fbd/model/qzm_fs_entries_list.h"
#include "fbd/model/qzm_fs_fbd_libraries.h"

#include <QCoreApplication>

#include <algorithm>
#include <map>
#include <mutex>

namespace zm_embedded_fbd {

namespace {

std::string translated(const char* source)
{
    return QCoreApplication::translate("QObject", source).toUtf8().toStdString();
}

struct Linked
{
    std::mutex mutex;
    std::vector<Zm::uint32_t> ids;
    // Asked when wanted, not at registration: a group's table may not be built yet then.
    std::map<Zm::uint32_t, ZMEmbeddedFBDClass> classes;
};

Linked& linked()
{
    static Linked l;
    return l;
}

} // namespace

// The whole English text is the translation's source, so a translator sees the block's text as
// one piece.
std::string DescriptionText(const ZMEmbeddedFBDFrame& frame)
{
    if (!frame.title || !*frame.title)
        return {};
    std::string text =
        "Functional block \"" + frame.caption + "\".\n" + frame.title + "\nDescription:";
    if (frame.body && *frame.body)
        text += std::string("\n") + frame.body;
    return translated(text.c_str());
}

fbd_draw_info DrawInfo(const ZMEmbeddedFBDFrame& frame)
{
    fbd_draw_info info;
    info.caption = frame.infoCaption.empty() ? frame.caption : frame.infoCaption;
    info.pins = fbd_draw_info::Pins(Zm::uint32_t(frame.inputs.size() + 1),
                                    Zm::uint32_t(frame.outputs.size()));
    info.draw_type = frame.drawType;
    return info;
}

void InitPins(IZMFBD& fbd, const ZMEmbeddedFBDFrame& frame)
{
    fbd.ClearFBDParams();
    fbd.SetFBDCaption(frame.caption);
    fbd.CreateAndAddFBDValueEntry(tdIN, "", 0);
    for (const std::string& title : frame.inputs)
        fbd.CreateAndAddFBDValueEntry(tdIN, title, 0);
    for (const std::string& title : frame.outputs)
        fbd.CreateAndAddFBDValueEntry(tdOUT, title, 0);
}

std::vector<Zm::uint32_t> ClassIds()
{
    Linked& l = linked();
    std::lock_guard guard(l.mutex);
    std::vector<Zm::uint32_t> ids = l.ids;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

namespace {

// What the linked class answers to the question; false for a class not linked in.
bool answer(Zm::uint32_t classId, bool (*ZMEmbeddedFBDClass::*question)())
{
    bool (*asked)() = nullptr;
    {
        Linked& l = linked();
        std::lock_guard guard(l.mutex);
        const auto it = l.classes.find(classId);
        if (it != l.classes.end())
            asked = it->second.*question;
    }
    return asked && asked();
}

} // namespace

bool ComputesNothing(Zm::uint32_t classId)
{
    return answer(classId, &ZMEmbeddedFBDClass::computesNothing);
}

bool KeepsState(Zm::uint32_t classId)
{
    return answer(classId, &ZMEmbeddedFBDClass::keepsState);
}

// The blocks read these inputs through the host's word getters, which refuse a real number the
// word cannot hold; a diagram's constant may be a real of any value (the constant dialog offers
// REAL and LREAL on every pin), so the export needs to know them.
std::vector<ZMWholeInput> WholeInputs(Zm::uint32_t classId)
{
    struct Row
    {
        Zm::uint32_t classId;
        CZMDataDimension type;
        std::vector<int> inputs;
    };
    // clang-format off
    static const Row rows[] = {
        {101, dtUSINT, {1, 2}},         // ~A: A, N
        {102, dtUSINT, {1, 2, 3}},      // A&B: A, B, N
        {103, dtUSINT, {1, 2, 3}},      // A|B
        {104, dtUSINT, {1, 2, 3}},      // A^B
        {105, dtUSINT, {1, 2, 3}},      // A<<B
        {106, dtUSINT, {1, 2, 3}},      // A>>B
        {107, dtUSINT, {1, 2, 3}},      // ROL
        {108, dtUSINT, {1, 2, 3}},      // ROR
        {110, dtUSINT, {1}},            // UPB
        {111, dtUSINT, {1, 2}},         // WHL
        {112, dtUINT, {1}},             // HLW
        {113, dtUINT, {1, 2}},          // DHL
        {114, dtUDINT, {1}},            // HLD
        {115, dtUSINT, {1, 2, 3}},      // TEST
        {116, dtUSINT, {1, 2, 3}},      // RB
        {117, dtUSINT, {1, 2, 3}},      // SB
        {118, dtUSINT, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, // SB8: A, N, the bit numbers
        {605, dtUSINT, {1}},            // BTSEL
        {606, dtUSINT, {1}},            // RBSEL
        {702, dtUSINT, {2}},            // mTR(8)
        {704, dtUINT, {2}},             // mTR(16)
        {706, dtUDINT, {2}},            // mTR(32)
        {708, dtUDINT, {3, 4}},         // mTR(64)
        {709, dtUDINT, {2}},            // tOn
        {710, dtUDINT, {2}},            // tOff
        {714, dtUDINT, {2}},            // tOn sec
        {715, dtUDINT, {2}},            // tOff sec
        {802, dtUSINT, {1}},            // G1
        {804, dtUSINT, {1, 2}},         // PILA
        {806, dtUSINT, {1}},            // TIME
        {807, dtUSINT, {1}},            // DATE
        {1004, dtUDINT, {1}},           // INB
        {1005, dtUDINT, {1}},           // INW
        {1006, dtUDINT, {1}},           // INDW
        {1013, dtUDINT, {1}},           // OUTB: the address; the value below
        {1013, dtUSINT, {2}},
        {1014, dtUDINT, {1}},           // OUTW
        {1014, dtUINT, {2}},
        {1015, dtUDINT, {1, 2}},        // OUTDW
        {1101, dtUSINT, {4}},           // LRATE: REG
    };
    // clang-format on
    std::vector<ZMWholeInput> found;
    for (const Row& row : rows)
        if (row.classId == classId)
            for (int input : row.inputs)
                found.push_back({input, row.type});
    return found;
}

} // namespace zm_embedded_fbd

ZMEmbeddedFBDClasses::ZMEmbeddedFBDClasses(std::initializer_list<ZMEmbeddedFBDClass> classes)
{
    auto& l = zm_embedded_fbd::linked();
    std::lock_guard guard(l.mutex);
    for (const ZMEmbeddedFBDClass& c : classes) {
        m_Registrations.push_back(
            std::make_unique<ZMFBDEmbeddedRegistration>(c.classId, c.maker, c.info, c.comment));
        m_ClassIds.push_back(c.classId);
        l.ids.push_back(c.classId);
        l.classes.insert_or_assign(c.classId, c);
    }
}

ZMEmbeddedFBDClasses::~ZMEmbeddedFBDClasses()
{
    auto& l = zm_embedded_fbd::linked();
    std::lock_guard guard(l.mutex);
    for (Zm::uint32_t id : m_ClassIds) {
        const auto it = std::find(l.ids.begin(), l.ids.end(), id);
        if (it != l.ids.end())
            l.ids.erase(it);
        if (std::find(l.ids.begin(), l.ids.end(), id) == l.ids.end())
            l.classes.erase(id);
    }
}

// --- Pins.

double ZMEmbeddedFBDPins::Double(int i)
{
    double v = 0;
    Add(m_Fbd.GetValueFromEntryAnyDimensionAsDouble(tdIN, i, v));
    return v;
}

bool ZMEmbeddedFBDPins::Bool(int i)
{
    bool v = false;
    Add(m_Fbd.GetValueFromEntryAsBool(tdIN, i, v));
    return v;
}

unsigned char ZMEmbeddedFBDPins::Bit(int i)
{
    unsigned char v = 0;
    Add(m_Fbd.GetValueFromEntryAsBit(tdIN, i, v));
    return v;
}

unsigned char ZMEmbeddedFBDPins::Byte(int i)
{
    unsigned char v = 0;
    Add(m_Fbd.GetValueFromEntryAsByte(tdIN, i, v));
    return v;
}

unsigned short ZMEmbeddedFBDPins::Word(int i)
{
    unsigned short v = 0;
    Add(m_Fbd.GetValueFromEntryAsWord(tdIN, i, v));
    return v;
}

unsigned ZMEmbeddedFBDPins::DWord(int i)
{
    unsigned v = 0;
    Add(m_Fbd.GetValueFromEntryAsDWord(tdIN, i, v));
    return v;
}

Zm::int64_t ZMEmbeddedFBDPins::Int64(int i)
{
    Zm::int64_t v = 0;
    Add(m_Fbd.GetValueFromEntryAsInt64(tdIN, i, v));
    return v;
}

CZMDataDimension ZMEmbeddedFBDPins::Dimension(CZMDirection d, int i)
{
    CZMDataDimension dimension = dtBIT;
    Add(m_Fbd.GetValueEntryDataDimension(d, i, dimension));
    return dimension;
}

CZMEntry* ZMEmbeddedFBDPins::Entry(CZMDirection d, int i)
{
    CZMEntriesList* list = d == tdIN || d == tdOUT ? m_Fbd.GetEntriesList(d) : nullptr;
    return list ? list->GetEntry(i) : nullptr;
}
