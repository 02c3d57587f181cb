// Control ids of the main window. Tools outside the process (and the
// end-to-end tests) find each control by its id with GetDlgItem.
#pragma once

namespace marrowkit::control_id {

enum : int {
  label1 = 1001,  // "Status"
  status = 1002,
  tabControl1 = 1003,
  player_box = 1004,
  help = 1005,
  label2 = 1006,  // credit line
  // Pages are child windows of the tab control's parent, one per tab.
  tabPage1 = 1011,
  tabPage2 = 1012,
  tabPage3 = 1013,
  tabPage4 = 1014,
  // "Trainer"
  checkedListBox1 = 1101,
  // "Editor"
  money_box = 1201,
  chaos_box = 1202,
  weapon_box = 1203,
  vehicle_box = 1204,
  armor_box = 1205,
  heat_box = 1206,
  button1 = 1211,  // Money
  button2 = 1212,  // Chaos
  button3 = 1213,  // Weapon Parts
  button4 = 1214,  // Vehicle Parts
  button5 = 1215,  // Armor Parts
  button6 = 1216,  // Heat Level
  // "Time"
  checkedListBox2 = 1301,
  button8 = 1308,   // Dawn
  button9 = 1309,   // Noon
  button10 = 1310,  // Dusk
  button11 = 1311,  // Night
  trackBar1 = 1321,
  label4 = 1322,
  trackBar2 = 1323,
  // "Spawning": panelN, spawnBoxN, spawnButtonN for N = 1..9
  panel1 = 1400,       // + N - 1
  spawnBox1 = 1410,    // + N - 1
  spawnButton1 = 1420, // + N - 1
};

inline constexpr int spawnSlots = 9;  // N = 1..spawnSlots
constexpr bool isPanel(int id) { return id >= panel1 && id < panel1 + spawnSlots; }
constexpr int panelId(int n) { return panel1 + n - 1; }
constexpr int spawnBoxId(int n) { return spawnBox1 + n - 1; }
constexpr int spawnButtonId(int n) { return spawnButton1 + n - 1; }

}  // namespace marrowkit::control_id
