#pragma once
// <windows.h> as every Windows file here includes it: without the parts
// nothing here uses, and without the min and max macros, which would break
// std::min and std::max.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
