#include "patches/item_check.h"

#include "patches/lists.h"
#include "patches/patch.h"

namespace marrowkit {
namespace {

void itemCheck(Session& session, CheckedList list, int index, bool newMark) {
  if (auto item = findListItem(list, index)) patch(session, item->patchId, newMark ? 1 : 0);
}

}  // namespace

void checkedListBox1_ItemCheck(Session& session, int index, bool newMark) {
  itemCheck(session, CheckedList::trainer, index, newMark);
}

void checkedListBox2_ItemCheck(Session& session, int index, bool newMark) {
  itemCheck(session, CheckedList::time, index, newMark);
}

}  // namespace marrowkit
