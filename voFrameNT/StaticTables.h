// Tables that live for the whole process: the quick-chat phrases, the emoticon names and the
// notification mutex.
#pragma once

#include "port/mfc.h"

// Quick-chat phrases; the game view plays the voice of phrase i and shows its text.
constexpr int QUICK_CHAT_PHRASE_COUNT = 9;
extern const char* const g_szQuickChatPhrases[QUICK_CHAT_PHRASE_COUNT];

// Emoticon names, each "#" and the emoticon's name; a chat text that contains one of them
// holds that emoticon. Index i is the face picture i of the face packs.
constexpr int EMOTICON_NAME_COUNT = 77;
extern const char* const g_szEmoticonNames[EMOTICON_NAME_COUNT];

// Taken by the communication thread while it reposts a server push to the main window, and
// by the mahjong view from the dice roll until the deal animation ends, so that pushes that
// arrive meanwhile wait in order. A thread-owned mutex: the UI thread may hold it across any
// number of frames, and only the holder can release it.
extern CMutex g_NotifyMutex;
