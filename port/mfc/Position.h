// POSITION: an opaque place in a CList or CMap, NULL past the end.
#pragma once

struct MjPositionTag;
typedef MjPositionTag* POSITION;

#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(-1))
