// The JSON post of the web pages (the report of a player): blocks the calling (UI) thread.
#pragma once

#include "port/mfc.h"

// Posts `json` to `address` (http or https). The answer's lines joined without their line
// breaks; "" on any failure, which is logged without the address's query.
CString ExecHttpRequestPost(const char* address, const char* json);
