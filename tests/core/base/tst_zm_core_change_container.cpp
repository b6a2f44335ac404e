// The change notification: each operation emits its signal with the argument unchanged.

#include "core/base/zm_core_change_container.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_base_element.h"
#include "tests/zm_singleton_reset.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>

namespace {

class Element : public ZMCoreBaseElement
{
public:
    Element() : ZMCoreBaseElement(nullptr, ZMElementType::Screen, 1, QStringLiteral("S")) {}
};

class ChangeContainerTest : public ::testing::Test
{
protected:
    ZMSingletonReset<ZMCoreChangeContainer> m_changes;
};

TEST_F(ChangeContainerTest, OperationsEmitTheirSignalsWithTheArgument)
{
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

// Listeners connect to the argument-less forms of onChanged and onRepaint; an element travels in
// the variant and the element of onCloseTab also crosses a queued connection.
TEST_F(ChangeContainerTest, ElementsReachArgumentLessAndQueuedListeners)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name};
    QCoreApplication app(argc, argv);
    ZMCoreChangeContainer* changes = ZMCoreChangeContainer::instance();
    Element element;

    QObject context;
    int plainRepaints = 0;
    int plainChanges = 0;
    ZMCoreBaseElement* carried = nullptr;
    QObject::connect(changes, &ZMCoreChangeContainer::onRepaint, &context,
                     [&plainRepaints] { ++plainRepaints; });
    QObject::connect(changes, &ZMCoreChangeContainer::onChanged, &context,
                     [&plainChanges] { ++plainChanges; });
    QObject::connect(changes, &ZMCoreChangeContainer::onRepaint, &context,
                     [&carried](const QVariant& v) { carried = v.value<ZMCoreBaseElement*>(); });

    // The argument-less forms are signals of their own for connections by signature.
    EXPECT_GE(changes->metaObject()->indexOfSignal("onRepaint()"), 0);
    EXPECT_GE(changes->metaObject()->indexOfSignal("onChanged()"), 0);
    QStringList seen;
    QObject::connect(
        changes, &ZMCoreChangeContainer::onCloseTab, &context,
        [&seen, &element](ZMCoreBaseElement* e) {
            seen << (e == &element ? "queued close" : "other");
        },
        Qt::QueuedConnection);

    changes->Repaint(QVariant::fromValue<ZMCoreBaseElement*>(&element));
    changes->Changed(QVariant::fromValue<ZMCoreBaseElement*>(&element));
    changes->Repaint(QVariant());
    EXPECT_EQ(plainRepaints, 2);
    EXPECT_EQ(plainChanges, 1);
    EXPECT_EQ(carried, nullptr); // the last repaint carried nothing

    changes->Repaint(QVariant::fromValue<ZMCoreBaseElement*>(&element));
    EXPECT_EQ(carried, &element);

    changes->CloseTab(&element);
    EXPECT_TRUE(seen.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, QStringList({"queued close"}));
}

// The development environment's project core answers the shared code's requests to mark the
// project modified as soon as its library is loaded, with or without the container.
TEST_F(ChangeContainerTest, SharedCodeMarksTheEnvironmentsProjectModified)
{
    ZMCore core;
    ZMCoreChangeContainer::SetModified(nullptr);
    ZMCoreChangeContainer::SetModified(&core);
    EXPECT_TRUE(core.IsModified());
    EXPECT_FALSE(ZMCoreChangeContainer::isInstance());
}

} // namespace
