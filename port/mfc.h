// The class library the client derives from, provided by this folder over win32.h.
#pragma once

#include "port/win32.h"
#include "port/mfc_core.h"
#include "port/mfc_sync.h"
#include "port/mfc_coll.h"
#include "port/mfc_wnd.h"
#include "port/mfc_sock.h"
