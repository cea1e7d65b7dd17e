// Core of the class library: diagnostics macros, CObject with run-time classes and
// dynamic creation, and the value types CString, CPoint, CSize and CRect.
#pragma once

#include "port/win32_types.h"
#include "port/mfc/Diagnostics.h"
#include "port/mfc/CObject.h"
#include "port/mfc/CString.h"
#include "port/mfc/CRect.h"
