"""End-to-end test of saving in the workshop when NAME.VLX has become a link to something that is
no regular file (a FIFO, a device node the test makes): F2 is a failed save that says so in row
25, and the FIFO and the node stay as they were."""

import os
import shlex
import stat
import unittest

import harness
import test_preview
import test_workshop
from harness import Terminal, write_ansi_screens


class NotRegularTest(unittest.TestCase):
    def start_workshop(self):
        """Starts the workshop on a template for two users, in a folder of its own."""
        workshop = test_workshop.workshop_program()
        if not os.access(workshop, os.X_OK):
            raise AssertionError("no workshop program at %s" % workshop)
        maker = Terminal()
        self.addCleanup(maker.close)
        write_ansi_screens(maker.dir, "TEST", test_preview.SCREENS)
        test_preview.PreviewTest.write_template(maker)
        t = Terminal(cwd=maker.dir)
        self.addCleanup(t.close)
        t.start("%s test" % shlex.quote(workshop))
        t.wait_for_text("Situation 1/2 Fenster 1/1", row=25)
        return maker, t

    def save_into(self, make, kind):
        """Links TEST.VLX to a thing make creates, saves with F2 and checks the failure."""
        maker, t = self.start_workshop()
        t.keys("Right")
        t.wait_for_text("*", row=25)
        thing = maker.path("DING")
        make(thing)
        before = os.lstat(thing)
        os.rename(maker.path("TEST.VLX"), maker.path("ALT.VLX"))
        os.symlink("DING", maker.path("TEST.VLX"))
        t.keys("F2")
        # The workshop sees that TEST.VLX is no longer the file it opened and asks first.
        t.wait_for_text("wurde inzwischen geändert", row=24)
        t.keys("Left", "Left", "Enter")  # Überschreiben
        t.wait_for_text("keine gewöhnliche Datei", row=25)
        after = os.lstat(thing)
        self.assertTrue(kind(after.st_mode))
        self.assertEqual((after.st_ino, after.st_rdev), (before.st_ino, before.st_rdev))
        self.assertEqual(os.readlink(maker.path("TEST.VLX")), "DING")
        self.assertFalse(os.path.exists(maker.path("TEST.BAK")))

    def test_a_link_to_a_fifo_is_not_replaced(self):
        self.save_into(lambda path: os.mkfifo(path, 0o600), stat.S_ISFIFO)

    def test_a_link_to_a_device_node_is_not_replaced(self):
        if os.geteuid() != 0:
            self.skipTest("only root may make a device node")
        self.save_into(lambda path: os.mknod(path, 0o600 | stat.S_IFCHR, os.makedev(1, 3)),
                       stat.S_ISCHR)


if __name__ == "__main__":
    harness.main()
