// Windows, threads and dialogs of the class library: CCmdTarget, CWnd (virtual message
// handlers in place of message maps), CDC and the GDI objects, CWinThread, CWinApp with
// AfxWinMain, CDialog and the child controls. See each header for the contract.
#pragma once

#include "port/mfc/CDC.h"
#include "port/mfc/CDialog.h"
#include "port/mfc/CWinThread.h"
#include "port/mfc/CWnd.h"
#include "port/mfc/CDialogBar.h"
