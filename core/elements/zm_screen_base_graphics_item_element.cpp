#include "core/elements/zm_screen_base_graphics_item_element.h"

#include "core/base/zm_core_property_tree.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/izm_screen_base_graphics_item_interface.h"

#include <QCoreApplication>
#include <QRectF>

#include <mutex>

using namespace zm_ptree;

namespace {

constexpr char kWidth[] = "width";
constexpr char kHeight[] = "height";
constexpr char kLeft[] = "left";
constexpr char kTop[] = "top";
constexpr char kAngle[] = "angle";
constexpr char kFlipH[] = "flip_h";
constexpr char kFlipV[] = "flip_v";
constexpr char kBlocked[] = "blocked";

constexpr char kEditorUint[] = "uint";
constexpr char kEditorReal[] = "real";

QString tr(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

std::string flagNumber(bool value)
{
    return value ? "1" : "0";
}

// The plain item element is the creator of screen items until the screen-element factory, which
// knows the settings classes, registers its own; that one replaces this one.
[[maybe_unused]] const bool s_bRegistered = [] {
    if (!ZMTreeNodeElementsFactory::HasCreator(ZMElementType::Screen_Graphics_Item)) {
        ZMTreeNodeElementsFactory::SetCreator(
            ZMElementType::Screen_Graphics_Item,
            [](const ZMTreeNodeElementArgs& args) -> ZMCoreBaseElement* {
                return new ZMScreenBaseGraphicsItemElement(args.parent, args.type, args.id,
                                                           args.name, args.subtype, args.position);
            });
    }
    return true;
}();

} // namespace

ZMScreenBaseGraphicsItemElement::ZMScreenBaseGraphicsItemElement(ZMCoreBaseElement* parent,
                                                                 ZMElementType type, int subtype,
                                                                 const QString& position)
    : ZMCoreBaseElement(parent, type, subtype, position)
{
}

ZMScreenBaseGraphicsItemElement::ZMScreenBaseGraphicsItemElement(ZMCoreBaseElement* parent,
                                                                 ZMElementType type, long id,
                                                                 QString name, int subtype,
                                                                 const QString& position)
    : ZMCoreBaseElement(parent, type, id, std::move(name), subtype, position)
{
}

void ZMScreenBaseGraphicsItemElement::SetGraphicsElement(IZMScreenBaseGraphicsItemInterface* item)
{
    std::unique_lock lock(m_ItemLock);
    m_pGraphicsElement = item;
}

IZMScreenBaseGraphicsItemInterface* ZMScreenBaseGraphicsItemElement::GetGraphicsElement()
{
    std::shared_lock lock(m_ItemLock);
    return m_pGraphicsElement;
}

QGraphicsItem* ZMScreenBaseGraphicsItemElement::GetGraphicsItem()
{
    IZMScreenBaseGraphicsItemInterface* item = GetGraphicsElement();
    return item ? item->GetGraphicsItem() : nullptr;
}

void ZMScreenBaseGraphicsItemElement::RepaintGraphicsElement()
{
    if (IZMScreenBaseGraphicsItemInterface* item = GetGraphicsElement())
        item->Update();
}

bool ZMScreenBaseGraphicsItemElement::Load(const ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Load(node, path);
    ForEachProperty(node, [this](const std::string& name, const ptree& property) {
        if (name == kWidth)
            ReadValue(property, m_dWidth);
        else if (name == kHeight)
            ReadValue(property, m_dHeight);
        else if (name == kLeft)
            ReadValue(property, m_dLeft);
        else if (name == kTop)
            ReadValue(property, m_dTop);
        else if (name == kAngle)
            ReadValue(property, m_dAngle);
        else if (name == kFlipH)
            ReadValue(property, m_bFlipH);
        else if (name == kFlipV)
            ReadValue(property, m_bFlipV);
        else if (name == kBlocked)
            ReadValue(property, m_bBlocked);
    });
    return true;
}

void ZMScreenBaseGraphicsItemElement::Save(ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Save(node, path);
    AppendProperty(node, kWidth, DoubleText(m_dWidth));
    AppendProperty(node, kHeight, DoubleText(m_dHeight));
    AppendProperty(node, kLeft, DoubleText(m_dLeft));
    AppendProperty(node, kTop, DoubleText(m_dTop));
    AppendProperty(node, kAngle, DoubleText(m_dAngle));
    AppendProperty(node, kFlipH, flagNumber(m_bFlipH));
    AppendProperty(node, kFlipV, flagNumber(m_bFlipV));
    AppendProperty(node, kBlocked, flagNumber(m_bBlocked));
}

ptree ZMScreenBaseGraphicsItemElement::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    ptree tree = ZMCoreBaseElement::GetProperties(flags);
    // Screen items have an events tab.
    if (auto options = tree.get_child_optional(kOptions))
        options->put(std::string(kXmlAttr) + "." + kEvents, FlagText(true));

    ptree& location = AppendGroup(tree, tr("Location"));
    AppendRow(location, kWidth, tr("Width"), kEditorUint, DoubleText(m_dWidth));
    AppendRow(location, kHeight, tr("Height"), kEditorUint, DoubleText(m_dHeight));
    AppendRow(location, kLeft, tr("X"), kEditorUint, DoubleText(m_dLeft));
    AppendRow(location, kTop, tr("Y"), kEditorUint, DoubleText(m_dTop));
    if (!flags.testFlag(kNoAngleRow))
        AppendRow(location, kAngle, tr("Angle"), kEditorReal, DoubleText(m_dAngle));
    return tree;
}

void ZMScreenBaseGraphicsItemElement::UpdateProperties(ptree& tree, QVariant value)
{
    ZMCoreBaseElement::UpdateProperties(tree, value);
    bool changed = false;
    const auto take = [&changed](const ptree& row, double& field) {
        double read = field;
        if (ReadValue(row, read) && read != field) {
            field = read;
            changed = true;
        }
    };
    ForEachEditedRow(tree, [&](const std::string& name, const ptree& row) {
        if (name == kWidth)
            take(row, m_dWidth);
        else if (name == kHeight)
            take(row, m_dHeight);
        else if (name == kLeft)
            take(row, m_dLeft);
        else if (name == kTop)
            take(row, m_dTop);
        else if (name == kAngle)
            take(row, m_dAngle);
    });
    if (!changed)
        return;
    if (IZMScreenBaseGraphicsItemInterface* item = GetGraphicsElement()) {
        item->setRect(QRectF(m_dLeft, m_dTop, m_dWidth, m_dHeight));
        item->setAngle(m_dAngle);
        item->Update();
    }
}
