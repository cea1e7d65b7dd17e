/*
 * Turns raw blocks from the client into single log lines. Each describing function first compares
 * the block's length with its record size and returns a refusal line if it is short; only then do
 * the helpers read words and text at fixed offsets, without checks of their own. An address passes
 * through RedactSigns before it joins the line.
 */
#include "tools/testhall/ClientBlocks.h"

#include <cstdint>
#include <cstring>

namespace testhall {
namespace {

// Copying the bytes avoids a misaligned read through a cast pointer. The caller must have checked
// that offset + 4 lies inside the block.
int32_t WordAt(const Bytes& block, size_t offset) {
  int32_t value = 0;
  std::memcpy(&value, block.data() + offset, sizeof(value));
  return value;
}

// A zero-terminated text of at most `size` bytes from `offset`; the block is long enough.
std::string TextAt(const Bytes& block, size_t offset, size_t size) {
  // strnlen stops at size when no zero is found, so an unterminated field gives all its bytes and
  // no more.
  const char* begin = reinterpret_cast<const char*>(block.data() + offset);
  return std::string(begin, strnlen(begin, size));
}

std::string Refused(const char* what, size_t length, size_t need) {
  return std::string("refused ") + what + " bytes=" + std::to_string(length) + " need=" + std::to_string(need);
}

// " name=value" for each (name, word offset).
std::string Words(const Bytes& block, std::initializer_list<std::pair<const char*, size_t>> fields) {
  std::string text;
  for (const auto& [name, offset] : fields) text += std::string(" ") + name + "=" + std::to_string(WordAt(block, offset));
  return text;
}

}  // namespace

std::string DescribeGameClosed(ULONG_PTR kind, const Bytes& block) {
  // The whole record is required, although the last word read ends at byte 40. Longer blocks are
  // accepted and the rest is ignored.
  if (block.size() < kHallNoticeSize) return Refused("game-closed", block.size(), kHallNoticeSize);
  return "notice kind=" + std::to_string(kind) +
         Words(block, {{"sender", 0}, {"user", 4}, {"table", 8}, {"chair", 12}, {"major", 16}, {"lookon", 20},
                       {"dropped", 24}, {"game", 28}, {"minor", 32}, {"room", 36}});
}

std::string DescribeOpenUrl(const Bytes& plain) {
  if (plain.size() < kHallOpenUrlSize) return Refused("open-url", plain.size(), kHallOpenUrlSize);
  return "open-url" + Words(plain, {{"wnd", 0}, {"user", 4}, {"game", 8}, {"room", 12}, {"value", 16}}) +
         " url=" + RedactSigns(TextAt(plain, 20, 256));
}

std::string DescribeChangeRoom(const Bytes& plain) {
  if (plain.size() < kHallChangeRoomSize) return Refused("change-room", plain.size(), kHallChangeRoomSize);
  return "change-room" + Words(plain, {{"mode", 0}, {"user", 4}, {"game", 8}, {"room", 12}, {"table", 16},
                                       {"chair", 20}, {"target", 24}});
}

std::string RedactSigns(const std::string& address) {
  const size_t query = address.find('?');
  if (query == std::string::npos) return address;
  std::string out = address.substr(0, query + 1);
  size_t at = query + 1;
  // The <= lets an address that ends in '?' or '&' run one more round with an empty pair, which
  // adds nothing.
  while (at <= address.size()) {
    size_t end = address.find('&', at);
    if (end == std::string::npos) end = address.size();
    const std::string pair = address.substr(at, end - at);
    // Splitting at the first '=' masks a value that itself holds one: "a?x=1&sign=b=c" becomes
    // "a?x=1&sign=***". A pair without '=' is copied as it is.
    const size_t equals = pair.find('=');
    const std::string name = pair.substr(0, equals);
    out += (equals != std::string::npos && (name == "sign" || name == "v_sign")) ? name + "=***" : pair;
    if (end == address.size()) break;
    out += '&';
    at = end + 1;
  }
  return out;
}

}  // namespace testhall
