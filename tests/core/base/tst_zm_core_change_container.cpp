// The change notification: each operation emits its signal with the argument unchanged.

#include "core/base/zm_core_change_container.h"

#include "core/base/zm_core_base_element.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

class Element : public ZMCoreBaseElement
{
public:
    Element() : ZMCoreBaseElement(nullptr, ZMElementType::Screen, 1, QStringLiteral("S")) {}
};

TEST(ChangeContainerTest, OperationsEmitTheirSignalsWithTheArgument)
{
    ZMCoreChangeContainer::releaseInstance();
    ZMCoreChangeContainer* changes = ZMCoreChangeContainer::instance();
    EXPECT_TRUE(ZMCoreChangeContainer::isInstance());
    EXPECT_EQ(changes->m_pZMCore, nullptr);

    QObject context;
    QStringList seen;
    Element element;
    QObject::connect(changes, &ZMCoreChangeContainer::onAboutChanged, &context,
                     [&] { seen << "about"; });
    QObject::connect(changes, &ZMCoreChangeContainer::onChanged, &context,
                     [&](const QVariant& v) { seen << "changed " + v.toString(); });
    QObject::connect(changes, &ZMCoreChangeContainer::onRepaint, &context,
                     [&](const QVariant& v) { seen << "repaint " + v.toString(); });
    QObject::connect(changes, &ZMCoreChangeContainer::onCloseTab, &context,
                     [&](ZMCoreBaseElement* e) { seen << (e == &element ? "close" : "other"); });

    changes->AboutChanged();
    changes->Changed(QVariant(42));
    changes->Repaint(QVariant("x"));
    changes->CloseTab(&element);
    EXPECT_EQ(seen, QStringList({"about", "changed 42", "repaint x", "close"}));

    ZMCoreChangeContainer::releaseInstance();
    EXPECT_FALSE(ZMCoreChangeContainer::isInstance());
}

} // namespace
