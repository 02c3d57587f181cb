/*
 * Turns font measurements into layout sizes. A font's metrics become a character cell, the cell
 * over the 6 x 13 design cell becomes a scale, and `scaled` applies it to rectangles.
 * dpiScaledWindowSize runs that path for the old and the new font.
 */
#include "app/scaling.h"

#include <cmath>

namespace marrowkit::scaling {

// A font that could not be measured leaves the layout at design scale, 1.0 on both axes.
Scale fontScale(int averageCharWidth, int charHeight) {
  if (averageCharWidth <= 0 || charHeight <= 0) return {};
  return {static_cast<double>(averageCharWidth) / designCharWidth,
          static_cast<double>(charHeight) / designCharHeight};
}

CharCell charCell(const FontMetrics& metrics) {
  CharCell cell{metrics.averageCharWidth, metrics.height};
  if (metrics.variablePitch) {
    const int letters = static_cast<int>(scaleLetters.size());
    const int whole = metrics.letterExtent / letters;
    const int rest = metrics.letterExtent % letters;
    // Doubling the remainder compares it with one half in whole numbers. An average of 6.5 stays 6
    // and one of 7.5 becomes 8.
    const bool up = 2 * rest > letters || (2 * rest == letters && whole % 2 != 0);
    cell.width = whole + (up ? 1 : 0);
  }
  return cell;
}

Scale fontScale(const FontMetrics& metrics) {
  const CharCell cell = charCell(metrics);
  return fontScale(cell.width, cell.height);
}

int listItemHeight(const FontMetrics& metrics) {
  constexpr int designFontHeight = designCharHeight;
  return (metrics.height > 0 ? metrics.height : designFontHeight) + 2;
}

int fontPixelHeight(int centiPoints, int dpi) {
  constexpr long long centiPointsPerInch = 7200;
  const long long product = static_cast<long long>(centiPoints) * dpi;
  const long long half = centiPointsPerInch / 2;
  // Division truncates toward zero, so half is added on the side of the sign. 825 at 120 DPI is
  // 99000 / 7200 = 13.75, which gives 14.
  return static_cast<int>(product >= 0 ? (product + half) / centiPointsPerInch
                                       : -((-product + half) / centiPointsPerInch));
}

Size layoutClientSize(CharCell cell) {
  const layout::Rect client =
      scaled({0, 0, layout::clientWidth, layout::clientHeight}, fontScale(cell.width, cell.height));
  return {client.width, client.height};
}

std::optional<Size> dpiScaledWindowSize(Size pendingWindow, Size frameNow, CharCell from, CharCell to,
                                        Size frameAtNewDpi) {
  // Only the new cell needs a check: an empty `from` falls back to design scale, so the divisors
  // below are never zero.
  if (to.width <= 0 || to.height <= 0) return std::nullopt;
  const Size client{pendingWindow.width - frameNow.width, pendingWindow.height - frameNow.height};
  const Size layoutBefore = layoutClientSize(from);
  const Size layoutAfter = layoutClientSize(to);
  // A client of the layout's own size comes out at exactly the new layout's.
  const auto along = [](int now, int before, int after) {
    // Multiplying first keeps the product whole. A client 450 wide over a layout going from 225 to
    // 338 becomes 676.
    return static_cast<int>(std::lround(static_cast<double>(now) * after / before));
  };
  return Size{along(client.width, layoutBefore.width, layoutAfter.width) + frameAtNewDpi.width,
              along(client.height, layoutBefore.height, layoutAfter.height) + frameAtNewDpi.height};
}

// Position and size are rounded separately, so a right edge can move by a pixel: at 1.5, x 3 and
// width 37 give 5 + 56 = 61, not 60.
layout::Rect scaled(const layout::Rect& rect, Scale scale) {
  auto along = [](int v, double factor) { return static_cast<int>(std::lround(v * factor)); };
  return {along(rect.x, scale.x), along(rect.y, scale.y), along(rect.width, scale.x),
          along(rect.height, scale.y)};
}

}  // namespace marrowkit::scaling
