#pragma once
// Text conversion at the builder's edges: the manifest and the drawn texts are UTF-8,
// every name the client looks up is GBK.
#include <optional>
#include <string>

namespace skin {

// The GBK bytes of a UTF-8 text; nothing when a character has no GBK form.
std::optional<std::string> Utf8ToGbk(const std::string& utf8);

// True when a GBK text has a double-byte character whose trail byte is '\' or '|':
// the client cuts folders at '\' and splits the face index at '|', so such a name breaks.
bool HasUnsafeTrailByte(const std::string& gbk);

}  // namespace skin
