#include "patches/shown_mark.h"

namespace marrowkit {

void showMark(Session& session, CheckedList list, int index, bool mark) {
  TrainerWindow& window = session.window;
  const bool was = window.checked(list, index);
  window.mirrorMark(list, index, mark);
  if (was != mark) window.announce(list, {ListEventKind::stateChange, childOfItem(index)});
}

}  // namespace marrowkit
