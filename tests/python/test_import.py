"""import_csv: the CSV korvel-cli curves writes, keyed; bad tables refused with row and column."""

import numpy as np
import pytest

import korvel
from conftest import THETA, cli, cli_curves

TILT = "Robot Arm/lower arm tilt (phi)"


def test_columns_korvel_cli_curves_wrote_are_keyed_at_their_times(tmp_path, sample):
    _, out, _ = cli("curves", sample, "--at", "0,0.75,1.5,3,4.5,6")
    table = tmp_path / "motion.csv"
    table.write_text(out)
    names, times, values = cli_curves(sample, "--at", "0,0.75,1.5,3,4.5,6")
    doc = korvel.new()
    doc.length = 6.0
    doc.import_csv(str(table))
    for k, name in enumerate(names):
        np.testing.assert_allclose(doc.curve(name).evaluate(times), values[:, k], atol=1e-3,
                                   err_msg=name)
    # One undo step takes every key back; the one before it is the length.
    assert doc.undo() and doc.curve(THETA).keys == korvel.new().curve(THETA).keys
    assert doc.length == 6.0 and doc.undo() and not doc.undo()


def test_any_subset_of_curves_in_any_order(tmp_path):
    table = tmp_path / "two.csv"
    table.write_text(f'time,"{TILT}",{THETA}\n0,20,-20\n2.5,30,45\n')
    doc = korvel.new()
    doc.import_csv(str(table))
    assert doc.curve(TILT).evaluate([0, 2.5]).tolist() == pytest.approx([20, 30], abs=1e-3)
    assert doc.curve(THETA).evaluate([0, 2.5]).tolist() == pytest.approx([-20, 45], abs=1e-3)


@pytest.mark.parametrize(
    "text, where",
    [
        (f"time,{THETA},Robot Arm/tail\n0,1,2\n", "row 1, column 3: no curve named"),
        (f"when,{THETA}\n0,1\n", "row 1, column 1"),
        (f"time,{THETA},{THETA}\n0,1,2\n", "row 1, column 3: .* named twice"),
        (f"time,{THETA}\n0,1\n1,nan\n", "row 3, column 2: \"nan\" is no finite value"),
        (f"time,{THETA}\n0,1\n1,inf\n", "row 3, column 2"),
        (f"time,{THETA}\n0,1\n1,1e39\n", "row 3, column 2"),
        (f"time,{THETA}\n0,1\n1,ten\n", "row 3, column 2"),
        (f"time,{THETA}\n0,1\n-inf,1\n", "row 3, column 1"),
        (f"time,{THETA}\n0,1\n21,1\n", "row 3, column 1: time 21 is outside the animation"),
        (f"time,{THETA}\n0,1\n1,190\n", "row 3, column 2: value 190 is outside"),
        (f"time,{THETA}\n0,1\n1\n", "row 3, column 2: 1 fields where the header has 2"),
        (f"time,{THETA}\n0,1,2\n", "row 2, column 3"),
        ("", "row 1, column 1: no header row"),
    ],
)
def test_refused_tables_name_the_row_and_column_and_key_nothing(tmp_path, text, where):
    table = tmp_path / "bad.csv"
    table.write_text(text)
    doc = korvel.new()
    with pytest.raises(ValueError, match=where):
        doc.import_csv(str(table))
    assert not doc.changed and not doc.undo()


def test_a_table_that_cannot_be_read_is_an_os_error(tmp_path):
    with pytest.raises(OSError, match="missing.csv"):
        korvel.new().import_csv(str(tmp_path / "missing.csv"))
