#pragma once

// The type id of every electrical item, the item class that draws it, its settings class and
// its painting routine. Both programs have their own item classes of these names (the editor's
// in zm_electrical_graphics_items.h, the runtime's in zm_electrical_graphics_items_rtm.h), so
// each declares and registers its own from this one list: X(id, item class, settings, routine).

#define ZM_ELECTRICAL_GRAPHICS_ITEMS(X)                                                            \
    X(1600, ZMSwitchGraphicsItem, ZMElectroSettings_Switch, DrawSwitch)                            \
    X(1601, ZMRolleyGraphicsItem, ZMElectroSettings_Rolley, DrawRolley)                            \
    X(1602, ZMDisconnectorGraphicsItem, ZMElectroSettings_Disconnector, DrawDisconnector)          \
    X(1603, ZMSeparatorGraphicsItem, ZMElectroSettings_Separator, DrawSeparator)                   \
    X(1604, ZMGroundingGraphicsItem, ZMElectroSettings_Grounding, DrawGrounding)                   \
    X(1605, ZMGroundingKnifeGraphicsItem, ZMElectroSettings_GroundingKnife, DrawGroundingKnife)    \
    X(1606, ZMBreakerGraphicsItem, ZMElectroSettings_Breaker, DrawBreaker)                         \
    X(1607, ZMKnifeTwoGraphicsItem, ZMElectroSettings_KnifeTwo, DrawKnifeTwo)                      \
    X(1608, ZMBreakerTwoGraphicsItem, ZMElectroSettings_BreakerTwo, DrawBreakerTwo)                \
    X(1609, ZMTransformatorGraphicsItem, ZMElectroSettings_Transformator, DrawTransformator)       \
    X(1610, ZMTransformatorTwoGraphicsItem, ZMElectroSettings_TransformatorTwo,                    \
      DrawTransformatorTwo)                                                                        \
    X(1611, ZMTransformatorThreeGraphicsItem, ZMElectroSettings_TransformatorThree,                \
      DrawTransformatorThree)                                                                      \
    X(1612, ZMReactorGraphicsItem, ZMElectroSettings_Reactor, DrawReactor)                         \
    X(1613, ZMDoubleReactorGraphicsItem, ZMElectroSettings_DoubleReactor, DrawDoubleReactor)       \
    X(1614, ZMReactorShGraphicsItem, ZMElectroSettings_ReactorSh, DrawReactorSh)                   \
    X(1615, ZMArmatureGraphicsItem, ZMElectroSettings_Armature, DrawArmature)                      \
    X(1616, ZMAgregatGraphicsItem, ZMElectroSettings_Agregat, DrawAgregat)                         \
    X(1617, ZMConditionGraphicsItem, ZMElectroSettings_Condition, DrawCondition)                   \
    X(1618, ZMBusGraphicsItem, ZMElectroSettings_Bus, DrawBus)
