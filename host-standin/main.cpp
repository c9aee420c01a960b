// The runner: everything lives in the stand-in ScriptHookV.dll, so that the
// plug-in's imports resolve to the very module that drives it.
#include "StandIn.h"

int main(int argc, char** argv) { return runStandIn(argc, argv); }
