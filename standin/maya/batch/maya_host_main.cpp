// The stand-in host program (batch mode).

#include "standin/maya/host/maya_host.h"

int main(int ArgumentCount, char **Arguments)
{
    return RunMayaBatch(ArgumentCount, Arguments);
}
