/*
 * Translates window control ids into the core's boxes, lists and button actions, and back, by
 * scanning two compile-time tables. One table of boxes serves both directions of the box lookup,
 * so the two stay in step. An id without a match comes back as nullopt, and the two lists are
 * compared directly instead of through a table.
 */
#include "app/control_actions.h"

#include <array>

namespace marrowkit::layout {
namespace {

namespace id = control_id;
using id::spawnBoxId;
using id::spawnButtonId;

struct BoxControl {
  TextBox box;
  int id;
};
// A row beyond textBoxCount fails to compile, but a missing one leaves a zero-filled entry whose
// id 0 would match a lookup of 0.
constexpr std::array<BoxControl, textBoxCount> boxControls{{
    {TextBox::money, id::money_box},
    {TextBox::chaos, id::chaos_box},
    {TextBox::weapon, id::weapon_box},
    {TextBox::vehicle, id::vehicle_box},
    {TextBox::armor, id::armor_box},
    {TextBox::heat, id::heat_box},
    {spawnBox(1), spawnBoxId(1)},
    {spawnBox(2), spawnBoxId(2)},
    {spawnBox(3), spawnBoxId(3)},
    {spawnBox(4), spawnBoxId(4)},
    {spawnBox(5), spawnBoxId(5)},
    {spawnBox(6), spawnBoxId(6)},
    {spawnBox(7), spawnBoxId(7)},
    {spawnBox(8), spawnBoxId(8)},
    {spawnBox(9), spawnBoxId(9)},
}};

struct ButtonRow {
  int id;
  ButtonAction action;
};
// The size is ten Editor and Time buttons plus nine spawn buttons. The presetTime rows name a box
// only because hour comes after it in the aggregate; Noon, for instance, carries hour 12.
constexpr std::array<ButtonRow, 19> buttonTable{{
    {id::button1, {ButtonAction::editInteger, TextBox::money}},
    {id::button2, {ButtonAction::editInteger, TextBox::chaos}},
    {id::button3, {ButtonAction::editInteger, TextBox::weapon}},
    {id::button4, {ButtonAction::editInteger, TextBox::vehicle}},
    {id::button5, {ButtonAction::editInteger, TextBox::armor}},
    {id::button6, {ButtonAction::editFloat, TextBox::heat}},
    {id::button8, {ButtonAction::presetTime, TextBox::money, 6}},
    {id::button9, {ButtonAction::presetTime, TextBox::money, 12}},
    {id::button10, {ButtonAction::presetTime, TextBox::money, 18}},
    {id::button11, {ButtonAction::presetTime, TextBox::money, 24}},
    {spawnButtonId(1), {ButtonAction::spawn, spawnBox(1)}},
    {spawnButtonId(2), {ButtonAction::spawn, spawnBox(2)}},
    {spawnButtonId(3), {ButtonAction::spawn, spawnBox(3)}},
    {spawnButtonId(4), {ButtonAction::spawn, spawnBox(4)}},
    {spawnButtonId(5), {ButtonAction::spawn, spawnBox(5)}},
    {spawnButtonId(6), {ButtonAction::spawn, spawnBox(6)}},
    {spawnButtonId(7), {ButtonAction::spawn, spawnBox(7)}},
    {spawnButtonId(8), {ButtonAction::spawn, spawnBox(8)}},
    {spawnButtonId(9), {ButtonAction::spawn, spawnBox(9)}},
}};

}  // namespace

std::optional<ButtonAction> buttonAction(int controlId) {
  for (const auto& row : buttonTable) {
    if (row.id == controlId) return row.action;
  }
  return std::nullopt;
}

std::optional<TextBox> textBoxOf(int controlId) {
  for (const auto& row : boxControls) {
    if (row.id == controlId) return row.box;
  }
  return std::nullopt;
}

int controlOf(TextBox box) {
  for (const auto& row : boxControls) {
    if (row.box == box) return row.id;
  }
  // No control in the layout has id 0, so findControl on this result gives null.
  return 0;
}

// Depends on the order of the enum: a new value box must be declared ahead of spawn1 to be
// filtered as a number.
bool isValueBox(TextBox box) { return static_cast<int>(box) < static_cast<int>(TextBox::spawn1); }

int listControl(CheckedList list) {
  return list == CheckedList::trainer ? id::checkedListBox1 : id::checkedListBox2;
}

std::optional<CheckedList> listOf(int controlId) {
  if (controlId == id::checkedListBox1) return CheckedList::trainer;
  if (controlId == id::checkedListBox2) return CheckedList::time;
  return std::nullopt;
}

}  // namespace marrowkit::layout
