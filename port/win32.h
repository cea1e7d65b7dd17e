// The Windows interface the client is written against, provided on Linux by this folder.
// Subsystems include this header (and mfc.h), never a POSIX, SDL or Linux header.
// Each family lives in its own header; each declaration says what callers may rely on.
#pragma once

#include "port/win32_types.h"
#include "port/win32_kernel.h"
#include "port/win32_user.h"
#include "port/win32_gdi.h"
#include "port/win32_gdi_text.h"
#include "port/win32_sock.h"
#include "port/win32_sysinfo.h"
#include "port/win32_mm.h"
#include "port/win32_res.h"
#include "port/win32_ipc.h"
#include "port/win32_shell.h"
