// The channel settings file that the hall's installer leaves in the Windows system folder
// ("wbtz.ini"): where the hall is installed, and the machine id when no adapter gives one.
// Any thread; the file is read on each call.
#pragma once

#include "port/mfc.h"
#include "port/win32.h"

// GetSystemDirectory + "\wbtz.ini".
CString GetChannelSettingsPath();
// [SYSTEM] ExePath of the channel settings file; empty when absent.
CString GetHallExePath();
// Drive and folder of the hall executable, ending in its separator; empty without a hall.
CString GetHallDir();

// Copies the hardware addresses of the first 4 Ethernet adapters one after the other into
// buffer (128 bytes; each with its own address length). Returns the number of adapters
// copied, or -1 when the adapter list cannot be read.
int GetEthernetMacAddresses(BYTE* buffer);
// The machine id that requests carry, at most 31 characters, into out (32 bytes): hex of the
// Ethernet addresses, else [SYSTEM] UniqueID of the channel settings file, else a new random
// id, which is stored there so that the next call answers the same.
void GetMachineUniqueID(char* out);
