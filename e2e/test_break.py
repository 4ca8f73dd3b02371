"""Start at 80x25, the first stage on the screen, Ctrl-C as Ctrl-Break: exit code 255, the
break line readable on the normal screen afterwards, and the terminal modes as before."""

import unittest

import harness
from harness import BREAK_LINE, TITLE, Terminal


class BreakTest(unittest.TestCase):
    def test_ctrl_c_ends_with_255_and_leaves_the_break_line_and_the_modes(self):
        with Terminal() as t:
            t.start_program()
            t.wait_for_text(TITLE, row=1)
            rows = t.rows()
            # The title is centred in row 1: column 41 - 18 div 2 = 32.
            self.assertEqual(rows[1].rstrip(), " " * 31 + TITLE)
            self.assertIn("Willkommen beim Vorlix Kulissenbau.", t.screen())
            self.assertIn("DIE ANSIS D\u00dcRFEN H\u00d6CHSTENS 23 ZEILEN LANG SEIN!", t.screen())
            t.keys("C-c")
            self.assertEqual(t.wait_exit(), 255)
            # After the end the pane shows the normal screen with the program's last screen.
            t.wait_for_text(BREAK_LINE)
            self.assertEqual(t.stty_after(), t.stty_before())

    def test_kill_int_is_a_ctrl_break_too(self):
        with Terminal() as t:
            t.start_program()
            t.wait_for_text(TITLE, row=1)
            t.signal(2)
            self.assertEqual(t.wait_exit(), 255)
            t.wait_for_text(BREAK_LINE)
            self.assertEqual(t.stty_after(), t.stty_before())


if __name__ == "__main__":
    harness.main()
