"""Window size: too small at the start, a German notice says how large the window must be and the
program waits; enlarged, it goes on where it was; shrunk and enlarged during the run, it draws
everything again exactly; in a larger window the screen sits at the top left."""

import unittest

import harness
from harness import BREAK_LINE, TITLE, Terminal

NOTICE = "Bitte das Fenster auf mindestens 80\u00d725 Zeichen vergr\u00f6\u00dfern"


def joined(t):
    """The screen's words joined by single blanks, so that a notice broken into lines is found."""
    return " ".join(t.tmux("capture-pane", "-p", "-J", "-t", "kb").split())


class SizeTest(unittest.TestCase):
    def test_too_small_at_the_start_then_enlarged(self):
        with Terminal(width=70, height=20) as t:
            t.start_program(record=True)
            harness.wait_until(lambda: NOTICE + " (jetzt 70\u00d720)." in joined(t),
                               "the size notice", describe=t.describe)
            self.assertNotIn(TITLE, t.screen())
            t.resize(75, 24)
            harness.wait_until(lambda: "(jetzt 75\u00d724)." in joined(t), "the new size",
                               describe=t.describe)
            t.resize(80, 25)
            t.wait_for_text(TITLE, row=1)
            t.wait_for_text("[Weiter]", row=25)
            self.assertNotIn("Bitte das Fenster", t.screen())
            # It goes on from the welcome screen as usual.
            t.keys("Enter")
            t.wait_for_text("Dateiname des Templates")
            t.keys("C-c")
            self.assertEqual(t.wait_exit(), 255)
            t.wait_for_text(BREAK_LINE)
            self.assertEqual(t.modes_after(), t.modes_before())

    def test_shrunk_and_enlarged_during_the_run_draws_everything_again(self):
        with Terminal() as t:
            harness.write_ansi_screens(t.cwd, "GROSS", [b"\x1b[1;33;44mGross\x1b[0m\r\n\x1b[5;41m"
                                                        b"blinkend\x1b[0m\r\n", b"zwei"])
            t.start_program(record=True)
            harness.run_dialogue_to_layout(t, "gross", 2)
            t.keys("Right", "Right", "Down")
            t.wait_for_text("(03,02)", row=25)
            t.wait_settled()
            before_cells, before_cursor, _ = t.replay()
            before_text = t.screen()
            t.resize(60, 15)
            harness.wait_until(lambda: "(jetzt 60\u00d715)." in joined(t), "the size notice",
                               describe=t.describe)
            t.resize(80, 25)
            t.wait_for_text("(03,02)", row=25)
            t.wait_settled()
            self.assertEqual(t.screen(), before_text)
            after_cells, after_cursor, _ = t.replay()
            self.assertEqual(after_cells, before_cells)
            self.assertEqual(after_cursor, before_cursor)
            self.assertEqual(t.cursor(), (3, 2))
            # And it goes on where it was: the picker still takes keys.
            t.keys("Right")
            t.wait_for_text("(04,02)", row=25)
            t.keys("C-c")
            self.assertEqual(t.wait_exit(), 255)
            self.assertEqual(t.stty_after(), t.stty_before())

    def test_larger_window_has_the_screen_at_the_top_left(self):
        with Terminal(width=100, height=30) as t:
            t.start_program(record=True)
            t.wait_for_text(TITLE, row=1)
            t.wait_for_text("[Weiter]", row=25)
            rows = t.rows()
            self.assertEqual(rows[1].rstrip(), " " * 31 + TITLE)
            self.assertTrue(rows[25].startswith("  [Weiter]"), rows[25])
            self.assertTrue(all(len(row.rstrip()) <= 80 for row in rows[1:]))
            self.assertTrue(all(row.strip() == "" for row in rows[26:31]))
            self.assertEqual(t.cursor(), (3, 25))  # on the "[" of the chosen item
            t.keys("C-c")
            self.assertEqual(t.wait_exit(), 255)
            self.assertEqual(t.stty_after(), t.stty_before())


if __name__ == "__main__":
    harness.main()
