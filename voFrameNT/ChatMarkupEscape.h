// Escaping of outside text (player names, server texts) for the chat box's markup, so that
// what a user or a server chose as a name shows as written and cannot open a tag, a link, a
// style or a notice picture. Pure functions, any thread.
#pragma once

#include "port/mfc.h"

// The text with every '#', '<' and '>' written as the markup's escape pair ("##", "#<",
// "#>"), which the chat box shows as the character alone. Double-byte characters are kept
// whole (their trail byte is never taken for a markup character). Null gives "".
CString EscapeChatMarkup(const char* text);
