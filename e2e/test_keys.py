"""Keys as people press them: Esc acted on, a burst of fifty cursor keys taken key for key,
umlauts typed in a UTF-8 terminal stored as CP437, and a paste longer than its field."""

import os
import unittest

import harness
from harness import Terminal

SCREEN = b"\x1b[1;37;44m Tasten \x1b[0m\r\n"


class KeysTest(unittest.TestCase):
    def test_a_burst_of_fifty_cursor_keys_and_esc(self):
        with Terminal() as t:
            harness.write_ansi_screens(t.cwd, "TASTEN", [SCREEN, SCREEN])
            t.start_program()
            harness.run_dialogue_to_layout(t, "tasten", 2)
            t.wait_for_text("(01,01)", row=25)
            # Fifty keys in one go: 30 to the right and 20 down, interleaved.
            burst = ["Right", "Down"] * 20 + ["Right"] * 10
            t.keys(*burst)
            t.wait_for_text("(31,21)", row=25)
            t.wait_settled()
            self.assertEqual(t.cursor(), (31, 21))
            t.keys("Enter")
            t.wait_for_text("rechten unteren Ecke", row=24)
            t.keys("Left", "Left", "Up")
            t.wait_for_text("(29,20)", row=25)
            t.wait_settled()
            # A lone Esc: the situation starts again from the corner confirmed before.
            t.keys("Escape")
            t.wait_for_text("linken oberen Ecke", row=24)
            t.wait_for_text("(31,21)", row=25)
            self.assertIn("Tasten", t.rows()[1])
            t.wait_settled()
            self.assertEqual(t.cursor(), (31, 21))
            t.keys("C-c")
            self.assertEqual(t.wait_exit(), 255)
            self.assertEqual(t.stty_after(), t.stty_before())

    def test_umlauts_are_stored_as_cp437_and_a_long_paste_takes_what_fits(self):
        description = "Gr\u00fc\u00dfe \u00e4\u00f6\u00fc\u00df \u00c4\u00d6\u00dc \u20ac"
        pasted = "".join("%02d." % (k % 100) for k in range(60))  # 180 characters
        with Terminal() as t:
            harness.write_ansi_screens(t.cwd, "UMLAUT", [SCREEN, SCREEN])
            t.start_program()
            t.wait_for_text(harness.TITLE, row=1)
            t.wait_for_text("[Weiter]", row=25)
            t.keys("Enter")
            t.wait_for_text("Dateiname des Templates")
            t.type("umlaut")
            t.keys("Enter")
            t.wait_for_text("Wieviele User")
            t.type("2")
            t.keys("Enter")
            t.wait_for_text("Gib nun eine kurze Copyright-Info")
            t.type(description)
            t.wait_for_text("Gr\u00fc\u00dfe \u00e4\u00f6\u00fc\u00df \u00c4\u00d6\u00dc")
            t.keys("Enter")
            t.wait_for_text("Statuszeilentext eingeben")
            t.paste(pasted)
            t.wait_for_text(pasted[:78])
            t.keys("Enter")
            t.wait_for_text("Farbe der Statuszeile")
            t.keys("Enter")
            t.wait_for_text("ffnende Klammer")
            t.keys("Enter")
            t.wait_for_text("Klammer:")
            t.keys("Enter")
            t.wait_for_text("fortzufahren")
            t.keys("Enter")
            t.wait_for_text("linken oberen Ecke", row=24)
            # Three windows of seven choices each, all confirmed as offered.
            t.keys(*["Enter"] * 21)
            self.assertEqual(t.wait_exit(), 0)
            t.wait_for_text("Viel Spa\u00df damit!")
            with open(os.path.join(t.cwd, "UMLAUT.VLX"), "rb") as f:
                record = f.read()
            self.assertEqual(len(record), 2389)
            stored = description[:-1].encode("cp437")  # the euro sign is not in CP437: dropped
            self.assertEqual(record[0], len(stored))
            self.assertEqual(record[1:1 + len(stored)], stored)
            self.assertIn(bytes([132, 148, 129, 225]), stored)
            # The status text field takes 78 characters; the stored text has a blank in front.
            status = record[85:85 + 80]
            self.assertEqual(status[0], 79)
            self.assertEqual(status[1:80], b" " + pasted[:78].encode())
            self.assertEqual(t.stty_after(), t.stty_before())


if __name__ == "__main__":
    harness.main()
