// Fonts as the tests count them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/fonts.h"

namespace marrowkit::testing {

// Hands out numbered fonts and remembers which are alive, and when each was
// released, in one log with the fonts the controls were given.
class CountingFonts final : public FontMaker {
 public:
  Font make(const FontSpec& spec, int dpi) override {
    const auto font = reinterpret_cast<Font>(static_cast<std::uintptr_t>(++made_));
    alive_[font] = {std::wstring(spec.face), dpi};
    return font;
  }
  FontMetrics measure(Font font) override {
    const auto found = alive_.find(font);
    if (found == alive_.end()) {
      ADD_FAILURE() << "measured a font that is not alive";
      return {};
    }
    // A cell of dpi/16 x dpi/8 pixels, enough to tell the DPIs apart.
    const int dpi = found->second.dpi;
    return {dpi / 16, dpi / 8, true, dpi / 16 * 52};
  }
  void release(Font font) override {
    if (alive_.erase(font) != 1) ADD_FAILURE() << "released a font twice or never made";
    log.push_back("release " + std::to_string(reinterpret_cast<std::uintptr_t>(font)));
  }

  std::size_t alive() const { return alive_.size(); }
  int dpiOf(Font font) const { return alive_.at(font).dpi; }
  std::wstring faceOf(Font font) const { return alive_.at(font).face; }
  std::vector<std::string> log;

 private:
  struct Made {
    std::wstring face;
    int dpi;
  };
  int made_ = 0;
  std::map<Font, Made> alive_;
};

}  // namespace marrowkit::testing
