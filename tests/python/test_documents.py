"""Documents: opening with the script reader's errors, saving safely, the settings' bounds."""

import os

import pytest

import korvel
from conftest import SAMPLE_FILES, THETA, cli

SAMPLE_TEXT = SAMPLE_FILES[0].read_text()


@pytest.mark.parametrize(
    "name, content",
    [
        ("not a script", "not a script\n"),
        ("empty", ""),
        ("cut after the movie size", "\n".join(SAMPLE_TEXT.splitlines()[:3]) + "\n"),
        ("one curve too few", SAMPLE_TEXT.replace("\n47\n", "\n46\n", 1)),
    ],
)
def test_refused_content_is_a_value_error_with_the_readers_message(tmp_path, name, content):
    path = tmp_path / "bad.ani"
    path.write_text(content)
    status, _, err = cli("info", path, check=False)
    assert status == 1
    with pytest.raises(ValueError) as refused:
        korvel.open(str(path))
    assert "korvel-cli: " + str(refused.value) + "\n" == err


@pytest.mark.parametrize("make", ["missing", "folder"])
def test_a_file_that_cannot_be_read_is_an_os_error(tmp_path, make):
    path = tmp_path / "shot.ani"
    if make == "folder":
        path.mkdir()
    _, _, err = cli("info", path, check=False)
    with pytest.raises(OSError) as failed:
        korvel.open(str(path))
    assert "korvel-cli: " + str(failed.value) + "\n" == err


def test_a_saved_document_is_the_file_the_window_saves_and_reads_back(tmp_path, sample):
    doc = korvel.open(str(sample))
    assert doc.file == str(sample) and not doc.changed
    doc.curve(THETA).set_key(3.0, 45.0)
    assert doc.changed
    out = tmp_path / "out.ani"
    doc.save(str(out))
    assert doc.file == str(out) and not doc.changed
    again = korvel.open(str(out))
    assert again.curve(THETA).keys == doc.curve(THETA).keys
    # Opened unchanged and saved at once, a script is written back as it was read.
    korvel.open(str(sample)).save(str(tmp_path / "same.ani"))
    assert (tmp_path / "same.ani").read_bytes() == sample.read_bytes()


@pytest.mark.parametrize("target", ["folder", "missing folder"])
def test_a_failed_save_is_an_os_error_and_writes_nothing(tmp_path, sample, target):
    doc = korvel.open(str(sample))
    path = tmp_path / "shot.ani"
    if target == "folder":
        path.mkdir()
    else:
        path = tmp_path / "gone" / "shot.ani"
    with pytest.raises(OSError, match=str(path)):
        doc.save(str(path))
    assert os.listdir(tmp_path) == (["shot.ani"] if target == "folder" else [])
    if target == "folder":
        assert os.listdir(path) == []
    assert doc.file == str(sample)


def test_a_new_document_has_no_file_to_save_to():
    doc = korvel.new()
    assert doc.file == "" and (doc.length, doc.fps, doc.size) == (20.0, 24, (720, 480))
    with pytest.raises(ValueError, match="no file"):
        doc.save()


@pytest.mark.parametrize(
    "setting, value, accepted",
    [
        ("length", 1.0, True),
        ("length", 600.0, True),
        ("length", 0.5, False),
        ("length", 600.5, False),
        ("length", float("nan"), False),
        ("fps", 1, True),
        ("fps", 50, True),
        ("fps", 0, False),
        ("fps", 51, False),
        ("size", (300, 200), True),
        ("size", (2500, 2500), True),
        ("size", (299, 480), False),
        ("size", (720, 199), False),
        ("size", (2501, 480), False),
        ("size", (720, 2501), False),
    ],
)
def test_settings_keep_the_windows_bounds_and_are_undone(setting, value, accepted):
    doc = korvel.new()
    before = getattr(doc, setting)
    if accepted:
        setattr(doc, setting, value)
        assert getattr(doc, setting) == value and doc.changed
        assert doc.undo() and getattr(doc, setting) == before
        assert doc.redo() and getattr(doc, setting) == value
    else:
        with pytest.raises(ValueError, match="out of range"):
            setattr(doc, setting, value)
        assert getattr(doc, setting) == before and not doc.changed


def test_a_shorter_length_pulls_keys_back_and_undo_returns_them(sample):
    doc = korvel.open(str(sample))
    theta = doc.curve(THETA)
    keys = theta.keys
    doc.length = 3.0
    assert max(t for t, _ in theta.keys) <= 3.0
    doc.undo()
    assert theta.keys == keys and doc.length == 6.0


def test_several_documents_keep_their_own_curves(sample):
    first, second = korvel.open(str(sample)), korvel.new()
    second.curve(THETA).set_key(1.0, 30.0)
    assert first.curve(THETA).evaluate(1.5) == 90.0
    assert second.curve(THETA).evaluate(1.0) == 30.0


def public_names(cls):
    return sorted(n for n in vars(cls) if not n.startswith("_"))


def test_every_name_has_its_manual_and_its_type_stub():
    import ast

    from conftest import SOURCE

    stubs = ast.parse((SOURCE / "python" / "korvel.pyi").read_text())
    stubbed = {n.name: n for n in stubs.body if isinstance(n, (ast.ClassDef, ast.FunctionDef))}
    assert sorted(stubbed) == sorted(n for n in vars(korvel) if not n.startswith("_"))
    for name, node in stubbed.items():
        thing = getattr(korvel, name)
        # pybind11 puts the signature first: a manual has more than that line.
        assert len((thing.__doc__ or "").strip().splitlines()) > 1 or isinstance(thing, type), name
        if isinstance(node, ast.ClassDef):
            assert thing.__doc__, name
            members = {m.name if isinstance(m, ast.FunctionDef) else m.target.id
                       for m in node.body if isinstance(m, (ast.FunctionDef, ast.AnnAssign))}
            assert members == set(public_names(thing)), name
            for member in public_names(thing):
                text = getattr(thing, member).__doc__ or ""
                assert len(text.strip().splitlines()) > 1 or (
                    isinstance(getattr(thing, member), property) and text.strip()), (name, member)
