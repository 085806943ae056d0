"""The README's Python examples run as they are written, on a copy of a sample."""

import os
import re
import shutil

import pytest

import korvel
from conftest import SOURCE, THETA


def examples():
    text = (SOURCE / "README.md").read_text()
    section = text.split("## Scripting Korvel in Python", 1)[1].split("\n## ", 1)[0]
    return re.findall(r"```python\n(.*?)```", section, re.S)


def test_the_readme_has_its_three_examples():
    assert len(examples()) == 3


@pytest.mark.parametrize("index", range(3), ids=["retime", "generated motion", "render a range"])
def test_each_example_runs(tmp_path, sample, index, monkeypatch):
    shutil.copy(sample, tmp_path / "shot.ani")
    monkeypatch.chdir(tmp_path)
    exec(compile(examples()[index], f"README example {index + 1}", "exec"), {})
    if index == 0:
        retimed = korvel.open("shot-retimed.ani")
        assert retimed.length == 6.5
        assert [t for t, _ in retimed.curve(THETA).keys] == [0.0, 2.0, 5.0, 6.5]
    elif index == 1:
        swing = korvel.open("swing.ani").curve(THETA)
        assert swing.evaluate(1.5) == pytest.approx(-60, abs=1e-3)
    else:
        frames = [f"shot{k:04d}.png" for k in range(24, 48)]
        assert sorted(os.listdir("preview")) == sorted(frames + ["shot.mp4"])
