"""Keys: set_key gives the pose on every curve type, key edits and their undo steps."""

import pytest

import korvel
from conftest import THETA

TYPES = ["linear", "bspline", "bezier", "catmullrom", "c2"]


@pytest.mark.parametrize("kind", TYPES)
@pytest.mark.parametrize("time, value", [(3.0, 40.0), (1.5, -30.0), (0.0, 12.5), (6.0, 170.0)],
                         ids=["new key", "on a key", "first key", "last key"])
def test_set_key_makes_the_curve_pass_the_value_on_every_type(sample, kind, time, value):
    doc = korvel.open(str(sample))
    theta = doc.curve(THETA)
    theta.type = kind
    theta.set_key(time, value)
    assert theta.evaluate(time) == pytest.approx(value, abs=1e-3)
    # A point at the time carries it (on a Bezier curve the handle there, as in the window).
    assert any(abs(t - time) < 1e-6 for t, _ in theta.points)


def test_set_key_is_one_undo_step_that_redo_repeats(sample):
    doc = korvel.open(str(sample))
    theta = doc.curve(THETA)
    theta.type = "bezier"
    before = theta.points
    theta.set_key(3.0, 40.0)
    after = theta.points
    assert doc.undo() and theta.points == before
    assert doc.redo() and theta.points == after
    assert not doc.redo()


@pytest.mark.parametrize(
    "time, value, refusal",
    [
        (-0.5, 0.0, "outside the animation"),
        (6.5, 0.0, "outside the animation"),
        (float("nan"), 0.0, "outside the animation"),
        (1.0, 181.0, "outside the range"),
        (1.0, float("inf"), "outside the range"),
    ],
)
def test_keys_outside_the_animation_or_the_range_are_refused(sample, time, value, refusal):
    doc = korvel.open(str(sample))
    theta = doc.curve(THETA)
    with pytest.raises(ValueError, match=refusal):
        theta.set_key(time, value)
    assert not doc.changed


def test_delete_key_removes_a_bezier_key_with_its_handles(sample):
    doc = korvel.open(str(sample))
    theta = doc.curve(THETA)
    theta.type = "bezier"
    theta.set_key(3.0, 40.0)
    points = len(theta.points)
    theta.delete_key(3.0)
    assert 3.0 not in [t for t, _ in theta.keys] and len(theta.points) == points - 3
    assert doc.undo() and len(theta.points) == points


def test_delete_key_refuses_a_time_without_a_key_and_the_only_key():
    doc = korvel.new()
    curve = doc.curves[0]
    with pytest.raises(ValueError, match="no key at 2"):
        curve.delete_key(2.0)
    curve.set_key(2.0, curve.range[0])
    only = curve.keys
    assert len(only) == 1
    with pytest.raises(ValueError, match="only key"):
        curve.delete_key(2.0)
    assert curve.keys == only


def test_move_keys_moves_them_together_and_stops_at_the_start(sample):
    doc = korvel.open(str(sample))
    theta = doc.curve(THETA)
    assert theta.move_keys([1.5, 4.5], 0.5) == pytest.approx(0.5)
    assert [t for t, _ in theta.keys] == pytest.approx([0.0, 2.0, 5.0, 6.0])
    # The first key cannot go before 0: the others stop with it.
    moved = theta.move_keys([0.0, 2.0], -1.0)
    assert moved == 0.0 and [t for t, _ in theta.keys] == pytest.approx([0.0, 2.0, 5.0, 6.0])
    assert doc.undo() and [t for t, _ in theta.keys] == pytest.approx([0.0, 1.5, 4.5, 6.0])
    with pytest.raises(ValueError, match="no key at 3"):
        theta.move_keys([1.5, 3.0], 0.1)
