// The application's message ids: engine messages (TARVEX_MSG) between the game frame,
// the game view, the side panel with its bars, and the dialogs, delivered to the
// receiver's PObject::OnEvent. Each id names one meaning across these objects. Pointer
// parameters point to records the sender owns, except where a line says the receiver
// frees a text (allocated with new[]).
//
// Ids of 80000001-80000108 missing here are not application messages: single objects use
// them privately with their own children (a timed box's tick, a dialog's buttons), and
// such an id means something only together with its receiver.
#pragma once

#include <algorithm>
#include <array>

#include "port/win32_types.h"

enum : DWORD {
  // Side panel system buttons and advert bar tabs (in the engine's event range).
  GMSG_SYSBTN_CLEAR = 19840395,           // panel system button -> panel: clear the chat
  GMSG_SYSBTN_FACE = 19840396,            // -> panel: open the emoticon panel
  GMSG_SYSBTN_SCREENSHOT = 19840397,      // -> panel: save a screenshot
  GMSG_SYSBTN_COMPLAIN = 19840398,        // -> panel: complaint page
  GMSG_SYSBTN_SAFEBOX = 19840399,         // -> panel: safe-box menu
  GMSG_PANEL_REQUEST_201230 = 19840401,   // -> panel: p1 a text passed to request 201230
  GMSG_ADVERT_TAB = 19840402,             // advert tab clicked or entered -> advert bar
  GMSG_HISTORY_TAB = 19840403,            // history tab clicked or entered -> advert bar
  GMSG_ADVERT_HISTORY_TIMER = 19840404,   // advert bar -> itself: history tab timer
  GMSG_HISTORY_PRESS = 19840405,          // press on the history plane -> advert bar: stay there

  GMSG_MATCH_TABLE_ARRANGED = 80000002,   // frame -> view: match table data arrived
  GMSG_REPLAY_PLAYERS_LOADED = 80000003,  // frame -> view: a recording's players were read
  GMSG_FRAME_MATCH_TABLE_REQ = 80000006,  // frame -> itself: send request 201221
  GMSG_LOOKON_ANSWER = 80000007,          // look-at-cards box -> view: the answer (p1, p2)
  GMSG_FORCE_QUIT_OK = 80000008,          // forced-quit box OK -> frame: p1 reason text (receiver frees)
  GMSG_FORCE_QUIT_CANCEL = 80000009,      // forced-quit box cancel -> frame
  GMSG_EXIT_ANSWER = 80000010,            // exit-request box -> frame: p1 request data, p2 1 agree / 0 refuse
  GMSG_ENTER_GAME_OK = 80000011,          // frame -> view and panel: enter reply 210200
  GMSG_ENTER_GAME_OK_PLAYERS = 80000012,  // frame -> view and panel: enter reply 210210
  GMSG_ENTER_GAME_OK_TABLE = 80000013,    // frame -> view and panel: enter reply 210220
  GMSG_PLAYER_ENTER = 80000014,           // frame -> view and panel: p1 PLAYER_INFO of a player who sat down
  GMSG_LOOKER_ENTER = 80000015,           // frame -> view and panel: p1 PLAYER_INFO of a looker-on who came
  GMSG_PLAYER_LEAVE = 80000016,           // frame -> view and panel: p1 the player who left
  GMSG_LOOKER_LEAVE = 80000017,           // frame -> view and panel: p1 the looker-on who left
  GMSG_RANDOM_TABLE = 80000018,           // frame -> view and panel: seats rearranged at random
  GMSG_USERLIST_REFRESH = 80000019,       // frame -> panel: refresh the user list bar
  GMSG_TABLE_CHANGED = 80000020,          // frame -> view and panel: moved to another table
  GMSG_DEPOSIT_NOTICE = 80000021,         // frame -> view and panel: safe-box, guarantee or reward notice (p1)
  GMSG_MATCH_RANK_SORTED = 80000022,      // application -> panel and view: match rank list sorted
  GMSG_MATCH_TABLE_CHECK = 80000024,      // frame -> itself 15 s after the match table data
  GMSG_MATCH_CLOCK_START = 80000025,      // frame -> panel: start the match clock
  GMSG_MATCH_CLOCK_STOP = 80000026,       // notification handler -> panel: stop the match clock
  GMSG_MATCH_END = 80000027,              // event queue -> frame: the match-end record
  GMSG_SIGNUP_COUNT = 80000028,           // -> view and panel: p1 players signed up
  GMSG_MATCH_RESULT = 80000029,           // event queue -> frame: the match result
  GMSG_LOGON_TABLE_OK = 80000030,         // frame -> view and panel: table log-on reply 210500
  GMSG_MATCH_SIGNUP = 80000039,           // sign-up button -> frame
  GMSG_MATCH_GIVEUP = 80000040,           // give-up button -> frame
  GMSG_BUY_CHARACTER = 80000041,          // player board buy button -> frame
  GMSG_BOARD_COMMAND = 80000042,          // -> frame: player board command (nothing sends it)
  GMSG_MATCH_COUNTDOWN = 80000045,        // frame -> itself: one-second match countdown tick
  GMSG_SEAT_HOVER = 80000047,             // seat board -> frame: p1 user id, p2 point: show the board
  GMSG_SEAT_HOVER_END = 80000048,         // seat board -> frame: p1 user id: hide the board
  GMSG_BOARD_ENTER = 80000049,            // player board -> frame: pointer entered the board
  GMSG_BOARD_LEAVE = 80000050,            // player board -> frame: pointer left the board
  GMSG_BOARD_CLOSE = 80000051,            // player board close button -> frame
  GMSG_CLOCK_STOP = 80000053,             // frame -> view: stop the turn clock
  GMSG_ADVERT_REFRESH = 80000054,         // application -> "AdvertBar": refresh its score history
  GMSG_USERLIST_RELOAD = 80000055,        // application -> "UserListBar": rebuild the rows
  GMSG_LOOKON_PERMITS_RESET = 80000056,   // application -> "UserListBar": forget look-on permits
  GMSG_CHAT_ADD_LINE = 80000057,          // application, main window -> panel: p1 a rich-text line
  GMSG_PLAYER_CHAT = 80000058,            // notification 201210 -> panel: p1 the data, text at byte 48
  GMSG_TABLE_MESSAGE = 80000059,          // notification 211200 -> panel (and view): typed table message
  GMSG_ADVERT_NAVIGATE = 80000060,        // notification 211400 -> panel: p1 an address (receiver frees)
  GMSG_SCORE_AMULET = 80000061,           // notification 211900 -> panel
  GMSG_PLAYER_NAMES = 80000062,           // frame -> panel and view: player names updated
  GMSG_QRCODE_NOTIFY = 80000063,          // notification 211920 -> view
  GMSG_PLAYER_VALUE = 80000064,           // notification 211430 -> view and panel
  GMSG_PLAYER_FLAG = 80000065,            // notification 211440 -> view and panel
  GMSG_LOTTERY_INFO = 80000066,           // notification 214100 -> view and panel
  GMSG_LOTTERY_INFO2 = 80000067,          // notification 214101 -> view and panel
  GMSG_LOTTERY_RESULT = 80000068,         // notification 214102 -> view and panel
  GMSG_LOTTERY_BROADCAST = 80000069,      // notification 214103 -> view and panel
  GMSG_SYSTEM_NOTICE = 80000070,          // notification 60031 -> view and panel
  GMSG_TASK_REWARD_RESULT = 80000071,     // notification 214110 -> view and panel
  GMSG_NOTIFY_FILE_TEXT = 80000072,       // main window -> panel: p1 the notice file's text
  GMSG_FACE_CHOSEN = 80000073,            // emoticon panel -> panel: p1 face code, p2 index (first set)
  GMSG_FACE_CHOSEN2 = 80000074,           // emoticon panel -> panel: a face of the second set
  GMSG_CHAT_SEND_BUTTON = 80000075,       // input bar send button -> panel
  GMSG_CHAT_ENTER = 80000076,             // input box Enter -> panel: p1 the text (receiver frees)
  GMSG_QUICKCHAT_BUTTON = 80000077,       // quick-chat button -> panel: toggle the phrase menu
  GMSG_QUICKCHAT_CHOSEN = 80000078,       // phrase menu item -> panel: p1 phrase, p2 the menu to hide
  GMSG_SAFEBOX_OPEN = 80000079,           // safe-box menu item -> input bar: open the safe box
  GMSG_SAFEBOX_QUICKSET = 80000080,       // safe-box menu item -> input bar: quick-set dialog
  GMSG_SAFEBOX_PRESET = 80000081,         // safe-box menu preset -> input bar: p1 preset 0-5
  GMSG_SET_SILVER = 80000082,             // carry-silver box OK -> "InputBar": p1 the amount to reach
  GMSG_CHAT_CLEAR = 80000083,             // frame -> panel: clear the chat box
  GMSG_GAME_SETTING = 80000084,           // frame settings button -> view
  GMSG_FRAME_SETTING = 80000086,          // frame settings button -> frame
  GMSG_FRAME_HELP = 80000087,             // frame help button -> frame
  GMSG_FRAME_SHOP = 80000088,             // frame shop button -> frame
  GMSG_FRAME_CLOSE = 80000089,            // frame close button -> frame: WM_CLOSE to the main window
  GMSG_QUIT_GAME = 80000090,              // quit confirmation, leave OK, close path -> frame
  GMSG_CLOSE_WINDOW = 80000091,           // end of the close delay, leave cancel -> frame: WM_CLOSE
  GMSG_FRAME_FIT = 80000094,              // fit button, double click on the frame -> frame
  GMSG_FRAME_MIN = 80000095,              // minimise button -> frame
  GMSG_FRAME_DRAG = 80000096,             // drag on the frame -> frame: move the window
  GMSG_FRAME_PRESS = 80000097,            // press on the frame -> frame: begin a drag
  GMSG_FRAME_RELEASE = 80000098,          // release (and title-bar event) -> frame: end the drag
  GMSG_MATCH_AWARD = 80000099,            // match result award button -> frame
  GMSG_MATCH_EXCHANGE = 80000100,         // match result exchange button -> frame
  GMSG_IDLE_KICK = 80000103,              // view's idle timer -> view: ask the idle player to go
  GMSG_RECHARGE_NOTICE = 80000104,        // frame -> panel: charge or reward received
  GMSG_REPORT_PLAYER = 80000105,          // player board report button -> frame
  GMSG_REPORT_BUBBLE = 80000107,          // report guide bubble -> activity bar
  GMSG_MAIL_BUBBLE = 80000108,            // mail guide bubble -> activity bar
  GMSG_FACEPANEL_KILLFOCUS = 80001000,    // emoticon panel lost the focus -> chat box bar
  GMSG_SAFEBOX_MENU_KILLFOCUS = 80010000, // safe-box menu lost the focus -> input bar
};

// Every id of the registry, so that one meaning per id is checked where the ids are made.
inline constexpr auto kAppMessageIds = std::to_array<DWORD>({
    GMSG_SYSBTN_CLEAR, GMSG_SYSBTN_FACE, GMSG_SYSBTN_SCREENSHOT, GMSG_SYSBTN_COMPLAIN, GMSG_SYSBTN_SAFEBOX,
    GMSG_PANEL_REQUEST_201230, GMSG_ADVERT_TAB, GMSG_HISTORY_TAB, GMSG_ADVERT_HISTORY_TIMER, GMSG_HISTORY_PRESS,
    GMSG_MATCH_TABLE_ARRANGED, GMSG_REPLAY_PLAYERS_LOADED, GMSG_FRAME_MATCH_TABLE_REQ, GMSG_LOOKON_ANSWER,
    GMSG_FORCE_QUIT_OK, GMSG_FORCE_QUIT_CANCEL, GMSG_EXIT_ANSWER, GMSG_ENTER_GAME_OK, GMSG_ENTER_GAME_OK_PLAYERS,
    GMSG_ENTER_GAME_OK_TABLE, GMSG_PLAYER_ENTER, GMSG_LOOKER_ENTER, GMSG_PLAYER_LEAVE, GMSG_LOOKER_LEAVE,
    GMSG_RANDOM_TABLE, GMSG_USERLIST_REFRESH, GMSG_TABLE_CHANGED, GMSG_DEPOSIT_NOTICE, GMSG_MATCH_RANK_SORTED,
    GMSG_MATCH_TABLE_CHECK, GMSG_MATCH_CLOCK_START, GMSG_MATCH_CLOCK_STOP, GMSG_MATCH_END, GMSG_SIGNUP_COUNT,
    GMSG_MATCH_RESULT, GMSG_LOGON_TABLE_OK, GMSG_MATCH_SIGNUP, GMSG_MATCH_GIVEUP, GMSG_BUY_CHARACTER,
    GMSG_BOARD_COMMAND, GMSG_MATCH_COUNTDOWN, GMSG_SEAT_HOVER, GMSG_SEAT_HOVER_END, GMSG_BOARD_ENTER,
    GMSG_BOARD_LEAVE, GMSG_BOARD_CLOSE, GMSG_CLOCK_STOP, GMSG_ADVERT_REFRESH, GMSG_USERLIST_RELOAD,
    GMSG_LOOKON_PERMITS_RESET, GMSG_CHAT_ADD_LINE, GMSG_PLAYER_CHAT, GMSG_TABLE_MESSAGE, GMSG_ADVERT_NAVIGATE,
    GMSG_SCORE_AMULET, GMSG_PLAYER_NAMES, GMSG_QRCODE_NOTIFY, GMSG_PLAYER_VALUE, GMSG_PLAYER_FLAG,
    GMSG_LOTTERY_INFO, GMSG_LOTTERY_INFO2, GMSG_LOTTERY_RESULT, GMSG_LOTTERY_BROADCAST, GMSG_SYSTEM_NOTICE,
    GMSG_TASK_REWARD_RESULT, GMSG_NOTIFY_FILE_TEXT, GMSG_FACE_CHOSEN, GMSG_FACE_CHOSEN2, GMSG_CHAT_SEND_BUTTON,
    GMSG_CHAT_ENTER, GMSG_QUICKCHAT_BUTTON, GMSG_QUICKCHAT_CHOSEN, GMSG_SAFEBOX_OPEN, GMSG_SAFEBOX_QUICKSET,
    GMSG_SAFEBOX_PRESET, GMSG_SET_SILVER, GMSG_CHAT_CLEAR, GMSG_GAME_SETTING, GMSG_FRAME_SETTING, GMSG_FRAME_HELP,
    GMSG_FRAME_SHOP, GMSG_FRAME_CLOSE, GMSG_QUIT_GAME, GMSG_CLOSE_WINDOW, GMSG_FRAME_FIT, GMSG_FRAME_MIN,
    GMSG_FRAME_DRAG, GMSG_FRAME_PRESS, GMSG_FRAME_RELEASE, GMSG_MATCH_AWARD, GMSG_MATCH_EXCHANGE, GMSG_IDLE_KICK,
    GMSG_RECHARGE_NOTICE, GMSG_REPORT_PLAYER, GMSG_REPORT_BUBBLE, GMSG_MAIL_BUBBLE, GMSG_FACEPANEL_KILLFOCUS,
    GMSG_SAFEBOX_MENU_KILLFOCUS,
});

static_assert(
    [] {
      auto ids = kAppMessageIds;
      std::sort(ids.begin(), ids.end());
      return std::adjacent_find(ids.begin(), ids.end()) == ids.end();
    }(),
    "two application messages share an id");
