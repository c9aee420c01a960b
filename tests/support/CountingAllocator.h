#pragma once
// Every heap allocation of the program that links this in: it replaces the
// global operator new and delete, so that a test or a benchmark can count
// what the plug-in's code allocates.

long long allocationCount();
long long releaseCount();
inline long long liveBlocks() { return allocationCount() - releaseCount(); }
