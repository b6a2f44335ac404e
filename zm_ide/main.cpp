// The development environment: every start-up step lives in its libraries (zm_ide_startup).

#include "zm_ide/zm_ide_startup.h"

int main(int argc, char** argv)
{
    return zm_ide::RunIDE(argc, argv);
}
