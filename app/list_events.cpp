/*
 * Moves a list's selection and reports it to screen readers.
 */
#include "app/list_events.h"

namespace marrowkit {

void selectItem(Session& session, CheckedList list, int index) {
  // A repeated request for the same item ends here, so it is not announced twice.
  if (session.window.selection(list) == index) return;
  session.window.select(list, index);
  selectionShown(session, list, index);
}

void selectionShown(Session& session, CheckedList list, int selected) {
  TrainerWindow& window = session.window;
  if (selected < 0) return;
  window.announce(list, {ListEventKind::selection, childOfItem(selected)});
  // Focus is announced after the selection it follows.
  if (window.hasFocus(list)) window.announce(list, {ListEventKind::focus, childOfItem(selected)});
}

}  // namespace marrowkit
