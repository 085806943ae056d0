"""Output: the files render, ray and export_gltf write are korvel-cli's, byte for byte."""

import os

import pytest

import korvel
from conftest import THETA, cli


def files(folder):
    return {name: (folder / name).read_bytes() for name in sorted(os.listdir(folder))}


@pytest.mark.parametrize(
    "pattern, frames, options",
    [
        ("f##.png", (2, 4), ["--frames", "2-4"]),
        ("f##.jpg", 5, ["--frame", "5"]),
        ("clip.mp4", range(0, 6), ["--frames", "0-5"]),
    ],
    ids=["png", "jpeg", "mp4"],
)
def test_render_writes_the_files_korvel_cli_render_writes(tmp_path, sample, pattern, frames,
                                                          options):
    (tmp_path / "cli").mkdir()
    cli("render", sample, "--size", "64x48", "--seed", "7", "--quiet", "--output",
        tmp_path / "cli" / pattern, *options)
    doc = korvel.open(str(sample))
    doc.render(str(tmp_path / "py" / pattern), frames=frames, size=(64, 48), seed=7)
    written = files(tmp_path / "py")
    assert written and written == files(tmp_path / "cli")


def test_a_changed_document_renders_its_change(tmp_path, sample):
    doc = korvel.open(str(sample))
    doc.render(str(tmp_path / "before.png"), frames=24, size=(64, 48))
    doc.curve(THETA).set_key(1.0, -150.0)
    doc.render(str(tmp_path / "after.png"), frames=24, size=(64, 48))
    assert (tmp_path / "before.png").read_bytes() != (tmp_path / "after.png").read_bytes()
    doc.save(str(tmp_path / "changed.ani"))
    cli("render", tmp_path / "changed.ani", "--frame", "24", "--size", "64x48", "--quiet",
        "--output", tmp_path / "cli.png")
    assert (tmp_path / "after.png").read_bytes() == (tmp_path / "cli.png").read_bytes()


@pytest.mark.parametrize(
    "pattern, frames, size, error, message",
    [
        ("f#.png", (0, 200), None, ValueError, "frame 200 is past the last frame, 144"),
        ("f#.png", (5, 2), None, ValueError, "ends before it starts"),
        ("f#.tga", 1, None, ValueError, "tga"),
        ("f.png", (0, 1), None, ValueError, "no # for the frame number"),
        ("f#.png", 1, (0, 48), ValueError, "size 0x48 is out of range"),
        ("f#.png", -1, None, ValueError, "before 0"),
    ],
)
def test_refused_renders_raise_and_write_nothing(tmp_path, sample, pattern, frames, size, error,
                                                 message):
    out = tmp_path / "out"
    with pytest.raises(error, match=message):
        korvel.open(str(sample)).render(str(out / pattern), frames=frames, size=size)
    assert not out.exists()


def test_a_frame_that_cannot_be_written_is_an_os_error(tmp_path, sample):
    (tmp_path / "f1.png").mkdir()
    with pytest.raises(OSError, match="f1.png"):
        korvel.open(str(sample)).render(str(tmp_path / "f#.png"), frames=1, size=(32, 24))


def test_ray_writes_the_scene_korvel_cli_ray_writes(tmp_path, sample):
    cli("ray", sample, "--frame", "30", "--size", "320x240", "--output", tmp_path / "cli.ray")
    doc = korvel.open(str(sample))
    doc.ray(str(tmp_path / "py.ray"), 30, size=(320, 240))
    assert (tmp_path / "py.ray").read_bytes() == (tmp_path / "cli.ray").read_bytes()
    with pytest.raises(ValueError, match="frame 145 is past the last frame, 144"):
        doc.ray(str(tmp_path / "late.ray"), 145)
    assert not (tmp_path / "late.ray").exists()


@pytest.mark.parametrize("name", ["scene.glb", "scene.gltf"])
def test_export_gltf_writes_the_file_korvel_cli_gltf_writes(tmp_path, sample, name):
    (tmp_path / "cli").mkdir()
    cli("gltf", sample, "--output", tmp_path / "cli" / name)
    korvel.open(str(sample)).export_gltf(str(tmp_path / "py" / name))
    assert files(tmp_path / "py") == files(tmp_path / "cli")


def test_export_gltf_refuses_an_unknown_extension(tmp_path, sample):
    with pytest.raises(ValueError, match="unknown extension"):
        korvel.open(str(sample)).export_gltf(str(tmp_path / "scene.obj"))
    assert os.listdir(tmp_path) == []
