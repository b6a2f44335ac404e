#pragma once

// The widgets this GUI process has, by class, for the rounds watch (zm_process_holdings.h): a
// window's page, dialog or button made each round and never deleted is one more of its class
// after every round.

#include "tests/zm_process_holdings.h"

#include <QApplication>
#include <QWidget>

namespace zm_test {

inline Census WidgetCensus()
{
    Census census;
    for (const QWidget* widget : QApplication::allWidgets())
        ++census[widget->metaObject()->className()];
    return census;
}

} // namespace zm_test
