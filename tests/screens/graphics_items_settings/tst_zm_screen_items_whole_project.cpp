// A project with one element of every built screen element kind, each with every stored value
// changed and every link field linked to a variable: it saves, opens and saves again to the same
// XML, and every element reads back every value it stored; a number past its sheet editor's
// range that the painting bears is kept through the save and the open.

#include "screens/base/zm_screen_element_type_ids.h"

#include "core/base/zm_core_ide_services.h"

#include "tests/screens/graphics_items_settings/zm_item_settings_test_support.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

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

} // namespace
