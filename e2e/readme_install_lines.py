"""Runs the install lines of README.md's "Installieren" block as a user types them, against a
build tree of the test suite (no build of its own), and checks what they install. No terminal is
needed. The "--prefix ~/.local" line runs literally with HOME set to a scratch folder; the sudo
line runs literally except that "sudo cmake --install build/release" becomes a plain install
into a scratch prefix, so that nothing outside the scratch folder is touched, also as root. The
Debian package line (apt-get) and the man line are not run: install_test.sh checks the package.

Usage: python3 readme_install_lines.py BUILD_DIR CMAKE"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = None
CMAKE = None
SUDO_INSTALL = "sudo cmake --install build/release"


def install_lines():
    """The shell lines of the code block under "## Installieren" in README.md."""
    with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
        text = f.read()
    section = text.split("\n## Installieren\n", 1)[1].split("\n## ", 1)[0]
    block = re.search(r"```sh\n(.*?)```", section, re.S).group(1)
    return [line for line in block.splitlines() if line.strip()]


def expected_files():
    """The files an install holds, relative to the prefix, as this build expects them."""
    with open(os.path.join(BUILD, "install-expected.txt"), encoding="utf-8") as f:
        fields = dict(line.split("=", 1) for line in f.read().splitlines() if "=" in line)
    programs = fields["programs"].split(";")
    return sorted(["bin/" + p for p in programs] +
                  ["share/man/man1/" + p + fields["man"] for p in programs]), programs


class ReadmeInstallLinesTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="kb-readme-install.")
        self.addCleanup(shutil.rmtree, self.scratch, ignore_errors=True)
        # The project folder as the README's lines see it: build/release is the test's build.
        self.project = os.path.join(self.scratch, "project")
        os.makedirs(os.path.join(self.project, "build"))
        os.symlink(BUILD, os.path.join(self.project, "build", "release"))
        self.home = os.path.join(self.scratch, "home")
        os.mkdir(self.home)

    def run_line(self, line):
        env = dict(os.environ, HOME=self.home,
                   PATH=os.path.dirname(CMAKE) + os.pathsep + os.environ.get("PATH", ""))
        done = subprocess.run(["bash", "-c", "set -e\n" + line], cwd=self.project, env=env,
                              stdin=subprocess.DEVNULL, capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, "%s\n%s%s" % (line, done.stdout, done.stderr))

    def assert_installed(self, prefix):
        wanted, programs = expected_files()
        got = sorted(os.path.relpath(os.path.join(folder, name), prefix)
                     for folder, _, names in os.walk(prefix) for name in names)
        self.assertEqual(got, wanted)
        for program in programs:
            self.assertTrue(os.access(os.path.join(prefix, "bin", program), os.X_OK), program)

    def line_with(self, text):
        lines = [line for line in install_lines() if text in line]
        self.assertEqual(len(lines), 1, "README's install block: %r" % install_lines())
        return lines[0]

    def test_the_home_line_installs_under_the_home_folder(self):
        self.run_line(self.line_with("--prefix ~/.local"))
        self.assert_installed(os.path.join(self.home, ".local"))

    def test_the_sudo_line_installs_everything(self):
        prefix = os.path.join(self.scratch, "usr-local")
        line = self.line_with(SUDO_INSTALL)
        self.run_line(line.replace(SUDO_INSTALL,
                                   "cmake --install build/release --prefix '%s'" % prefix))
        self.assert_installed(prefix)

    def test_run_sh_builds_everything_installing_needs(self):
        # cmake --install needs the default target; run.sh must not pick targets of its own.
        with open(os.path.join(ROOT, "scripts", "run.sh"), encoding="utf-8") as f:
            script = f.read()
        builds = re.findall(r"cmake --build [^|]*", script.replace("\\\n", " "))
        self.assertEqual(len(builds), 1, builds)
        self.assertNotIn("--target", builds[0])


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    BUILD = os.path.realpath(sys.argv[1])
    CMAKE = os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
