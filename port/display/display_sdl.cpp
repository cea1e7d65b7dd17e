#include "port/display/display_backend.h"

namespace port::detail {
std::unique_ptr<DisplayBackend> MakeSdlDisplay() { return nullptr; }
}  // namespace port::detail
