// A fake main window for the unit tests. Like the real one, a change of a
// box's text raises the text-changed event, which the test wires; it keeps
// every mark it was told to show.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "patches/lists.h"
#include "platform/window.h"

namespace marrowkit::testing {

// A mark the window was told to show, with the item then selected in its list.
struct MarkShown {
  CheckedList list;
  int index;
  bool mark;
  int selected;
  bool operator==(const MarkShown&) const = default;
};

// An event told to screen readers, with the mark its item showed then.
struct Announced {
  CheckedList list;
  ListEvent event;
  bool markThen;
  bool operator==(const Announced&) const = default;
};

class FakeWindow : public TrainerWindow {
 public:
  void setStatus(std::string_view text) override {
    status_ = std::string(text);
    statusHistory.push_back(status_);
  }
  std::string status() const { return status_; }
  void setPlayerBoxText(std::string_view text) override { playerBox = std::string(text); }

  std::string text(TextBox box) const override { return texts_[index(box)]; }
  void setText(TextBox box, std::string_view text) override {
    if (texts_[index(box)] == text) return;
    texts_[index(box)] = std::string(text);
    caretAtEnd[index(box)] = false;
    if (onTextChanged) onTextChanged(box);
  }
  void moveCaretToEnd(TextBox box) override { caretAtEnd[index(box)] = true; }

  bool checked(CheckedList list, int i) const override { return marks(list).at(i); }
  void mirrorMark(CheckedList list, int i, bool marked) override {
    marks(list).at(i) = marked;
    marksShown.push_back({list, i, marked, list == CheckedList::trainer ? selectedTrainer : selectedTime});
  }
  void select(CheckedList list, int i) override {
    (list == CheckedList::trainer ? selectedTrainer : selectedTime) = i;
  }
  int selection(CheckedList list) const override {
    return list == CheckedList::trainer ? selectedTrainer : selectedTime;
  }
  bool hasFocus(CheckedList list) const override { return focusedList == list; }
  void announce(CheckedList list, ListEvent event) override {
    const int item = event.child - 1;
    const int count = list == CheckedList::trainer ? trainerItemCount : timeItemCount;
    announced.push_back({list, event, item >= 0 && item < count && checked(list, item)});
  }
  void setHourSlider(int hour) override { hourSlider = hour; }
  void showErrorBox(std::string_view text) override { errorBoxes.emplace_back(text); }

  std::function<void(TextBox)> onTextChanged;

  std::vector<std::string> statusHistory;
  std::vector<std::string> errorBoxes;
  std::vector<MarkShown> marksShown;
  std::vector<Announced> announced;
  std::optional<CheckedList> focusedList;  // the list with the keyboard focus, if any
  std::string playerBox;
  std::array<bool, textBoxCount> caretAtEnd{};
  std::array<bool, trainerItemCount> trainerMarks{};
  std::array<bool, timeItemCount> timeMarks{};
  int selectedTrainer = -1;
  int selectedTime = -1;
  int hourSlider = 18;

 private:
  static int index(TextBox box) { return static_cast<int>(box); }
  bool& markRef(CheckedList list, int i) {
    return list == CheckedList::trainer ? trainerMarks.at(i) : timeMarks.at(i);
  }
  struct MarkView {
    FakeWindow* w;
    CheckedList list;
    bool& at(int i) { return w->markRef(list, i); }
  };
  struct ConstMarkView {
    const FakeWindow* w;
    CheckedList list;
    bool at(int i) const {
      return list == CheckedList::trainer ? w->trainerMarks.at(i) : w->timeMarks.at(i);
    }
  };
  MarkView marks(CheckedList list) { return {this, list}; }
  ConstMarkView marks(CheckedList list) const { return {this, list}; }

  std::string status_ = " ";
  std::array<std::string, textBoxCount> texts_{};
};

}  // namespace marrowkit::testing
