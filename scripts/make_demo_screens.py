#!/usr/bin/env python3
"""Draws the bundled demo chat screens examples/DEMO.1 ... examples/DEMO.10.

Each screen is the chat screen of the mailbox "Zur Alten Leitung" while k users
chat (k = 1 ... 10): a title, k framed text windows and one name field per user.
The screens are drawn on an 80x23 canvas and written as code-page-437 text with
ESC[ sequences.  Every file is played back through a small model of the
program's ANSI renderer before it is written; the script fails when a screen
would touch rows 24-25 or leave the cursor below row 24.

Run from the project root:
    python3 scripts/make_demo_screens.py            write examples/DEMO.1 .. 10
    python3 scripts/make_demo_screens.py --check    only check the files on disk
    python3 scripts/make_demo_screens.py --preview [K] [--plain]
                                                    show screen K (or all)
"""

import os
import sys

WIDTH = 80
HEIGHT = 23  # rows 24 and 25 belong to the chat module's status lines
ESC = "\x1b"

BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, LGRAY = range(8)
DGRAY, LBLUE, LGREEN, LCYAN, LRED, LMAGENTA, YELLOW, WHITE = range(8, 16)

# DOS colour number to the offset of its SGR 30-37 / 40-47 code; the swap of red and blue (and of
# cyan and brown) is its own inverse, so the list also turns an SGR offset into a DOS colour.
COLOUR_TO_SGR = [0, 4, 2, 6, 1, 5, 3, 7]

MAILBOX = "Zur Alten Leitung"
DEFAULT_CELL = (" ", 0x07)


# Returns the DOS attribute byte of a foreground and background colour.
def attr(fg, bg=BLACK):
    return (bg << 4) | fg


# ---------------------------------------------------------------- drawing

# Box-drawing glyphs by the weight (0 none, 1 single, 2 double) of their
# arms up, down, left and right.
BOX_GLYPHS = {
    (0, 0, 1, 1): "─", (1, 1, 0, 0): "│", (0, 1, 0, 1): "┌", (0, 1, 1, 0): "┐",
    (1, 0, 0, 1): "└", (1, 0, 1, 0): "┘", (1, 1, 0, 1): "├", (1, 1, 1, 0): "┤",
    (0, 1, 1, 1): "┬", (1, 0, 1, 1): "┴", (1, 1, 1, 1): "┼",
    (0, 0, 2, 2): "═", (2, 2, 0, 0): "║", (0, 2, 0, 2): "╔", (0, 2, 2, 0): "╗",
    (2, 0, 0, 2): "╚", (2, 0, 2, 0): "╝", (2, 2, 0, 2): "╠", (2, 2, 2, 0): "╣",
    (0, 2, 2, 2): "╦", (2, 0, 2, 2): "╩", (2, 2, 2, 2): "╬",
    (0, 1, 0, 2): "╒", (0, 1, 2, 0): "╕", (1, 0, 0, 2): "╘", (1, 0, 2, 0): "╛",
    (1, 1, 0, 2): "╞", (1, 1, 2, 0): "╡", (0, 1, 2, 2): "╤", (1, 0, 2, 2): "╧",
    (1, 1, 2, 2): "╪",
    (0, 2, 0, 1): "╓", (0, 2, 1, 0): "╖", (2, 0, 0, 1): "╙", (2, 0, 1, 0): "╜",
    (2, 2, 0, 1): "╟", (2, 2, 1, 0): "╢", (0, 2, 1, 1): "╥", (2, 0, 1, 1): "╨",
    (2, 2, 1, 1): "╫",
}


# Picks the glyph for a crossing; arms of mixed weight on one axis take the heavier.
def box_glyph(up, down, left, right):
    vertical = max(up, down)
    horizontal = max(left, right)
    if up and down:
        up = down = vertical
    if left and right:
        left = right = horizontal
    if (up, down, left, right) in BOX_GLYPHS:
        return BOX_GLYPHS[(up, down, left, right)]
    if vertical and horizontal:
        # Double and single arms on the same axis pair that CP437 lacks.
        return BOX_GLYPHS[(up and vertical, down and vertical, left and horizontal,
                           right and horizontal)]
    if vertical:
        return BOX_GLYPHS[(vertical, vertical, 0, 0)]
    return BOX_GLYPHS[(0, 0, horizontal, horizontal)]


class Canvas:
    """The 80x23 chat screen as cells of (character, attribute), 1-based."""

    def __init__(self):
        self.cells = [[DEFAULT_CELL] * (WIDTH + 1) for _ in range(HEIGHT + 1)]
        self.arms = {}  # (col, row) -> [up, down, left, right, attribute]

    # Puts text at (col, row); cells outside the canvas are an error.
    def put(self, col, row, text, attribute):
        for i, ch in enumerate(text):
            c = col + i
            if not (1 <= c <= WIDTH and 1 <= row <= HEIGHT):
                raise ValueError(f"text {text!r} leaves the screen at ({c},{row})")
            self.cells[row][c] = (ch, attribute)

    # Fills a rectangle with one character.
    def fill(self, left, top, right, bottom, ch, attribute):
        for row in range(top, bottom + 1):
            self.put(left, row, ch * (right - left + 1), attribute)

    # Puts text centred between two columns.
    def centre(self, left, right, row, text, attribute):
        self.put(left + (right - left + 1 - len(text)) // 2, row, text, attribute)

    # Records one arm of a line in a cell; the first line through a cell gives its colour.
    def _arm(self, col, row, index, weight, attribute):
        entry = self.arms.setdefault((col, row), [0, 0, 0, 0, attribute])
        entry[index] = max(entry[index], weight)

    # Adds a horizontal line from column left to right.
    def hline(self, left, right, row, weight, attribute):
        for c in range(left, right + 1):
            if c > left:
                self._arm(c, row, 2, weight, attribute)
            if c < right:
                self._arm(c, row, 3, weight, attribute)

    # Adds a vertical line from row top to bottom.
    def vline(self, col, top, bottom, weight, attribute):
        for r in range(top, bottom + 1):
            if r > top:
                self._arm(col, r, 0, weight, attribute)
            if r < bottom:
                self._arm(col, r, 1, weight, attribute)

    # Adds the four sides of a frame.
    def frame(self, left, top, right, bottom, horizontal, vertical, attribute):
        self.hline(left, right, top, horizontal, attribute)
        self.hline(left, right, bottom, horizontal, attribute)
        self.vline(left, top, bottom, vertical, attribute)
        self.vline(right, top, bottom, vertical, attribute)

    # Turns the recorded lines into box-drawing glyphs on the canvas.
    def stroke(self):
        for (col, row), (up, down, left, right, attribute) in sorted(self.arms.items()):
            self.put(col, row, box_glyph(up, down, left, right), attribute)
        self.arms = {}


# Draws a name field set into a horizontal frame line: flank, blank slot, flank.
def name_slot(canvas, col, row, width, weight, frame_attr, slot_attr):
    left_flank, right_flank = ("╡", "╞") if weight == 2 else ("┤", "├")
    canvas.put(col, row, left_flank, frame_attr)
    canvas.put(col + 1, row, " " * width, slot_attr)
    canvas.put(col + 1 + width, row, right_flank, frame_attr)


# Draws a small user-number badge set into a horizontal frame line.
def number_badge(canvas, col, row, number, weight, frame_attr, digit_attr):
    left_flank, right_flank = ("╡", "╞") if weight == 2 else ("┤", "├")
    text = str(number)
    canvas.put(col, row, left_flank, frame_attr)
    canvas.put(col + 1, row, text, digit_attr)
    canvas.put(col + 1 + len(text), row, right_flank, frame_attr)


# Returns the column at which a badge for number ends flush before column right.
def badge_column(right, number):
    return right - 2 - len(str(number)) - 1


# Draws the three-row title box with the mailbox name and the screen's subtitle.
def title_box(canvas, subtitle, frame_attr, logo_attr, shade_attr, sub_attr):
    canvas.fill(2, 2, WIDTH - 1, 2, " ", attr(LGRAY, frame_attr >> 4))
    canvas.frame(1, 1, WIDTH, 3, 2, 2, frame_attr)
    canvas.stroke()
    name = " " + MAILBOX.upper() + " "
    canvas.put(3, 2, "░▒▓", shade_attr)
    canvas.put(6, 2, name, logo_attr)
    canvas.put(6 + len(name), 2, "▓▒░", shade_attr)
    canvas.put(WIDTH - 2 - len(subtitle), 2, subtitle, sub_attr)


# Draws a one-row title bar with a shaded fade-out at both ends.
def title_bar(canvas, row, subtitle, bg, logo_attr, sub_attr):
    canvas.fill(1, row, WIDTH, row, " ", attr(LGRAY, bg))
    shade = attr(bg, BLACK)
    canvas.put(1, row, "░▒▓", shade)
    canvas.put(WIDTH - 2, row, "▓▒░", shade)
    canvas.put(5, row, "■ " + MAILBOX.upper() + " ■", logo_attr)
    canvas.put(WIDTH - 4 - len(subtitle), row, subtitle, sub_attr)


# Draws the command hints of the chat in the last row of the screen.
def command_row(canvas, key_attr, text_attr, accent_attr):
    hints = [("/?", "Hilfe"), ("/W", "Wer ist da"), ("/P", "Flüstern"), ("/Q", "Tschüß")]
    col = 2
    for key, text in hints:
        canvas.put(col, HEIGHT, key, key_attr)
        canvas.put(col + len(key) + 1, HEIGHT, text, text_attr)
        col += len(key) + len(text) + 4
    tag = "Vorlix-Chat"
    canvas.put(WIDTH - 1 - len(tag), HEIGHT, tag, accent_attr)
    canvas.put(WIDTH - 3 - len(tag), HEIGHT, "∙", text_attr)


# Draws a framed window whose top edge is its coloured title bar, with the name slot and the
# number badge set into it; the sides and the bottom are single lines in the window's colour.
def title_pane(canvas, left, top, right, bottom, colour, number, slot_width):
    bar, side = attr(WHITE, colour), attr(colour)
    canvas.hline(left, right, top, 2, bar)
    canvas.hline(left, right, bottom, 1, side)
    canvas.vline(left, top, bottom, 1, side)
    canvas.vline(right, top, bottom, 1, side)
    canvas.stroke()
    name_slot(canvas, left + 2, top, slot_width, 2, bar, bar)
    number_badge(canvas, badge_column(right, number), top, number, 2, bar, attr(YELLOW, colour))


# ---------------------------------------------------------------- screens

SUBTITLES = {
    1: "Mailbox-Chat ∙ Warteraum",
    2: "Mailbox-Chat ∙ Zwiegespräch",
    3: "Konferenz ∙ Dreierrunde",
    4: "Konferenz ∙ 4 Teilnehmer",
    5: "Konferenz ∙ 5 Teilnehmer",
    6: "Konferenz ∙ 6 Teilnehmer",
    7: "Konferenz ∙ 7 Teilnehmer",
    8: "Konferenz ∙ 8 Teilnehmer",
    9: "Konferenz ∙ 9 Teilnehmer",
    10: "Konferenz ∙ volles Haus ∙ 10",
}


# One user alone: a single wide window with a drop shadow.
def screen_1(c):
    title_box(c, SUBTITLES[1], attr(LCYAN, BLUE), attr(YELLOW, BLUE), attr(LCYAN, BLUE),
              attr(WHITE, BLUE))
    c.centre(1, WIDTH, 4, "Du bist gerade allein hier - gleich schaut sicher jemand vorbei.",
             attr(CYAN))
    left, top, right, bottom = 3, 5, 77, 21
    c.fill(left + 2, bottom + 1, right + 2, bottom + 1, "░", attr(DGRAY))
    c.fill(right + 1, top + 1, right + 2, bottom, "░", attr(DGRAY))
    c.frame(left, top, right, bottom, 2, 2, attr(LCYAN))
    c.stroke()
    name_slot(c, left + 2, top, 26, 2, attr(LCYAN), attr(WHITE, BLUE))
    number_badge(c, badge_column(right, 1), top, 1, 2, attr(LCYAN), attr(YELLOW))
    command_row(c, attr(YELLOW), attr(LGRAY), attr(LCYAN))


# Two users: the classic split screen, one window above the other.
def screen_2(c):
    title_box(c, SUBTITLES[2], attr(LGREEN, GREEN), attr(WHITE, GREEN), attr(LGREEN, GREEN),
              attr(YELLOW, GREEN))
    panes = [(4, 12, LGREEN, GREEN), (14, 22, YELLOW, BROWN)]
    for top, bottom, colour, _ in panes:
        c.frame(1, top, WIDTH, bottom, 1, 1, attr(colour))
    c.stroke()
    c.fill(1, 13, WIDTH, 13, "▒", attr(DGRAY))
    c.centre(1, WIDTH, 13, " ░▒▓ Verbindung steht ▓▒░ ", attr(LGRAY))
    for number, (top, bottom, colour, plate) in enumerate(panes, start=1):
        if number == 1:
            name_slot(c, 3, top, 26, 1, attr(colour), attr(WHITE, plate))
            number_badge(c, badge_column(WIDTH, number), top, number, 1, attr(colour),
                         attr(WHITE))
        else:
            name_slot(c, WIDTH - 30, top, 26, 1, attr(colour), attr(WHITE, plate))
            number_badge(c, 3, top, number, 1, attr(colour), attr(WHITE))
    command_row(c, attr(LGREEN), attr(LGRAY), attr(YELLOW))


# Three users: three tall columns, each headed by its name plate.
def screen_3(c):
    title_box(c, SUBTITLES[3], attr(LBLUE, BLACK), attr(WHITE), attr(BLUE), attr(LCYAN))
    columns = [(1, 26, BLUE), (28, 53, MAGENTA), (55, 80, CYAN)]
    for left, right, plate in columns:
        c.frame(left, 4, right, 22, 2, 2, attr(LBLUE))
        c.hline(left, right, 6, 1, attr(LBLUE))
    c.stroke()
    for number, (left, right, plate) in enumerate(columns, start=1):
        c.fill(left + 1, 5, right - 1, 5, " ", attr(WHITE, plate))
        number_badge(c, badge_column(right, number), 4, number, 2, attr(LBLUE), attr(YELLOW))
    c.fill(27, 4, 27, 22, "░", attr(BLUE))
    c.fill(54, 4, 54, 22, "░", attr(BLUE))
    command_row(c, attr(LCYAN), attr(LGRAY), attr(LBLUE))


# Four users: two by two blue windows, each casting a shadow.
def screen_4(c):
    title_box(c, SUBTITLES[4], attr(LCYAN, BLACK), attr(YELLOW), attr(CYAN), attr(LCYAN))
    frame, inside = attr(LCYAN, BLUE), attr(LGRAY, BLUE)
    boxes = [(1, 4, 38, 11), (41, 4, 78, 11), (1, 13, 38, 21), (41, 13, 78, 21)]
    for left, top, right, bottom in boxes:
        c.fill(left + 2, bottom + 1, right + 2, bottom + 1, "▓", attr(DGRAY))
        c.fill(right + 1, top + 1, right + 2, bottom, "▓", attr(DGRAY))
        c.fill(left + 1, top + 1, right - 1, bottom - 1, " ", inside)
        c.frame(left, top, right, bottom, 2, 2, frame)
    c.stroke()
    for number, (left, top, right, bottom) in enumerate(boxes, start=1):
        name_slot(c, left + 2, top, 26, 2, frame, attr(WHITE, BLUE))
        number_badge(c, badge_column(right, number), top, number, 2, frame, attr(YELLOW, BLUE))
    command_row(c, attr(LCYAN), attr(LGRAY), attr(YELLOW))


# Five users: two wide windows above three narrow ones named from below, on shared lines.
def screen_5(c):
    title_box(c, SUBTITLES[5], attr(LMAGENTA, MAGENTA), attr(WHITE, MAGENTA),
              attr(LMAGENTA, MAGENTA), attr(YELLOW, MAGENTA))
    frame = attr(LMAGENTA)
    c.frame(1, 4, WIDTH, 22, 1, 1, frame)
    c.hline(1, WIDTH, 12, 1, frame)
    c.vline(40, 4, 12, 1, frame)
    c.vline(27, 12, 22, 1, frame)
    c.vline(54, 12, 22, 1, frame)
    c.stroke()
    cells = [(1, 40, 4, 24), (40, 80, 4, 24), (1, 27, 22, 17), (27, 54, 22, 17),
             (54, 80, 22, 17)]
    for number, (left, right, row, width) in enumerate(cells, start=1):
        name_slot(c, left + 2, row, width, 1, frame, attr(WHITE, MAGENTA))
        number_badge(c, badge_column(right, number), row, number, 1, frame, attr(YELLOW))
    command_row(c, attr(LMAGENTA), attr(LGRAY), attr(YELLOW))


# Six users: six separate windows floating on a shaded backdrop.
def screen_6(c):
    title_bar(c, 1, SUBTITLES[6], BLUE, attr(YELLOW, BLUE), attr(WHITE, BLUE))
    c.fill(1, 2, WIDTH, 22, "░", attr(BLUE))
    columns = [(2, 26), (28, 53), (55, 79)]
    rows = [(3, 12), (13, 22)]
    number = 0
    boxes = []
    for top, bottom in rows:
        for left, right in columns:
            number += 1
            c.fill(left + 1, top + 1, right - 1, bottom - 1, " ", attr(LGRAY))
            c.frame(left, top, right, bottom, 1, 1, attr(LBLUE))
            boxes.append((left, top, right, bottom, number))
    c.stroke()
    for left, top, right, bottom, number in boxes:
        name_slot(c, left + 2, top, 19, 1, attr(LBLUE), attr(WHITE, BLUE))
        number_badge(c, badge_column(right, number), bottom, number, 1, attr(LBLUE),
                     attr(YELLOW))
    command_row(c, attr(YELLOW), attr(LGRAY), attr(LBLUE))


# Seven users: one frame with the title on top, four windows left and three right.
def screen_7(c):
    outer, inner = attr(YELLOW), attr(BROWN)
    c.fill(2, 2, WIDTH - 1, 2, " ", attr(LGRAY, BROWN))
    c.frame(1, 1, WIDTH, 22, 2, 2, outer)
    c.hline(1, WIDTH, 3, 2, outer)
    c.vline(40, 3, 22, 2, outer)
    left_rows = [3, 8, 13, 18, 22]
    right_rows = [3, 9, 15, 22]
    for row in left_rows[1:-1]:
        c.hline(1, 40, row, 1, inner)
    for row in right_rows[1:-1]:
        c.hline(40, WIDTH, row, 1, inner)
    c.stroke()
    name = " " + MAILBOX.upper() + " "
    c.put(3, 2, "░▒▓", attr(YELLOW, BROWN))
    c.put(6, 2, name, attr(WHITE, BROWN))
    c.put(6 + len(name), 2, "▓▒░", attr(YELLOW, BROWN))
    c.put(WIDTH - 2 - len(SUBTITLES[7]), 2, SUBTITLES[7], attr(YELLOW, BROWN))
    cells = [(1, 40, row) for row in left_rows[:-1]] + [(40, 80, row) for row in right_rows[:-1]]
    for number, (left, right, row) in enumerate(cells, start=1):
        weight = 2 if row == 3 else 1
        line = outer if row == 3 else inner
        name_slot(c, left + 2, row, 24, weight, line, attr(WHITE, BROWN))
        number_badge(c, badge_column(right, number), row, number, weight, line, attr(YELLOW))
    command_row(c, attr(YELLOW), attr(LGRAY), attr(WHITE))


# Eight users: a grid of two by four windows with double rails and single posts.
def screen_8(c):
    title_bar(c, 1, SUBTITLES[8], RED, attr(YELLOW, RED), attr(WHITE, RED))
    frame = attr(LRED)
    rows = [2, 7, 12, 17, 22]
    c.frame(1, rows[0], WIDTH, rows[-1], 2, 1, frame)
    c.vline(40, rows[0], rows[-1], 1, frame)
    for row in rows[1:-1]:
        c.hline(1, WIDTH, row, 2, frame)
    c.stroke()
    number = 0
    for row in rows[:-1]:
        for left, right in [(1, 40), (40, 80)]:
            number += 1
            slot = 24
            start = left + (right - left + 1 - slot - 2) // 2
            name_slot(c, start, row, slot, 2, frame, attr(WHITE, RED))
            number_badge(c, left + 2, row, number, 2, frame, attr(YELLOW))
    command_row(c, attr(LRED), attr(LGRAY), attr(YELLOW))


# Nine users: three by three framed windows with coloured title bars.
def screen_9(c):
    title_bar(c, 1, SUBTITLES[9], GREEN, attr(WHITE, GREEN), attr(YELLOW, GREEN))
    colours = [BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, BLUE, GREEN, CYAN]
    columns = [(1, 26), (28, 53), (55, 80)]
    rows = [(2, 8), (9, 15), (16, 22)]
    number = 0
    for top, bottom in rows:
        for left, right in columns:
            title_pane(c, left, top, right, bottom, colours[number], number + 1, 16)
            number += 1
    command_row(c, attr(LGREEN), attr(LGRAY), attr(YELLOW))


# Ten users: a roll call in two columns of five framed strips on shared lines, each named on
# its top line, the name plates alternating blue and black.
def screen_10(c):
    title_bar(c, 1, SUBTITLES[10], CYAN, attr(WHITE, CYAN), attr(BLACK, CYAN))
    frame = attr(LCYAN)
    rows = [2, 6, 10, 14, 18, 22]
    c.frame(1, rows[0], WIDTH, rows[-1], 1, 1, frame)
    c.vline(40, rows[0], rows[-1], 1, frame)
    for row in rows[1:-1]:
        c.hline(1, WIDTH, row, 1, frame)
    c.stroke()
    number = 0
    for index, row in enumerate(rows[:-1]):
        plate = BLUE if index % 2 == 0 else BLACK
        for left, right in [(1, 40), (40, 80)]:
            number += 1
            name_slot(c, left + 2, row, 24, 1, frame, attr(WHITE, plate))
            number_badge(c, badge_column(right, number), row, number, 1, frame, attr(YELLOW))
    command_row(c, attr(LCYAN), attr(LGRAY), attr(YELLOW))


SCREENS = {1: screen_1, 2: screen_2, 3: screen_3, 4: screen_4, 5: screen_5,
           6: screen_6, 7: screen_7, 8: screen_8, 9: screen_9, 10: screen_10}


# ---------------------------------------------------------------- encoding

# Returns the SGR sequence that turns attribute old into new (empty when equal).
def sgr(old, new):
    if old == new:
        return ""
    params = []
    if (old & 0x88) & ~new:  # intensity or blink must go: only SGR 0 can do that
        params.append("0")
        old = 0x07
    if new & 0x08 and not old & 0x08:
        params.append("1")
    if new & 0x80 and not old & 0x80:
        params.append("5")
    if (new & 0x07) != (old & 0x07):
        params.append(str(30 + COLOUR_TO_SGR[new & 0x07]))
    if (new >> 4 & 0x07) != (old >> 4 & 0x07):
        params.append(str(40 + COLOUR_TO_SGR[new >> 4 & 0x07]))
    return ESC + "[" + ";".join(params) + "m" if params else ""


# Returns the runs of a row worth writing: (first column, last column), short gaps bridged.
def row_runs(cells, row):
    used = [c for c in range(1, WIDTH + 1) if cells[row][c] != DEFAULT_CELL]
    runs = []
    for c in used:
        if runs and c - runs[-1][1] <= 6:
            runs[-1][1] = c
        else:
            runs.append([c, c])
    return runs


# Turns a canvas into the bytes of an ANSI file.
def encode_screen(canvas):
    out = [ESC + "[0m" + ESC + "[2J"]
    current = 0x07
    for row in range(1, HEIGHT + 1):
        for first, last in row_runs(canvas.cells, row):
            out.append(f"{ESC}[{row};{first}H")
            for col in range(first, last + 1):
                ch, attribute = canvas.cells[row][col]
                out.append(sgr(current, attribute))
                current = attribute
                out.append(ch)
    out.append(ESC + "[0m" + ESC + f"[{HEIGHT + 1};1H")
    return "".join(out).encode("cp437")


# ---------------------------------------------------------------- checking

class Player:
    """Model of the program's ANSI renderer on a cleared 80x25 screen."""

    def __init__(self):
        self.cells = [[(0x20, 0x07)] * 81 for _ in range(26)]
        self.col, self.row, self.attribute = 1, 1, 0x07
        self.mode, self.params = 0, ""
        self.saved = (0, 0)
        self.touched_status_rows = False
        self.scrolled = False
        self.dropped = []

    # Moves the cursor when the target lies on the screen; otherwise nothing happens.
    def goto(self, col, row):
        if 1 <= col <= 80 and 1 <= row <= 25:
            self.col, self.row = col, row

    # Scrolls the screen up one row.
    def scroll(self):
        self.scrolled = True
        self.cells = [self.cells[0]] + self.cells[2:] + [[(0x20, self.attribute)] * 81]

    # Puts one byte at the cursor with the console's immediate wrap after column 80.
    def put(self, b):
        if b == 13:
            self.col = 1
        elif b == 10:
            self.row += 1
        elif b == 8:
            self.col = max(1, self.col - 1)
        elif b != 7:
            if self.row >= 24:
                self.touched_status_rows = True
            self.cells[self.row][self.col] = (b, self.attribute)
            self.col += 1
            if self.col > 80:
                self.col = 1
                self.row += 1
        if self.row > 25:
            self.scroll()
            self.row = 25

    # Takes the next parameter off the collected parameter text.
    def next_param(self):
        head, _, tail = self.params.partition(";")
        self.params = tail
        return int(head) if head else 0

    # Applies an SGR parameter list to the current attribute.
    def set_attributes(self):
        if not self.params:
            self.params = "0"
        while self.params:
            n = self.next_param()
            a = self.attribute
            if n == 0:
                a = 0x07
            elif n == 1:
                a |= 0x08
            elif n == 5:
                a |= 0x80
            elif n == 7:
                a &= ~0x08
                a = (a & 0x80) | ((a & 0x07) << 4) | ((a >> 4) & 0x07)
            elif 30 <= n <= 37:
                a = (a & ~0x07) | COLOUR_TO_SGR[n - 30]
            elif 40 <= n <= 47:
                a = (a & ~0x70) | (COLOUR_TO_SGR[n - 40] << 4)
            else:
                self.dropped.append(f"m{n}")
            self.attribute = a

    # Carries out the command named by a final byte.
    def command(self, final):
        if final in "Hf":
            row = min(self.next_param() or 1, 25)
            col = min(self.next_param() or 1, 80)
            self.goto(col, row)
        elif final == "A":
            self.goto(self.col, max(1, self.row - (self.next_param() or 1)))
        elif final == "B":
            self.goto(self.col, min(25, self.row + (self.next_param() or 1)))
        elif final == "C":
            col = self.col + (self.next_param() or 1)
            self.goto(1 if col > 80 else col, self.row)
        elif final == "D":
            self.goto(max(1, self.col - (self.next_param() or 1)), self.row)
        elif final == "J":
            self.cells = [[(0x20, self.attribute)] * 81 for _ in range(26)]
            self.col, self.row = 1, 1
        elif final == "K":
            if self.row >= 24:
                self.touched_status_rows = True
            for c in range(self.col, 81):
                self.cells[self.row][c] = (0x20, self.attribute)
        elif final == "s":
            self.saved = (self.col, self.row)
        elif final == "u":
            self.goto(*self.saved)
        elif final == "m":
            self.set_attributes()
        else:
            self.dropped.append(repr(final))

    # Processes one byte of an ANSI file.
    def feed(self, b):
        if self.mode == 0:
            if b == 27:
                self.mode = 1
            elif b == 9:
                target = (self.col // 8 + 1) * 8
                self.goto(target, self.row)
            elif b == 12:
                self.command("J")
            else:
                self.put(b)
        elif self.mode == 1:
            if b == ord("["):
                self.mode, self.params = 2, ""
            else:
                self.mode = 0
                self.dropped.append("ESC " + repr(chr(b)))
        else:
            if chr(b) in "0123456789;":
                self.params += chr(b)
            else:
                self.command(chr(b))
                self.mode, self.params = 0, ""


# Plays bytes on a fresh player and returns it.
def play(data):
    player = Player()
    for b in data:
        player.feed(b)
    return player


# Cursor and attribute outcomes the player must reproduce before it may judge a screen.
PLAYER_CASES = [
    (b"", (1, 1), 0x07),
    (b"x\r\n" * 23, (1, 24), 0x07),
    (b"x\r\n" * 24, (1, 25), 0x07),
    (b"x" * 80 + b"\r\n", (1, 3), 0x07),
    (b"x" * 80, (1, 2), 0x07),
    (b"\x1b[5;10H", (10, 5), 0x07),
    (b"\x1b[;10H", (10, 1), 0x07),
    (b"\x1b[99;99H", (80, 25), 0x07),
    (b"\x1b[1;78H\x1b[5C", (1, 1), 0x07),
    (b"\x1b[3;3H\x1b[9D\x1b[9A", (1, 1), 0x07),
    (b"\x1b[1;31m", (1, 1), 0x0C),
    (b"\x1b[1;31m\x1b[m", (1, 1), 0x07),
    (b"\x1b[0;5;1;33;44m\x1b[7m", (1, 1), 0xE1),
    (b"\x1b[2;2H\x1b[s\x1b[9;9H\x1b[u", (2, 2), 0x07),
    (b"\x1b[u", (1, 1), 0x07),
    (b"\t\t", (16, 1), 0x07),
]


# Checks the player against known cursor and attribute outcomes of the renderer.
def self_test():
    for data, (col, row), attribute in PLAYER_CASES:
        player = play(data)
        got = ((player.col, player.row), player.attribute)
        if got != ((col, row), attribute):
            raise AssertionError(f"player: {data!r} gives {got}, expected {((col, row), attribute)}")


# Plays a file and returns the player; raises when the file breaks a rule.
def check_screen(name, data):
    if data.endswith(b"\x1a") or b"SAUCE" in data:
        raise AssertionError(f"{name}: carries an end mark or SAUCE record")
    controls = sorted({b for b in data if b < 32 and b != 27})
    if controls:
        raise AssertionError(f"{name}: holds control bytes {controls}")
    player = play(data)
    problems = []
    if player.row > 24:
        problems.append(f"cursor ends in row {player.row}")
    if player.touched_status_rows:
        problems.append("writes into rows 24-25")
    if player.scrolled:
        problems.append("scrolls the screen")
    if player.mode != 0:
        problems.append("ends inside an escape sequence")
    if player.attribute != 0x07:
        problems.append("ends with attribute %02X" % player.attribute)
    if player.dropped:
        problems.append("uses unsupported sequences " + ", ".join(player.dropped[:5]))
    if problems:
        raise AssertionError(f"{name}: " + "; ".join(problems))
    return player


# Checks that a played screen shows exactly the canvas it was made from.
def check_round_trip(name, player, canvas):
    for row in range(1, HEIGHT + 1):
        for col in range(1, WIDTH + 1):
            ch, attribute = canvas.cells[row][col]
            want = (ch.encode("cp437")[0], attribute)
            if player.cells[row][col] != want:
                raise AssertionError(f"{name}: cell ({col},{row}) is {player.cells[row][col]}, "
                                     f"drawn was {want}")


# ---------------------------------------------------------------- preview

# Prints a played screen to the terminal, in colour unless plain is asked for.
def print_preview(name, player, plain):
    print(f"--- {name} " + "-" * (74 - len(name)))
    for row in range(1, 26):
        if plain:
            line = bytes(ch for ch, _ in player.cells[row][1:]).decode("cp437")
            print(f"{row:2}|{line}|")
            continue
        parts = []
        for ch, a in player.cells[row][1:]:
            fg = 90 + COLOUR_TO_SGR[a & 7] if a & 8 else 30 + COLOUR_TO_SGR[a & 7]
            bg = 40 + COLOUR_TO_SGR[a >> 4 & 7]
            parts.append(f"\x1b[{fg};{bg}m" + bytes([ch]).decode("cp437"))
        print(f"{row:2}|" + "".join(parts) + "\x1b[0m|")


# Builds screen k and returns its canvas.
def build_screen(k):
    canvas = Canvas()
    SCREENS[k](canvas)
    return canvas


# Builds, checks and writes all ten screens; or checks / previews what is on disk.
def main(argv):
    out_dir = os.path.join("examples")
    self_test()
    plain = "--plain" in argv
    args = [a for a in argv if not a.startswith("--")]
    if "--preview" in argv:
        wanted = [int(a) for a in args] or list(SCREENS)
        for k in wanted:
            path = os.path.join(out_dir, f"DEMO.{k}")
            with open(path, "rb") as f:
                print_preview(path, check_screen(path, f.read()), plain)
        return 0
    if "--check" in argv:
        for k in SCREENS:
            path = os.path.join(out_dir, f"DEMO.{k}")
            with open(path, "rb") as f:
                data = f.read()
            check_round_trip(path, check_screen(path, data), build_screen(k))
            print(f"{path}: {len(data)} bytes, fits")
        return 0
    if not os.path.isdir(out_dir):
        raise SystemExit("run this from the project root (examples/ not found)")
    for k in SCREENS:
        path = os.path.join(out_dir, f"DEMO.{k}")
        canvas = build_screen(k)
        data = encode_screen(canvas)
        check_round_trip(path, check_screen(path, data), canvas)
        with open(path, "wb") as f:
            f.write(data)
        print(f"{path}: {len(data)} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
