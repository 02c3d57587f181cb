#include "patches/list_events.h"

namespace marrowkit {

std::optional<ListEvent> markEvent(int index, bool was, bool now) {
  if (was == now) return std::nullopt;
  return ListEvent{ListEventKind::stateChange, childOfItem(index)};
}

ListEvents selectionEvents(int selected, bool listFocused) {
  ListEvents result;
  if (selected < 0) return result;
  result.events[result.count++] = {ListEventKind::selection, childOfItem(selected)};
  if (listFocused) result.events[result.count++] = {ListEventKind::focus, childOfItem(selected)};
  return result;
}

void showMark(Session& session, CheckedList list, int index, bool mark) {
  TrainerWindow& window = session.window;
  const bool was = window.checked(list, index);
  window.mirrorMark(list, index, mark);
  // Read back, not assumed: a screen reader asks the window, not the core.
  if (auto event = markEvent(index, was, window.checked(list, index))) window.announce(list, *event);
}

void selectItem(Session& session, CheckedList list, int index) {
  if (session.window.selection(list) == index) return;
  session.window.select(list, index);
  selectionShown(session, list, index);
}

void selectionShown(Session& session, CheckedList list, int selected) {
  const ListEvents shown = selectionEvents(selected, session.window.hasFocus(list));
  for (int i = 0; i < shown.count; ++i) session.window.announce(list, shown.events[i]);
}

}  // namespace marrowkit
