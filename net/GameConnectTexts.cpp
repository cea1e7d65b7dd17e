// The reply-code texts of the connection: the enter and look-on family, the safe box and the
// silver reward.
#include "net/GameConnect.h"

namespace {

struct CodeText {
  int code;
  const char* text;
};

// Linear search in which the first match wins, so a code listed twice would show only its earlier
// text. Null means the code is not in the table, and each caller decides what that does to its
// output.
const char* Find(const CodeText* table, size_t count, int code) {
  for (size_t i = 0; i < count; ++i) {
    if (table[i].code == code) return table[i].text;
  }
  return nullptr;
}

const CodeText kResponseTexts[] = {
    {RC_OBJECT_NOT_EXIST, "对象不存在。"},
    {RC_OBJECT_EXIST, "对象已存在。"},
    {RC_OPERATE_FAILED, "请求处理失败。"},
    {RC_UNSUPPORTED, "不支持的请求。"},
    {RC_AUTH_FAILED, "用户认证失败。"},
    {RC_GAME_NOT_READY, "游戏还没有准备好,请稍候再旁观。"},
    {RC_NO_LOOKON_SEAT, "没有空余的旁观位置。"},
    {RC_ENTER_FAILED, "进入游戏失败，请重新开始。"},
    {RC_ENTER_FAILED_2, "进入游戏失败，请重新开始。"},
    {RC_ENTER_FAILED_3, "进入游戏失败，请重新开始。"},
    {RC_ENTER_FAILED_4, "进入游戏失败，请重新开始。"},
};

// Differs from kHallTextsEx for RC_CONNECTION_LOST: here the player is asked to log on to the hall
// again, there the text says the connection was dropped. An edit to one table does not reach the
// other.
const CodeText kHallTexts[] = {
    {RC_NOT_SUPPORTED, "该功能暂不支持。"},
    {RC_MAINTENANCE, "非常抱歉，系统正在维护中，请稍候再操作。"},
    {RC_CONNECTION_LOST, "请求失败，请您重新登录大厅进行身份验证。"},
    {RC_REAUTH, "请求失败，请您重新登录大厅进行身份验证。"},
    {RC_PASSWORD_LENGTH, "密码位数不正确。"},
    {RC_HALL_NOT_LOGGED_ON, "请先登录游戏大厅。"},
    {RC_ROOM_CLOSED, "对不起，此房间已关闭，请到别的房间。"},
    {RC_ROOM_CLOSED_TEMP, "该房间暂时关闭，请换一个房间。"},
    {RC_ROOM_NOT_OPEN, "房间未开放。"},
    {RC_SERVER_BUSY, "服务器繁忙！"},
    {RC_ACCOUNT_DISABLED, "帐户已被禁用，请与管理员联系。"},
};

const CodeText kHallTextsEx[] = {
    {RC_OBJECT_NOT_EXIST, "对象不存在。"},
    {RC_OBJECT_EXIST, "对象已存在。"},
    {RC_OPERATE_FAILED, "请求处理失败。"},
    {RC_INVALID_PARAM, "无效的参数。"},
    {RC_PASSWORD_ERROR, "密码错误。"},
    {RC_UNSUPPORTED, "不支持的请求。"},
    {RC_NOT_SUPPORTED, "该功能暂不支持。"},
    {RC_MAINTENANCE, "非常抱歉，系统正在维护中，请稍候再操作。"},
    {RC_PASSWORD_TOO_SIMPLE, "密码太简单，容易被盗号，请换一个密码。"},
    {RC_CONNECTION_LOST, "与服务器连接已经断开。"},
    {RC_REAUTH, "请求失败，请您重新登录大厅进行身份验证。"},
    {RC_NO_PERMISSION, "没有许可！"},
    {RC_PASSWORD_LENGTH, "密码位数不正确。"},
    {RC_HALL_NOT_LOGGED_ON, "请先登录游戏大厅。"},
    {RC_ROOM_CLOSED, "对不起，此房间已关闭，请到别的房间。"},
    {RC_USER_NAME_LENGTH, "用户名位数不正确。"},
    {RC_ROOM_CLOSED_TEMP, "该房间暂时关闭，请换一个房间。"},
    {RC_ID_NUMBER_INVALID, "身份证号码无效，请准确输入您本人的身份证号码。"},
    {RC_REAL_NAME_INVALID, "真实姓名无效，请准确输入您本人的真实姓名。"},
    {RC_ROOM_NOT_OPEN, "房间未开放。"},
    {RC_SERVER_BUSY, "服务器繁忙！"},
    {RC_ACCOUNT_DISABLED, "帐户已被禁用，请与管理员联系。"},
};

}  // namespace

// An unknown code leaves text as it was, so a caller can put its own default there first.
void CGameConnect::GetResponseText(CString& text, int code) {
  if (const char* found = Find(kResponseTexts, std::size(kResponseTexts), code)) text = found;
}

// Unlike its two neighbours this one overwrites text in every case, with a general failure message
// for an unknown code.
void CGameConnect::GetHallResponseText(CString& text, int code) {
  const char* found = Find(kHallTexts, std::size(kHallTexts), code);
  text = found != nullptr ? found : "操作失败！";
}

// Searches the longer table and, on an unknown code, keeps what the caller had in text.
void CGameConnect::GetHallResponseTextEx(CString& text, int code) {
  if (const char* found = Find(kHallTextsEx, std::size(kHallTextsEx), code)) text = found;
}
