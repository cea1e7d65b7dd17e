// The wealth title shown for a silver amount ("待业" from 0, "临时工" from 100, doubling up
// to "世界首富" from 26214400; "负债" below 0). Pure.
#pragma once

#include "port/mfc.h"

void GetWealthTitle(int silver, CString& title);
