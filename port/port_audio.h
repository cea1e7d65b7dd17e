#pragma once
#include "port/win32_types.h"
