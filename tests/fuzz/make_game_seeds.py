#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_game: the trainer's documented examples, each as
a game and the actions that the example names, in the input format that
fuzz_game.cpp reads. Run it from anywhere; it rewrites corpus/game/."""

import os
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus", "game")

# Patch states, by patch id 0..9.
REMOVED, APPLIED, OTHER = 0, 1, 2
# Pointer cells.
VALID, ZERO, MISSING = 0, 1, 2


def u32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def f32(v):
    return struct.pack("<f", v)


def world(unmapped=0, second_link=VALID, values=(3, 2, 5, 1000, -7), entity_link=VALID,
          entity_fill=1, time_cell=VALID, hour=17.9, speed200=True, running=1,
          heat_cell=VALID, heat_active=1, heat=12.5, vehicle_slot=0xFFFFFFFF,
          patches=(REMOVED,) * 10, hour_bits=None, heat_bits=None):
    out = bytes([unmapped])
    mapped = lambda bit: not (unmapped >> bit) & 1
    if mapped(0):
        out += bytes([second_link])
    if mapped(1):
        out += b"".join(u32(v) for v in values) + bytes([entity_link])
    if mapped(2):
        out += bytes([entity_fill])
    if mapped(3):
        out += bytes([time_cell]) + (u32(hour_bits) if hour_bits is not None else f32(hour))
        out += bytes([1 if speed200 else 0, running])
    if mapped(4):
        out += bytes([heat_cell, heat_active]) + (u32(heat_bits) if heat_bits is not None else f32(heat))
    if mapped(5):
        out += u32(vehicle_slot)
    if mapped(7):
        out += bytes(patches)
    return out


EN_US, DE_DE, FR_FR, DE_CH = range(4)
BOXES = {"money": 0, "chaos": 1, "weapon": 2, "vehicle": 3, "armor": 4, "heat": 5}


def fmt(index=EN_US):
    return bytes([index])


def start():
    return bytes([0])


def reactivate():
    return bytes([1])


def click(item):
    return bytes([2, item])


def button(box):
    return bytes([3, BOXES[box]])


def type_text(box, text):
    index = BOXES[box] if isinstance(box, str) else 5 + box  # spawn box n is 6 + n - 1
    data = text.encode("latin-1")
    return bytes([4, index, len(data)]) + data


def preset(hour):
    return bytes([5, hour // 6 - 1])


def hour_slider(position):
    return bytes([6, position])


def lighting_slider(position):
    v = position - 25
    return bytes([7, v & 0xFF, v >> 8])


def spawn(n):
    return bytes([8, n - 1])


def hotkey(event):
    return bytes([9, event])


def fail(calls=(), every_from=0):
    mask = 0
    for n in calls:
        mask |= 1 << (n - 1)
    return bytes([10]) + struct.pack("<Q", mask) + bytes([every_from])


def refuse_open():
    return bytes([12])


def patched(*ids):
    return tuple(APPLIED if i in ids else REMOVED for i in range(10))


SEEDS = {
    # Start-up, read-back and the injections.
    "startup": world() + fmt() + start(),
    "startup_static_pointer_unreadable": world(unmapped=0x01) + fmt() + start(),
    "startup_second_link_zero": world(second_link=ZERO) + fmt() + start(),
    "startup_second_link_unreadable": world() + fmt() + fail(calls=(2,)) + start(),
    # Calls at start-up: 2 of the chain, 10 crash fixes, 18 reads back, then
    # each routine's cave, the slot before the second hook, and the hooks.
    "startup_second_cave_fails": world() + fmt() + fail(calls=(33,)) + start(),
    "startup_slot_fails": world() + fmt() + fail(calls=(34,)) + start(),
    "startup_third_hook_fails": world() + fmt() + fail(calls=(37,)) + start(),
    "startup_game_not_opened": world() + fmt() + refuse_open() + start(),
    "reactivation_health_on_ammo_off": world(patches=patched(2)) + fmt() + reactivate(),
    "speed_199_5_not_marked": world(speed200=False) + fmt() + reactivate(),
    "running_byte_2_not_marked": world(running=2) + fmt() + reactivate(),
    "hour_24_5_slider_24": world(hour=24.5) + fmt() + reactivate(),
    "hour_6_99_slider_6": world(hour=6.99) + fmt() + reactivate(),
    "hour_not_a_number": world(hour_bits=0x7FC00000) + fmt() + reactivate(),
    "heat_12_5_two_decimals_de": world(heat=12.5) + fmt(DE_DE) + reactivate(),
    "negative_money_nine_digits": world(values=(3, 2, 5, -123456789, 7)) + fmt() + reactivate(),
    "heat_not_a_number": world(heat_bits=0x7FC00000) + fmt() + reactivate(),
    "time_record_missing": world(time_cell=MISSING) + fmt() + reactivate() + click(7) + preset(6),
    "heat_record_zero": world(heat_cell=ZERO) + fmt() + reactivate() + type_text("heat", "2.5") + button("heat"),
    # The lists.
    "resist_explosions_on_off": world() + fmt() + click(6) + click(6),
    "anti_heat_hotkey_on_marked": world(patches=patched(6)) + fmt() + reactivate() + hotkey(5),
    "anti_heat_on_resets_heat_fr": world() + fmt(FR_FR) + click(5),
    # Calls: five code writes, the heat record's pointer, its flag, its level.
    "anti_heat_on_heat_reset_fails": world() + fmt() + fail(calls=(8,)) + click(5),
    "anti_heat_on_heat_record_unreadable": world() + fmt() + fail(calls=(6,)) + click(5),
    "ammo_off_gate_fails": world(patches=patched(1)) + fmt() + reactivate() + fail(calls=(1,)) + click(1),
    "crosshair_entity_on_a_missing_page": world(entity_link=MISSING) + fmt() + click(4) + click(4),
    "crosshair_entity_unreadable": world(unmapped=0x02) + fmt() + click(4) + click(4),
    "every_item_on": world() + fmt() + b"".join(click(i) for i in range(9)),
    # The editor.
    "money_empty": world() + fmt() + button("money"),
    "heat_empty": world() + fmt() + button("heat"),
    "armor_9_becomes_4": world() + fmt() + type_text("armor", "9") + button("armor"),
    "letter_undone": world() + fmt() + type_text("money", "12a"),
    "sign_alone_undone": world() + fmt() + type_text("chaos", "-") + type_text("chaos", "-5"),
    "vehicle_emptied_restored": world() + fmt() + type_text("vehicle", "5") + type_text("vehicle", ""),
    "heat_2_5_with_anti_heat": world(patches=patched(6)) + fmt() + reactivate() + type_text("heat", "2.5")
    + button("heat"),
    "heat_2_5_anti_heat_removal_refused": world(patches=patched(6)) + fmt() + reactivate()
    + type_text("heat", "2.5") + fail(calls=(2,)) + button("heat"),
    "heat_minus_1_with_anti_heat": world(patches=patched(6)) + fmt() + reactivate() + type_text("heat", "-1")
    + button("heat"),
    "heat_grouped_de_ch": world() + fmt(DE_CH) + type_text("heat", "1'234.5") + button("heat"),
    "editor_write_fails": world() + fmt() + type_text("weapon", "40") + fail(calls=(1,)) + button("weapon"),
    # Time of day.
    "presets": world() + fmt() + preset(6) + preset(12) + preset(18) + preset(24),
    "hour_slider_0": world() + fmt() + hour_slider(0),
    "lighting_25_and_25000": world() + fmt() + lighting_slider(25) + lighting_slider(25000),
    "preset_write_fails": world() + fmt() + fail(calls=(2,)) + preset(24),
    # Spawning.
    "spawn_texts": world() + fmt() + b"".join(
        type_text(n, t) + spawn(n)
        for n, t in enumerate(["car34", "obj01", "car 7", "car+7", "car34abc", "Car34", " car34", "car", "car-1"], 1)),
    "spawn_empty_box": world() + fmt() + spawn(9),
    "spawn_car255": world() + fmt() + type_text(3, "car255") + spawn(3),
    "spawn_kind_write_fails": world() + fmt() + type_text(1, "car34") + fail(calls=(3,)) + spawn(1),
    "spawn_cells_missing": world(unmapped=0x20) + fmt() + type_text(1, "obj06") + spawn(1),
    # Hotkeys: every event once.
    "hotkeys": world() + fmt() + b"".join(type_text(n, "car3%d" % n) for n in range(1, 10))
    + b"".join(hotkey(e) for e in range(22)),
    "hotkeys_game_gone": world() + fmt() + fail(every_from=1) + hotkey(0) + fail(every_from=1) + hotkey(13),
}


def main():
    shutil.rmtree(OUT, ignore_errors=True)
    os.makedirs(OUT)
    for name, data in SEEDS.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
