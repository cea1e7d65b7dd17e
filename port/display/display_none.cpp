// The headless display: windows keep their pixels and nothing is shown. Screen size and
// message boxes fall back to the port settings (see the metrics and the message box).
#include "port/display/display_backend.h"

namespace port::detail {

namespace {

class NoneDisplay final : public DisplayBackend {
 public:
  Display Kind() const override { return Display::None; }
};

}  // namespace

std::unique_ptr<DisplayBackend> MakeNoneDisplay() { return std::make_unique<NoneDisplay>(); }

}  // namespace port::detail
