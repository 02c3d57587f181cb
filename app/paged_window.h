// The window as the core sees it while some tab pages are not built yet: the
// window shows its first page at once and builds the others just after. What
// the core writes into a page not built yet is kept here and handed to the
// page when it is built, and what it asks of such a page is answered from
// what it wrote, so that a start-up or a hotkey before the build does exactly
// what it does on a built page.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "app/layout.h"
#include "patches/lists.h"
#include "platform/session.h"
#include "tools/editor.h"

namespace marrowkit {

// The tab pages, in the tab's order.
enum class Page { trainer, editor, time, spawning };

// The page whose controls include this one (through its panel, if on one);
// none for the window's own controls and the pages themselves.
std::optional<Page> pageHolding(int controlId);
Page pageOf(TextBox box);
Page pageOf(CheckedList list);
inline constexpr Page hourSliderPage = Page::time;

class PagedWindow final : public TrainerWindow {
 public:
  // `window` writes the controls that exist; every page counts as built
  // until later() says otherwise.
  explicit PagedWindow(TrainerWindow& window) : window_(window) {}

  // A changed text of a box not built yet raises the box's text-changed
  // event here, as the box would; before this, it raises none.
  void attach(Session& session, EditorMemory& editor) {
    session_ = &session;
    editor_ = &editor;
  }
  // Before anything is written: `page` is built later.
  void later(Page page) { built_[static_cast<int>(page)] = false; }
  bool isBuilt(Page page) const { return built_[static_cast<int>(page)]; }
  // `page`'s controls now exist, as built: they get what was written to them
  // meanwhile, and from now on the window writes them itself.
  void built(Page page);

  // TrainerWindow
  void setStatus(std::string_view text) override { window_.setStatus(text); }
  void setPlayerBoxText(std::string_view text) override { window_.setPlayerBoxText(text); }
  std::string text(TextBox box) const override;
  void setText(TextBox box, std::string_view text) override;
  void moveCaretToEnd(TextBox box) override;
  bool checked(CheckedList list, int index) const override;
  void mirrorMark(CheckedList list, int index, bool marked) override;
  void select(CheckedList list, int index) override;
  int selection(CheckedList list) const override;
  bool hasFocus(CheckedList list) const override;
  void announce(CheckedList list, ListEvent event) override;
  void setHourSlider(int hour) override;
  void showErrorBox(std::string_view text) override { window_.showErrorBox(text); }

 private:
  // What a page not built yet shows once it is, starting as the page is built.
  struct Kept {
    std::array<std::string, textBoxCount> texts{};
    std::array<bool, trainerItemCount> marks[2]{};
    int selection[2] = {-1, -1};
    int hour;
  };

  TrainerWindow& window_;
  Session* session_ = nullptr;
  EditorMemory* editor_ = nullptr;
  bool built_[layout::pageCount] = {true, true, true, true};
  Kept kept_{.hour = hourWhenBuilt()};

  static int hourWhenBuilt();
};

}  // namespace marrowkit
