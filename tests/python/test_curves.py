"""Curves: their names, types, keys and values, as korvel-cli shows them."""

import csv
import io

import numpy as np
import pytest

import korvel
from conftest import SAMPLE_FILES, THETA, cli, cli_curves

TYPES = ["linear", "bspline", "bezier", "catmullrom", "c2"]


@pytest.mark.parametrize("path", SAMPLE_FILES, ids=lambda p: p.name)
def test_values_at_every_frame_are_korvel_cli_curves(path):
    names, times, values = cli_curves(path)
    doc = korvel.open(str(path))
    assert [c.name for c in doc.curves] == names
    for k, curve in enumerate(doc.curves):
        got = curve.evaluate(times)
        assert got.dtype == np.float32
        np.testing.assert_array_equal(got, values[:, k], err_msg=curve.name)


def test_values_between_frames_and_beyond_the_ends_are_korvel_cli_curves(sample):
    times = [-1.0, 0.013, 1.4999, 2.71828, 5.999, 6.0, 7.5]
    names, _, values = cli_curves(sample, "--at", ",".join(map(str, times)))
    doc = korvel.open(str(sample))
    for k, name in enumerate(names):
        np.testing.assert_array_equal(doc.curve(name).evaluate(times), values[:, k], err_msg=name)


def test_evaluate_takes_a_time_a_sequence_or_an_array_of_any_shape(sample):
    theta = korvel.open(str(sample)).curve(THETA)
    assert theta.evaluate(1.5) == np.float32(90.0) and isinstance(theta.evaluate(1), np.float32)
    assert theta.evaluate((0, 1.5)).tolist() == [0.0, 90.0]
    grid = np.array([[0.0, 1.5], [4.5, 6.0]])
    assert theta.evaluate(grid).shape == (2, 2)
    assert theta.evaluate(grid).tolist() == [[theta.evaluate(t) for t in row] for row in grid]
    assert theta.evaluate(np.array([], dtype=np.float64)).shape == (0,)


@pytest.mark.parametrize("bad", [float("nan"), float("inf"), [0.0, float("-inf")]])
def test_times_that_are_not_finite_are_refused(sample, bad):
    theta = korvel.open(str(sample)).curve(THETA)
    with pytest.raises(ValueError, match="not finite"):
        theta.evaluate(bad)


def keys_listed(path, name):
    _, out, _ = cli("keys", path, "--curve", name)
    return list(csv.DictReader(io.StringIO(out)))


@pytest.mark.parametrize("kind", TYPES)
def test_type_wrap_keys_and_points_are_what_korvel_cli_keys_lists(tmp_path, sample, kind):
    doc = korvel.open(str(sample))
    theta = doc.curve(THETA)
    theta.type = kind
    theta.wrap = True
    theta.set_key(3.0, 20.0)
    doc.save(str(tmp_path / "shot.ani"))
    rows = keys_listed(tmp_path / "shot.ani", THETA)
    assert {r["type"] for r in rows} == {kind} and {r["wrap"] for r in rows} == {"1"}
    listed = [(float(r["time"]), float(r["value"])) for r in rows]
    assert listed == theta.points
    assert [p for r, p in zip(rows, listed) if r["index"] != "handle"] == theta.keys
    assert [int(r["index"]) for r in rows if r["index"] != "handle"] == list(range(len(theta.keys)))
    handles = len(theta.points) - len(theta.keys)
    assert handles == (2 * (len(theta.keys) - 1) if kind == "bezier" else 0)


def test_an_unknown_type_or_curve_is_refused(sample):
    doc = korvel.open(str(sample))
    with pytest.raises(ValueError, match="unknown curve type"):
        doc.curve(THETA).type = "spline"
    assert doc.curve(THETA).type == "catmullrom" and not doc.changed
    with pytest.raises(KeyError):
        doc.curve("Robot Arm/no such thing")


def test_a_curve_type_change_and_wrap_are_undo_steps(sample):
    doc = korvel.open(str(sample))
    theta = doc.curve(THETA)
    theta.type = "bezier"
    theta.wrap = True
    assert doc.undo() and theta.type == "bezier" and not theta.wrap
    assert doc.undo() and theta.type == "catmullrom"
    assert not doc.undo()
    assert doc.redo() and doc.redo() and theta.wrap and not doc.redo()
