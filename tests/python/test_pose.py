"""The arm's pose and the claw's reach: the same numbers and files as korvel-cli pose."""

import json

import pytest

import korvel
from conftest import SAMPLE_FILES, SAMPLES, THETA, cli


@pytest.mark.parametrize("path", SAMPLE_FILES, ids=lambda p: p.name)
def test_pose_is_the_dict_korvel_cli_pose_prints(path):
    doc = korvel.open(str(path))
    last = int(doc.length * doc.fps)
    for frame in (0, last // 3, last):
        _, out, _ = cli("pose", path, "--frame", frame)
        assert doc.pose(frame) == json.loads(out), frame


def test_reach_keys_the_script_korvel_cli_writes(tmp_path):
    sample = SAMPLES / "armReach.ani"
    _, out, _ = cli("pose", sample, "--frame", 30, "--claw", "-3,1.5,2",
                    "--output", tmp_path / "cli.ani")
    doc = korvel.open(str(sample))
    pose = doc.reach(30, (-3, 1.5, 2))
    assert pose == json.loads(out)
    assert pose["claw"] == pytest.approx([-3, 1.5, 2], abs=1e-3)
    doc.save(str(tmp_path / "python.ani"))
    assert (tmp_path / "python.ani").read_bytes() == (tmp_path / "cli.ani").read_bytes()
    # Read again, the script gives the pose at that frame.
    assert korvel.open(str(tmp_path / "python.ani")).pose(30)["claw"] == pytest.approx(
        [-3, 1.5, 2], abs=1e-3)


def test_reach_is_one_undo_step(sample):
    doc = korvel.open(str(sample))
    before = [c.points for c in doc.curves]
    doc.reach(24, (-3, 1.5, 2))
    assert [c.points for c in doc.curves] != before
    assert doc.undo()
    assert [c.points for c in doc.curves] == before


def test_a_point_out_of_reach_is_refused_with_its_distance_and_changes_nothing(sample, tmp_path):
    doc = korvel.open(str(sample))
    before = doc.curve(THETA).points
    status, _, err = cli("pose", sample, "--frame", 24, "--claw", "40,1,0",
                         "--output", tmp_path / "x.ani", check=False)
    assert status == 1 and not (tmp_path / "x.ani").exists()
    with pytest.raises(ValueError) as refused:
        doc.reach(24, (40, 1, 0))
    assert str(refused.value) == err.strip().removeprefix("korvel-cli: ")
    assert "away" in str(refused.value)
    assert doc.curve(THETA).points == before
    assert not doc.changed


@pytest.mark.parametrize("call", [
    lambda d: d.pose(-1),
    lambda d: d.pose(100000),
    lambda d: d.reach(100000, (1, 1, 1)),
    lambda d: d.reach(0, (1, float("nan"), 1)),
], ids=["before the first frame", "past the last", "reach past the last", "not finite"])
def test_frames_and_points_outside_what_can_be_posed_are_refused(sample, call):
    with pytest.raises(ValueError):
        call(korvel.open(str(sample)))
