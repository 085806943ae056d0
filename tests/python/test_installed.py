"""The installed module: imported from another folder, where Debian's python3 finds it under the
prefix, with the installed samples and the video encoder."""

import os
import subprocess
import sys

import pytest

BUILD = os.environ.get("KORVEL_BUILD_DIR")

SCRIPT = """
import os, korvel
print(korvel.__file__)
doc = korvel.open(os.path.join(PREFIX, "share/korvel/samples/turretSwing.ani"))
doc.render("clip.mp4", frames=(0, 3), size=(64, 48))
doc.render("f#.png", frames=2, size=(64, 48))
print(sorted(os.listdir(".")))
"""


@pytest.mark.skipif(not BUILD, reason="needs the build folder (KORVEL_BUILD_DIR)")
@pytest.mark.parametrize("prefix, folder", [("usr", "lib/python3/dist-packages"),
                                            ("opt/korvel", "lib/python{}.{}/dist-packages")])
def test_the_installed_module_imports_from_another_folder(tmp_path, prefix, folder):
    root = tmp_path / prefix
    subprocess.run(["cmake", "--install", BUILD, "--prefix", str(root)], check=True,
                   capture_output=True)
    elsewhere = tmp_path / "elsewhere"
    elsewhere.mkdir()
    env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    # Python's own search path under the prefix, as python3 has it for /usr/local.
    folder = folder.format(*sys.version_info[:2])
    env["PYTHONPATH"] = str(root / folder)
    done = subprocess.run([sys.executable, "-c", f"PREFIX = {str(root)!r}\n" + SCRIPT],
                          cwd=elsewhere, env=env, capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    module, listed = done.stdout.splitlines()
    assert module.startswith(str(root / folder) + "/korvel.")
    assert listed == "['clip.mp4', 'f2.png']"
    assert (root / folder / "korvel.pyi").is_file()
