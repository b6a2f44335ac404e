// A project with one element of every built screen element kind, each with every stored value
// changed and every link field linked to a variable: it saves, opens and saves again to the same
// XML, and every element reads back every value it stored; a number past its sheet editor's
// range is kept through the open, the sheet, an edit with its undo and redo, and the save.

#include "screens/base/zm_screen_element_type_ids.h"

#include "core/base/zm_core_ide_services.h"
#include "core/settings/zm_settings_field_table.h"

#include "tests/screens/graphics_items_settings/zm_item_settings_test_support.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

#include <cmath>
#include <limits>

namespace {

using namespace zm_test;
using T = ZMElementType;

// A stored value changed into another of the same kind.
std::string changed(const std::string& key, const std::string& value)
{
    if (key == "polygon") {
        QByteArray record(4, '\0');
        qToBigEndian(quint32(1), record.data());
        record.append(QByteArray::fromHex("4059000000000000bff0000000000000"));
        return record.toBase64().toStdString();
    }
    if (value == "true" || value == "false")
        return value == "true" ? "false" : "true";
    const QString text = QString::fromStdString(value);
    bool ok = false;
    const int number = text.toInt(&ok);
    if (ok)
        return std::to_string(number + 1);
    const double real = text.toDouble(&ok);
    if (ok)
        return QString::number(real + 0.5, 'g', 17).toStdString();
    if (value.size() == 9 && value[0] == '#')
        return value == "#FF123456" ? "#FF654321" : "#FF123456";
    return value + " changed";
}

// The element's stored node with every settings value changed and every link field linked to
// the variable.
ptree changedNode(ZMScreenBaseGraphicsItemElement& item)
{
    ptree node;
    item.Save(node, std::string());
    bool settings = false;
    for (auto& child : node) {
        if (child.first != "property")
            continue;
        const std::string key = child.second.get("<xmlattr>.name", "");
        if (settings)
            child.second.put("<xmlattr>.value",
                             changed(key, child.second.get("<xmlattr>.value", "")));
        settings = settings || key == "blocked";
    }
    // And a configured event of the element's kind.
    const bool timer = item.GetSubtype() == ZMScreenElementTypeIds::Timer;
    ZMEventsContainer events(timer ? ZMContainerEventsType::Timer : ZMContainerEventsType::Mouse);
    if (timer)
        addAction(events, ZMEventID::Timeout, ZMEventAction::CallProgram);
    else
        addAction(events, ZMEventID::MousePress, ZMEventAction::OpenScreen);
    ptree stored;
    events.Save(stored, std::string());
    node.add_child("events", stored.get_child("events"));
    return node;
}

// The "link" child of a property row for a record from the item to the variable.
ptree linkRecord(long self, long external, const QString& subname)
{
    ZMLinkDouble field;
    field.AddLink(self, external, ZMLinkType::property, tdIN, dtLREAL, false, subname, QString(),
                  QString(), false);
    ptree node;
    field.Save(node, "key", std::string());
    return node.get_child("property").get_child("link");
}

// A picture row of the sheet given a picture with its key, so the state's stored rows are written.
void withPicture(ptree& row)
{
    const std::string editor = row.get("<xmlattr>.editor", "");
    QByteArray bytes;
    if (editor == "image") {
        QImage image(3, 2, QImage::Format_ARGB32);
        image.fill(Qt::darkCyan);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    } else if (editor == "svg_image") {
        bytes = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>";
    } else {
        return;
    }
    row.put("<xmlattr>.value",
            row.get("<xmlattr>.name", "") + ".pic#key#" + bytes.toBase64().toStdString());
}

TEST(ScreenItemsWholeProject, EveryBuiltKindSavesOpensAndSavesAgainToTheSameXml)
{
    ensureApplication();
    releaseCoreSingletons();
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.zm_scada_prj"));
    const QString second = dir.filePath(QStringLiteral("second.zm_scada_prj"));
    std::vector<std::pair<long, QStringList>> placed;
    std::size_t linked = 0;
    {
        ItemProject project;
        ZMCoreBaseElement* channels = nullptr;
        for (const auto& c :
             std::as_const(*project.Screen()->GetParent()->GetParent()).GetChildren())
            if (c->GetType() == T::Channels)
                channels = c.data();
        ASSERT_NE(channels, nullptr);
        ZMCoreBaseElement* variable =
            ZMTreeNodeElementsFactory::GetNewTreeNodeElement(channels, T::Channel, -1, QString());
        channels->Add(variable);
        auto* variableEnd = dynamic_cast<IZMCoreElementLinksInterface*>(variable);
        ASSERT_NE(variableEnd, nullptr);

        for (const ZMScreenElementTypeInfo& row : ZMScreenElementTypeIds::All()) {
            if (!ZMTreeNodeGraphicsElementFactory::HasCreator(row.id, row.library))
                continue;
            SCOPED_TRACE(row.id);
            ZMScreenBaseGraphicsItemElement* item = project.Add(row.id, row.LibraryName());
            item->Load(changedNode(*item), std::string());
            // Every linkable row of the sheet linked to the variable, both halves.
            ptree sheet = item->GetProperties(QFlags<GetPropertiesFlag>());
            const auto linkRow = [&](ptree& row) {
                withPicture(row);
                if (row.get("<xmlattr>.linkable", "") != "true")
                    return;
                const QString name = QString::fromStdString(row.get("<xmlattr>.name", ""));
                row.add_child("link", linkRecord(item->GetID(), variable->GetID(), name));
                variableEnd->AddLink(item->GetID(), ZMLinkType::property, tdOUT, dtLREAL, false,
                                     name, QString(), false);
                ++linked;
            };
            for (auto& child : sheet) {
                if (child.first == "property")
                    linkRow(child.second);
                else if (child.first == "group")
                    for (auto& row : child.second)
                        if (row.first == "property")
                            linkRow(row.second);
            }
            item->UndoUpdateProperties(sheet, QVariant());
            placed.emplace_back(item->GetID(), settingsRows(*item));
            EXPECT_EQ(placed.back().second.last(), QStringLiteral("events"));
        }
        ASSERT_GT(placed.size(), 10u);
        // Every picture button stores its pictures with their keys: four of the buttons family
        // and the fire-alarm library's customizable button.
        int pictures = 0;
        for (const auto& entry : placed)
            pictures += entry.second.count(QStringLiteral("press_image_key=press_image.pic"));
        EXPECT_EQ(pictures, 5);

        EXPECT_GT(linked, 6 * placed.size());
        ASSERT_TRUE(project.Save(first));
    }
    releaseCoreSingletons();
    {
        const auto core = reopen(first);
        for (const auto& [id, rows] : placed) {
            auto* item = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(
                ZMCoreIDContainer::instance()->Get(id));
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(settingsRows(*item), rows) << item->GetSubtype();
        }
        ASSERT_TRUE(core->ZMSave(ZMCore::kIDEVersion, second, false));
    }
    EXPECT_EQ(projectText(first), projectText(second));
}

// An element's number whose meaning holds beyond its sheet editor's range (an angle, a progress
// bar's maximum, an apparatus drawn at twice its size, an element's id with all its 64 bits) is
// saved, opened and saved again as it was, without a word; only what the painting could not bear
// is brought within it.
TEST(ScreenItemsWholeProject, NumbersPastTheirEditorsRangesAreOpenedAndSavedAsStored)
{
    ensureApplication();
    releaseCoreSingletons();
    QStringList messages;
    ZMCoreIDEServices::instance()->SetMessageHandler(
        [&messages](ZMCoreMessageKind, const QString& text) { messages << text; });
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.zm_scada_prj"));
    const QString second = dir.filePath(QStringLiteral("second.zm_scada_prj"));
    const struct
    {
        int id;
        const char* key;
        const char* stored;
    } cases[] = {
        {206, "start_angle", "450"},         // the ellipse's sector starts at 90 degrees
        {206, "start_angle", "-45"},         // or below the three-o'clock direction
        {206, "initial_angle", "500"},       // a turn of 140 degrees
        {2905, "max_value", "100000"},       // a progress bar up to 100,000
        {1600, "switch_size", "200"},        // a switching apparatus twice its element
        {1609, "transformator_size", "200"}, // a transformer too
        // Drawn at any value: a symbol, a pipe's ring, a back face or a line's thickness far
        // past a hundred times the element.
        {1611, "transformator_three_size", "2147483647"},
        {1617, "condition_size", "-2147483648"},
        {700, "top_ring_width", "20000"},
        {701, "center_filling_height", "-20000"},
        {1712, "m_bwidth", "1000000"},
        {104, "thickness", "20000"},
        {105, "labels_thickness", "-20000"},
        // And a vessel's parts and rings, a gauge's zones, ticks and digits, a duct's size, a
        // button's margins, a panel's bevel and a check box's square, each past it too.
        {500, "bottom_part_height", "100000000"},
        {501, "top_ring_position", "-5000000"},
        {502, "center_filling_height", "2147483647"},
        {1001, "zone1_size", "-2147483648"},
        {1002, "digits_after_decimal1", "2147483647"},
        {1002, "slider_size", "20000"},
        {1700, "m_width", "1000000"},
        {303, "image_margin", "-20000"},
        {204, "drowning_thickness", "1000000.5"},
        {2903, "check_size", "-2147483648"},
        {2901, "layout", "7"},
    };
    std::vector<std::pair<long, std::pair<std::string, std::string>>> placed;
    {
        ItemProject project;
        const auto place = [&](ZMScreenBaseGraphicsItemElement* item, const std::string& key,
                               const std::string& value) {
            ptree node;
            item->Save(node, std::string());
            for (auto& child : node)
                if (child.second.get("<xmlattr>.name", "") == key)
                    child.second.put("<xmlattr>.value", value);
            item->Load(node, std::string());
            placed.emplace_back(item->GetID(), std::make_pair(key, value));
        };
        for (const auto& c : cases)
            place(project.Add(c.id), c.key, c.stored);
        // A fire-alarm device's special id, the id of its register element.
        for (const ZMScreenElementTypeInfo& row : ZMScreenElementTypeIds::All()) {
            if (!row.library || !ZMTreeNodeGraphicsElementFactory::HasCreator(row.id, row.library))
                continue;
            ZMScreenBaseGraphicsItemElement* item = project.Add(row.id, row.LibraryName());
            if (storedValue(*item, QStringLiteral("special_id")) != QStringLiteral("<missing>")) {
                place(item, "special_id", "1152921504606846977");
                break;
            }
        }
        ASSERT_EQ(placed.size(), std::size(cases) + 1);
        ASSERT_TRUE(project.Save(first));
    }
    releaseCoreSingletons();
    {
        const auto core = reopen(first);
        for (const auto& [id, stored] : placed) {
            auto* item = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(
                ZMCoreIDContainer::instance()->Get(id));
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(storedValue(*item, QString::fromStdString(stored.first)).toStdString(),
                      stored.second)
                << item->GetSubtype() << " " << stored.first;
        }
        ASSERT_TRUE(core->ZMSave(ZMCore::kIDEVersion, second, false));
    }
    EXPECT_EQ(projectText(first), projectText(second));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    ZMCoreIDEServices::instance()->SetMessageHandler({});
}

// --- Every number past its editor's range, through a whole project.

// The numbers a load bounds because the station cannot bear them past the bound, by key: a value
// past the bound loads at it (with a warning), one within it as stored. Every other number loads,
// shows, saves and comes back by undo as stored, whatever its editor offers.
const std::map<std::string, const char*> kProtected = {
    {"left", "an item's place: past the largest screen's side a hosted widget overflows"},
    {"top", "an item's place: past the largest screen's side a hosted widget overflows"},
    {"width", "an item's side: past the largest screen's side a hosted widget's picture is "
              "gigabytes"},
    {"height", "an item's side: past the largest screen's side a hosted widget's picture is "
               "gigabytes"},
};
constexpr double kLargestSide = 8192; // ZMScreenSettings::kLargestSide

// What a stored number of key is bounded to at load: the widest bounds any table's row of key
// keeps (its bearable ones), or none.
bool protectedBounds(const std::string& key, double& lowest, double& highest)
{
    if (key == "left" || key == "top" || key == "width" || key == "height") {
        lowest = -kLargestSide;
        highest = kLargestSide;
        return true;
    }
    bool bounded = false;
    for (const zm_settings::FieldTable* table : zm_settings::FieldTable::Built()) {
        for (const zm_settings::FieldRow& row : table->Rows()) {
            if (key != row.Key() || !row.BoundsStoredValues())
                continue;
            lowest = bounded ? std::min(lowest, row.BearableLowest()) : row.BearableLowest();
            highest = bounded ? std::max(highest, row.BearableHighest()) : row.BearableHighest();
            bounded = true;
        }
    }
    return bounded;
}

// Whether every row of key in the tables holds a whole number (Int, UInt, or a link field
// described with an integer editor), and whether any refuses a sign.
void rowKinds(const std::string& key, bool& whole, bool& unsignedOnly)
{
    whole = false;
    unsignedOnly = false;
    for (const zm_settings::FieldTable* table : zm_settings::FieldTable::Built()) {
        for (const zm_settings::FieldRow& row : table->Rows()) {
            if (key != row.Key())
                continue;
            using zm_settings::Codec;
            whole = whole || row.GetCodec() == Codec::Int || row.GetCodec() == Codec::UInt ||
                    row.GetCodec() == Codec::Link;
            unsignedOnly = unsignedOnly || row.GetCodec() == Codec::UInt;
        }
    }
}

// A shown numeric row of the sheet: its key and the range its editor offers.
struct RangedRow
{
    std::string key;
    double lowest;
    double highest;
};

std::vector<RangedRow> rangedRows(const ptree& sheet)
{
    std::vector<RangedRow> rows;
    const auto visit = [&rows](const ptree& row) {
        const std::string key = row.get("<xmlattr>.name", "");
        const std::string editor = row.get("<xmlattr>.editor", "");
        double lowest = 0;
        double highest = 0;
        const auto low = row.get_optional<double>("<xmlattr>.lowest");
        const auto high = row.get_optional<double>("<xmlattr>.highest");
        if (low && high) {
            lowest = *low;
            highest = *high;
        } else if (!zm_settings::EditorRange(editor.c_str(), lowest, highest)) {
            return;
        }
        rows.push_back({key, lowest, highest});
    };
    for (const auto& child : sheet) {
        if (child.first == "property")
            visit(child.second);
        else if (child.first == "group")
            for (const auto& row : child.second)
                if (row.first == "property")
                    visit(row.second);
    }
    return rows;
}

// The number text a row writes for value: whole numbers without a point.
std::string numberText(double value)
{
    return QString::number(value, 'g', 17).toStdString();
}

// The value outside [lowest, highest] for a case (ten times the top, or a negative one), held
// within what the load keeps for a protected key (held then says so); false when there is no such
// value.
bool outsideValue(const RangedRow& row, bool high, std::string& text, bool& held)
{
    held = false;
    bool whole = false;
    bool unsignedOnly = false;
    rowKinds(row.key, whole, unsignedOnly);
    const double top = std::max(std::abs(row.highest), std::abs(row.lowest));
    double value = high ? 10 * std::max(row.highest, 1.0) : -10 * std::max(top, 1.0);
    if (!high && !whole)
        value -= 0.5;
    if (high && !whole)
        value += 0.5;
    if (!high && unsignedOnly)
        return false;
    if (whole) {
        value = std::clamp(value, double(std::numeric_limits<std::int32_t>::min()),
                           double(std::numeric_limits<std::int32_t>::max()));
    }
    double lowest = 0;
    double highest = 0;
    if (protectedBounds(row.key, lowest, highest)) {
        held = value < lowest || value > highest;
        value = std::clamp(value, lowest, highest);
    }
    if (value >= row.lowest && value <= row.highest)
        return false;
    text = numberText(value);
    return true;
}

std::string sheetValue(const ptree& sheet, const std::string& key)
{
    for (const auto& child : sheet) {
        if (child.first == "property" && child.second.get("<xmlattr>.name", "") == key)
            return child.second.get("<xmlattr>.value", "");
        if (child.first == "group")
            for (const auto& row : child.second)
                if (row.first == "property" && row.second.get("<xmlattr>.name", "") == key)
                    return row.second.get("<xmlattr>.value", "");
    }
    return "<none>";
}

ptree withSheetValues(ptree sheet, const std::map<std::string, std::string>& values)
{
    const auto edit = [&](ptree& row) {
        const auto it = values.find(row.get("<xmlattr>.name", ""));
        if (it != values.end())
            row.put("<xmlattr>.value", it->second);
    };
    for (auto& child : sheet) {
        if (child.first == "property")
            edit(child.second);
        else if (child.first == "group")
            for (auto& row : child.second)
                if (row.first == "property")
                    edit(row.second);
    }
    return sheet;
}

// The values an element holds for keys, as it stores them.
std::map<std::string, std::string> storedOf(ZMScreenBaseGraphicsItemElement& item,
                                            const std::map<std::string, std::string>& keys)
{
    ptree node;
    item.Save(node, std::string());
    std::map<std::string, std::string> values;
    for (const auto& entry : keys)
        values[entry.first] = "<missing>";
    for (const auto& child : node) {
        const auto it = values.find(child.second.get("<xmlattr>.name", ""));
        if (child.first == "property" && it != values.end())
            it->second = child.second.get("<xmlattr>.value", "");
    }
    return values;
}

// Every element kind, twice: once with every shown number at ten times its editor's top, once
// at a negative ten times its reach (a signed row). It opens without a word for them, each reads
// back and shows as stored, an edit of the sheet to numbers within the editors' ranges and its
// undo give each back, redo gives the edit, and the saved project opens and saves again byte for
// byte with each stored number. The kinds come from the kinds' table, the numbers and their
// ranges from the field tables' sheet descriptions; a number a load bounds is one of kProtected.
TEST(ScreenItemsWholeProject, EveryNumberPastItsEditorsRangeOpensSavesAndComesBackByUndoAsStored)
{
    ensureApplication();
    releaseCoreSingletons();
    QStringList messages;
    ZMCoreIDEServices::instance()->SetMessageHandler(
        [&messages](ZMCoreMessageKind, const QString& text) { messages << text; });
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.zm_scada_prj"));
    const QString second = dir.filePath(QStringLiteral("second.zm_scada_prj"));
    std::vector<std::pair<long, std::map<std::string, std::string>>> placed;
    std::set<std::string> keysMet;
    std::set<std::string> keysHeld; // whose case a load would bound
    {
        ItemProject project;
        for (const ZMScreenElementTypeInfo& kind : ZMScreenElementTypeIds::All()) {
            if (!ZMTreeNodeGraphicsElementFactory::HasCreator(kind.id, kind.library))
                continue;
            for (const bool high : {true, false}) {
                SCOPED_TRACE(testing::Message() << kind.id << (kind.library ? " (library)" : "")
                                                << (high ? " high" : " low"));
                ZMScreenBaseGraphicsItemElement* item = project.Add(kind.id, kind.LibraryName());
                ptree node;
                item->Save(node, std::string());
                const ptree described = item->GetProperties(QFlags<GetPropertiesFlag>());
                std::map<std::string, std::string> stored;
                std::map<std::string, std::string> within;
                for (const RangedRow& row : rangedRows(described)) {
                    std::string text;
                    bool held = false;
                    if (storedOf(*item, {{row.key, ""}}).at(row.key) == "<missing>" ||
                        !outsideValue(row, high, text, held))
                        continue;
                    if (held)
                        keysHeld.insert(row.key);
                    stored[row.key] = text;
                    within[row.key] = numberText(row.lowest == 0 ? 1 : row.lowest);
                    keysMet.insert(row.key);
                }
                for (auto& child : node) {
                    const auto it = stored.find(child.second.get("<xmlattr>.name", ""));
                    if (child.first == "property" && it != stored.end())
                        child.second.put("<xmlattr>.value", it->second);
                }
                item->Load(node, std::string());
                EXPECT_EQ(storedOf(*item, stored), stored) << "read back";
                const ptree shown = item->GetProperties(QFlags<GetPropertiesFlag>());
                for (const auto& [key, value] : stored) {
                    bool ok = false;
                    EXPECT_EQ(QString::fromStdString(sheetValue(shown, key)).toDouble(&ok),
                              QString::fromStdString(value).toDouble())
                        << key << " shown";
                }
                // An edit of every such row to a number its editor takes, undone and redone.
                EditedItem edited(*item);
                ptree edit = withSheetValues(shown, within);
                item->UpdateProperties(edit, QVariant());
                const std::map<std::string, std::string> afterEdit = storedOf(*item, stored);
                for (const auto& [key, value] : afterEdit)
                    EXPECT_EQ(QString::fromStdString(value).toDouble(),
                              QString::fromStdString(within[key]).toDouble())
                        << key << " edited";
                ASSERT_TRUE(edited.Stack().undo());
                EXPECT_EQ(storedOf(*item, stored), stored) << "undone";
                ASSERT_TRUE(edited.Stack().redo());
                EXPECT_EQ(storedOf(*item, stored), afterEdit) << "redone";
                ASSERT_TRUE(edited.Stack().undo());
                EXPECT_EQ(storedOf(*item, stored), stored) << "undone again";
                placed.emplace_back(item->GetID(), stored);
            }
        }
        ASSERT_TRUE(project.Save(first));
    }
    // The cases the rule is told by, among them.
    for (const char* key :
         {"zone1_size", "scale_angle", "initial_angle", "top_ring_position", "slider_size",
          "m_width", "rotation_speed", "layer", "switch_size", "shutter_count", "m_bwidth",
          "thickness", "dash_size1", "light_position"})
        EXPECT_EQ(keysMet.count(key), 1u) << key << " was not met";
    // A case a load would bound is one of a protected key, and every protected key is bounded.
    for (const std::string& key : keysHeld)
        EXPECT_EQ(kProtected.count(key), 1u)
            << key << ": a load bounds it only when it is named protected, with its reason";
    for (const auto& entry : kProtected) {
        double lowest = 0;
        double highest = 0;
        EXPECT_TRUE(protectedBounds(entry.first, lowest, highest)) << entry.first;
    }
    releaseCoreSingletons();
    {
        const auto core = reopen(first);
        for (const auto& [id, stored] : placed) {
            auto* item = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(
                ZMCoreIDContainer::instance()->Get(id));
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(storedOf(*item, stored), stored) << item->GetSubtype() << " reopened";
        }
        ASSERT_TRUE(core->ZMSave(ZMCore::kIDEVersion, second, false));
    }
    EXPECT_EQ(projectText(first), projectText(second));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    ZMCoreIDEServices::instance()->SetMessageHandler({});
}

} // namespace
