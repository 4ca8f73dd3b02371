"""End-to-end tests of saving a template in a real terminal: an existing template is replaced
and kept as NAME.BAK, and a file-size limit is an ordinary failed save."""

import os
import shlex
import unittest

import harness
from harness import Terminal, write_ansi_screens

HARNESS_FILES = {"run.sh", "pid", "rc", "stty-before", "stty-after", "output"}
SCREEN = b"\x1b[2J\x1b[1;33;44m Chat \x1b[0m\r\n"
OLD_TEMPLATE = b"old template"
OLDER_BACKUP = b"older backup"


def files(t):
    """The files in the test's folder besides the harness's own."""
    return sorted(n for n in os.listdir(t.dir) if n not in HARNESS_FILES)


def read(t, name):
    with open(t.path(name), "rb") as f:
        return f.read()


class SaveTest(unittest.TestCase):
    def start(self, command=None):
        """Starts the program (or the shell command) beside the screens of two users and an old
        template with an older backup."""
        t = Terminal()
        self.addCleanup(t.close)
        write_ansi_screens(t.dir, "TEST", [SCREEN, SCREEN])
        with open(t.path("TEST.VLX"), "wb") as f:
            f.write(OLD_TEMPLATE)
        with open(t.path("TEST.BAK"), "wb") as f:
            f.write(OLDER_BACKUP)
        if command:
            t.start(command)
        else:
            t.start_program()
        return t

    def lay_out_two_users(self, t):
        """Goes through the dialogue for two users with the default answers up to the save."""
        harness.run_dialogue_to_layout(t, "test", 2)
        for _ in range(7 * 3):           # situation 1 has one window, situation 2 two
            t.keys("Enter")

    def test_replacing_keeps_the_old_template_as_backup(self):
        t = self.start()
        self.lay_out_two_users(t)
        self.assertEqual(t.wait_exit(), 0)
        t.wait_for_text("Viel Spa")
        self.assertIn("Template abspeichern...OK", t.screen())
        written = read(t, "TEST.VLX")
        self.assertEqual(len(written), 2389)
        self.assertEqual(written[82], 2)
        self.assertEqual(read(t, "TEST.BAK"), OLD_TEMPLATE)
        self.assertEqual(files(t), ["TEST.1", "TEST.2", "TEST.BAK", "TEST.VLX"])

    def test_a_file_size_limit_is_a_failed_save(self):
        # A limit of one block: the record's 2389 bytes do not fit.
        t = self.start("(ulimit -f 1; exec %s)" % shlex.quote(harness.PROGRAM))
        self.lay_out_two_users(t)
        self.assertEqual(t.wait_exit(), 1)
        t.wait_for_text("Template abspeichern...FEHLER!")
        t.wait_for_text("Konnte Templatedatei TEST.VLX nicht abspeichern!")
        # The cause, on standard error below the last screen once the terminal is restored.
        t.wait_for_text("Kulissenbau: Konnte TEST.VLX nicht abspeichern: Schreiben von TEST.VLX:")
        self.assertNotIn(harness.BREAK_LINE, t.screen())
        self.assertEqual(t.modes_after(), t.modes_before())
        self.assertEqual(read(t, "TEST.VLX"), OLD_TEMPLATE)
        self.assertEqual(read(t, "TEST.BAK"), OLDER_BACKUP)
        self.assertEqual(files(t), ["TEST.1", "TEST.2", "TEST.BAK", "TEST.VLX"])


if __name__ == "__main__":
    harness.main()
