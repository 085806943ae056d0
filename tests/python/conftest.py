"""What the module's tests share: the build's korvel-cli to compare with, and the samples."""

import csv
import io
import os
import subprocess
from pathlib import Path

import numpy as np
import pytest

SOURCE = Path(os.environ.get("KORVEL_SOURCE_DIR", Path(__file__).resolve().parents[2]))
BIN = Path(os.environ.get("KORVEL_BIN_DIR", SOURCE / "build" / "bin"))
SAMPLES = SOURCE / "resources" / "samples"
SAMPLE_FILES = sorted(SAMPLES.glob("*.ani"))
THETA = "Robot Arm/base rotation (theta)"


def cli(*args, cwd=None, check=True):
    """korvel-cli with the arguments: (exit status, standard output, standard error)."""
    done = subprocess.run([str(BIN / "korvel-cli"), *map(str, args)], cwd=cwd,
                          capture_output=True, text=True)
    if check and done.returncode != 0:
        raise AssertionError(f"korvel-cli {args} failed: {done.stderr}")
    return done.returncode, done.stdout, done.stderr


def cli_curves(path, *args):
    """korvel-cli curves as (names, times, values): values is rows x curves, float32."""
    _, out, _ = cli("curves", path, *args)
    rows = list(csv.reader(io.StringIO(out)))
    names = rows[0][1:]
    table = np.array([[float(x) for x in row] for row in rows[1:]], dtype=np.float32)
    return names, table[:, 0], table[:, 1:]


@pytest.fixture
def sample():
    return SAMPLES / "turretSwing.ani"
