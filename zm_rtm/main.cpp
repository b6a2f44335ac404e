// The runtime program: every start-up step lives in the runtime's libraries (zm_rtm_startup).

#include "zm_rtm/zm_rtm_startup.h"

int main(int argc, char** argv)
{
    return zm_rtm::RunRuntime(argc, argv);
}
