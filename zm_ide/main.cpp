// The development environment: every start-up step lives in its libraries (zm_ide_startup).

#include "zm_ide/main_window/zm_ide_startup.h"

int main(int argc, char** argv)
{
    return zm_ide::RunIDE(argc, argv);
}
