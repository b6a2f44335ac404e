#pragma once

// ZMMimeData: the fixed 608-byte record every drag of a project element, a property-sheet row, an
// event row or an item row carries under one of the "zmmimedata/" formats. The writer puts the
// record's memory image on the drag; a reader takes only data of exactly that size.
//
// Five fields are addresses in the process that wrote the record. A record can come from another
// running instance of the development environment (the formats are plain MIME types), so a
// reader never dereferences them as they arrive: ResolveElement() hands out the dragged element
// only when the registry of the open project knows the record's id and holds that very address
// under it.
//
// Ownership: a plain value; the addresses are not owned.
// Thread: GUI thread (drags); ResolveElement reads the process-wide id registry.
// Errors: FromBytes gives nothing for data of any other size; ResolveElement gives null for a
// record whose element is not in the open project.

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_id_container.h"
#include "core/link_fields/zm_events_link_types.h"
#include "core/link_fields/zm_link_fields.h"
#include "zm_common/values/qzm_data.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>

class QWidget;
class IZMElementPropertiesModelItem;
class ZMScreenEditorWidgetUndoRedo;

namespace zm_mime {
// The formats of the drags a screen item binds to one of its fields, in the order they are
// looked for.
inline constexpr const char* kScreenVariable = "zmmimedata/screenvariable";
inline constexpr const char* kDriverTag = "zmmimedata/drivertag";
inline constexpr const char* kProgramStVariable = "zmmimedata/programstvariable";
inline constexpr const char* kProgramFbdVariable = "zmmimedata/programfbdvariable";
inline constexpr const char* kProgramVariable = "zmmimedata/programvariable";
inline constexpr const char* kScreen = "zmmimedata/screen";
inline constexpr const char* kScreenProperty = "zmmimedata/screenproperty";
inline constexpr const char* kScreenElementProperty = "zmmimedata/screenelementproperty";
inline constexpr const char* kScreenElementItem = "zmmimedata/screenelementitem";
inline constexpr const char* kScreenElementEvent = "zmmimedata/screenelementevent";
} // namespace zm_mime

struct ZMMimeData
{
    static constexpr int kTextSize = 261;
    static constexpr int kRecordSize = 608;

    ZMMimeData() = default;
    ZMMimeData(QWidget* widget, IZMElementPropertiesModelItem* modelItem, long parentId, long id,
               const QString& name, ZMLinkType linkType, CZMDirection direction,
               CZMDataDimension dimension, const QString& text, ZMEventAction eventAction,
               ZMScreenEditorWidgetUndoRedo* undoRedo)
        : Widget(widget), ModelItem(modelItem), ParentId(parentId), Id(id),
          LinkType(std::int32_t(linkType)), Direction(std::int32_t(direction)),
          Dimension(std::int32_t(dimension)), EventAction(std::int32_t(eventAction)),
          UndoRedo(undoRedo)
    {
        SetName(name);
        SetText(text);
    }

    // At most 260 bytes of UTF-8; a longer text is cut before the first character that does not
    // fit whole, so the field never ends inside a character.
    void SetName(const QString& name) { putText(Name, name); }
    void SetText(const QString& text) { putText(Text, text); }
    QString NameText() const { return readText(Name); }
    QString TextText() const { return readText(Text); }

    QByteArray ToBytes() const
    {
        return QByteArray(reinterpret_cast<const char*>(this), kRecordSize);
    }
    static std::optional<ZMMimeData> FromBytes(const QByteArray& bytes)
    {
        if (bytes.size() != kRecordSize)
            return std::nullopt;
        ZMMimeData record;
        std::memcpy(static_cast<void*>(&record), bytes.constData(), kRecordSize);
        return record;
    }

    // The dragged element when it belongs to the open project: the registry holds an element
    // under Id and it is the one the record points to. Null otherwise; the address is only
    // compared, never followed, before the registry vouches for it.
    ZMCoreBaseElement* ResolveElement() const
    {
        if (Element == nullptr || !ZMCoreIDContainer::isInstance())
            return nullptr;
        ZMCoreIDContainer* registry = ZMCoreIDContainer::instance();
        if (!registry->Contains(long(Id)))
            return nullptr;
        ZMCoreBaseElement* known = registry->Get(long(Id));
        return known == Element ? known : nullptr;
    }

    ZMCoreBaseElement* Element = nullptr;
    QWidget* Widget = nullptr;
    IZMElementPropertiesModelItem* ModelItem = nullptr;
    std::int64_t ParentId = -1;
    std::int64_t Id = -1;
    std::int32_t LinkType = 0;
    std::int32_t Direction = 0;
    std::int32_t Dimension = 0;
    std::int32_t EventAction = 0;
    char Name[kTextSize] = {};
    char Text[kTextSize] = {};
    char Reserved1[6] = {};
    QWidget* SourceWidget = nullptr;
    std::int32_t VariableDirection = 0;
    char Reserved2[4] = {};
    ZMScreenEditorWidgetUndoRedo* UndoRedo = nullptr;

private:
    static void putText(char (&field)[kTextSize], const QString& text)
    {
        std::memset(field, 0, kTextSize);
        const QByteArray utf8 = text.toUtf8();
        int n = std::min(utf8.size(), kTextSize - 1);
        // Back to the start of the character the limit falls into (continuation bytes are
        // 10xxxxxx).
        while (n > 0 && n < utf8.size() && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80)
            --n;
        std::memcpy(field, utf8.constData(), size_t(n));
        field[n] = 0;
    }
    // Reads up to the first zero byte and never past the field, whatever the record holds.
    static QString readText(const char (&field)[kTextSize])
    {
        const void* end = std::memchr(field, 0, kTextSize);
        const int n = end ? int(static_cast<const char*>(end) - field) : kTextSize;
        return QString::fromUtf8(field, n);
    }
};

static_assert(std::is_standard_layout_v<ZMMimeData>);
static_assert(sizeof(void*) != 8 || sizeof(ZMMimeData) == ZMMimeData::kRecordSize);
static_assert(sizeof(void*) != 8 || offsetof(ZMMimeData, Name) == 56);
static_assert(sizeof(void*) != 8 || offsetof(ZMMimeData, Text) == 317);
static_assert(sizeof(void*) != 8 || offsetof(ZMMimeData, SourceWidget) == 584);
static_assert(sizeof(void*) != 8 || offsetof(ZMMimeData, VariableDirection) == 592);
static_assert(sizeof(void*) != 8 || offsetof(ZMMimeData, UndoRedo) == 600);
