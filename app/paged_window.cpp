#include "app/paged_window.h"

#include "app/control_actions.h"
#include "app/layout.h"
#include "app/window_events.h"

namespace marrowkit {

static_assert(trainerItemCount >= timeItemCount, "the kept marks are sized by the longer list");

std::optional<Page> pageHolding(int controlId) {
  for (const layout::Control* c = layout::findControl(controlId); c; c = layout::findControl(c->parent)) {
    for (int page = 0; page < layout::pageCount; ++page)
      if (c->parent == layout::pageIds[page]) return static_cast<Page>(page);
  }
  return std::nullopt;
}

// Every box and list lies on a page.
Page pageOf(TextBox box) { return pageHolding(layout::controlOf(box)).value_or(Page::trainer); }
Page pageOf(CheckedList list) { return pageHolding(layout::listControl(list)).value_or(Page::trainer); }

// The hour slider is the first of the layout's sliders.
int PagedWindow::hourWhenBuilt() { return layout::trackBars().front().position; }

void PagedWindow::built(Page page) {
  if (isBuilt(page)) return;
  built_[static_cast<int>(page)] = true;
  // From here on the page's own controls answer: a box's text change raised
  // now is heard as its own, and finds the text there.
  for (int i = 0; i < textBoxCount; ++i) {
    const auto box = static_cast<TextBox>(i);
    if (pageOf(box) == page) window_.setText(box, kept_.texts[static_cast<std::size_t>(i)]);
  }
  for (const CheckedList list : {CheckedList::trainer, CheckedList::time}) {
    if (pageOf(list) != page) continue;
    const int l = listIndex(list);
    for (int i = 0; i < itemCount(list); ++i)
      if (kept_.marks[l][static_cast<std::size_t>(i)]) window_.mirrorMark(list, i, true);
    if (kept_.selection[l] >= 0) window_.select(list, kept_.selection[l]);
  }
  if (page == hourSliderPage) window_.setHourSlider(kept_.hour);
}

std::string PagedWindow::text(TextBox box) const {
  if (isBuilt(pageOf(box))) return window_.text(box);
  return kept_.texts[static_cast<std::size_t>(box)];
}

void PagedWindow::setText(TextBox box, std::string_view text) {
  if (isBuilt(pageOf(box))) return window_.setText(box, text);
  std::string& kept = kept_.texts[static_cast<std::size_t>(box)];
  if (kept == text) return;
  kept = std::string(text);
  if (session_ && editor_) textChanged(*session_, *editor_, layout::controlOf(box));
}

// A box not built yet shows no caret; its text goes in whole.
void PagedWindow::moveCaretToEnd(TextBox box) {
  if (isBuilt(pageOf(box))) window_.moveCaretToEnd(box);
}

bool PagedWindow::checked(CheckedList list, int index) const {
  if (isBuilt(pageOf(list))) return window_.checked(list, index);
  return index >= 0 && index < itemCount(list) && kept_.marks[listIndex(list)][static_cast<std::size_t>(index)];
}

void PagedWindow::mirrorMark(CheckedList list, int index, bool marked) {
  if (isBuilt(pageOf(list))) return window_.mirrorMark(list, index, marked);
  if (index >= 0 && index < itemCount(list)) kept_.marks[listIndex(list)][static_cast<std::size_t>(index)] = marked;
}

void PagedWindow::select(CheckedList list, int index) {
  if (isBuilt(pageOf(list))) return window_.select(list, index);
  kept_.selection[listIndex(list)] = index >= 0 && index < itemCount(list) ? index : -1;
}

int PagedWindow::selection(CheckedList list) const {
  if (isBuilt(pageOf(list))) return window_.selection(list);
  return kept_.selection[listIndex(list)];
}

// A list not built yet has no focus, and nobody can hear of it.
bool PagedWindow::hasFocus(CheckedList list) const { return isBuilt(pageOf(list)) && window_.hasFocus(list); }

void PagedWindow::announce(CheckedList list, ListEvent event) {
  if (isBuilt(pageOf(list))) window_.announce(list, event);
}

void PagedWindow::setHourSlider(int hour) {
  if (isBuilt(hourSliderPage)) return window_.setHourSlider(hour);
  kept_.hour = hour;
}

}  // namespace marrowkit
