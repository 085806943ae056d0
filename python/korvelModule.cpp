// The Python module korvel: documents, their curves and keys, and their output, for scripts.
// Every call that the window or korvel-cli also offers runs their code: the script reader and the
// safe write, the model's pose keying and key edits, the history's undo steps, and korvel-cli's
// render, ray and glTF writers on the document's own session. Nothing here evaluates, keys or
// draws by itself.
#include <dlfcn.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "animation.h"
#include "animationModel.h"
#include "animationSession.h"
#include "bezierKeys.h"
#include "clawPlacement.h"
#include "curve.h"
#include "curveEvaluator.h"
#include "curveTable.h"
#include "gltfCommand.h"
#include "outputFile.h"
#include "poseCommand.h"
#include "prompts.h"
#include "rayCommand.h"
#include "regularFile.h"
#include "renderCommand.h"
#include "scene.h"
#include "scriptFile.h"
#include "videoWriter.h"

namespace py = pybind11;

namespace {

// ---- Errors as Python exceptions

[[noreturn]] void raise(PyObject* type, const std::string& message) {
    // Sets the pending Python error and throws pybind11's error_already_set, which pybind11 turns
    // back into that exception when control returns to Python.
    PyErr_SetString(type, message.c_str());
    throw py::error_already_set();
}

[[noreturn]] void valueError(const std::string& message) {
    raise(PyExc_ValueError, message);
}

void warn(const std::string& message) {
    // PyErr_WarnEx returns a negative value when the warning filters turn this warning into an
    // error. That exception is then raised instead of the call returning.
    if (PyErr_WarnEx(PyExc_UserWarning, message.c_str(), 1) < 0) throw py::error_already_set();
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// korvel-cli's lines for a script's caller: its warnings become Python warnings and its failure
// line (the last) the exception's message, without the program's name.
void settle(Outcome outcome, const std::string& lines) {
    // Each line loses a leading program prefix. Warning lines become Python warnings in order, and
    // the last other line is kept as the failure message.
    const std::string program = "korvel-cli: ", warning = "warning: ";
    std::string failure;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, program.size(), program) == 0) line.erase(0, program.size());
        if (line.compare(0, warning.size(), warning) == 0)
            warn(line.substr(warning.size()));
        else
            failure = line;
    }
    // Any other outcome returns normally once the warnings are issued. Example: "korvel-cli:
    // warning: x" then "korvel-cli: bad frame" with BAD_INPUT warns x and raises ValueError("bad
    // frame").
    if (outcome == Outcome::BAD_INPUT) valueError(failure);
    if (outcome == Outcome::NOT_WRITTEN) raise(PyExc_OSError, failure);
}

// ---- The document

// One open document: the scene and its animation as the window holds them (korvel-cli's
// session), with its curves' names.
class Document {
  public:
    // The names are read once, here. Curve indices elsewhere index both names_ and the model, and
    // the history starts empty.
    Document() : session_(std::make_unique<AnimationSession>()) {
        names_ = session_->curvePaths();
        animation().resetHistory();
    }

    // The animation, made the one the scene reads: several documents may be open, and the scene's
    // keying and drawing reach the animation through that one context.
    Animation& animation() {
        // Installing on every access makes the document a call goes through the current one before
        // any scene code runs. Code that read session_->animation() directly would leave another
        // document installed.
        AnimationContext::install(&session_->animation());
        return session_->animation();
    }
    AnimationModel& model() { return animation().model(); }
    // This goes through animation() only for the install; the session object itself never changes.
    AnimationSession& session() {
        animation();
        return *session_;
    }
    const std::vector<std::string>& names() const { return names_; }
    // The name its failures give the script.
    std::string scriptName() const {
        // Reads the animation without installing it, because only the file name is needed.
        const std::string& file = session_->animation().fileName();
        return file.empty() ? "untitled" : file;
    }

    void open(const std::string& path) {
        std::string text;
        // A file that cannot be read raises OSError; content that applyScriptText refuses raises
        // ValueError.
        if (const Result read = readScriptFile(path, text); !read)
            raise(PyExc_OSError, path + ": " + read.reason);
        if (const Result applied = applyScriptText(animation(), text); !applied)
            valueError(path + ": " + applied.reason);
        // The history is emptied after the load, so undo cannot step back across it.
        animation().resetHistory();
        animation().markSaved(path);
    }

    void save(const std::optional<std::string>& path) {
        // Without a path the document's own file is used. A new document has none, so save() with
        // no argument is refused.
        const std::string name = path ? *path : animation().fileName();
        if (name.empty()) valueError("the document has no file yet: give save a path");
        // The document's file name moves to name only after the save succeeds.
        if (const Result saved = saveScript(animation(), name); !saved)
            raise(PyExc_OSError, name + ": " + saved.message());
        animation().markSaved(name);
    }

    // Linear search by exact name, returning -1 when none matches.
    int curveOf(const std::string& name) const {
        for (std::size_t i = 0; i < names_.size(); ++i)
            if (names_[i] == name) return static_cast<int>(i);
        return -1;
    }

    // ---- Settings, within the bounds the window's prompts keep
    void setLength(double length) {
        // The test is written negated, so a NaN length, which fails both comparisons, is refused
        // too. Each setter checks its bounds before its ChangeScope opens, so a refused value
        // records no change.
        if (!(length >= MIN_MOVIE_LENGTH && length <= MAX_MOVIE_LENGTH))
            valueError("length " + number(length) + " is out of range (" +
                       number(MIN_MOVIE_LENGTH) + " to " + number(MAX_MOVIE_LENGTH) + " seconds)");
        ChangeScope change(animation(), "Set Movie Length");
        animation().setMovieLength(static_cast<float>(length));
    }
    void setFramesPerSecond(int fps) {
        // Both bounds are inclusive.
        if (fps < MIN_FRAMES_PER_SECOND || fps > MAX_FRAMES_PER_SECOND)
            valueError("fps " + std::to_string(fps) + " is out of range (" +
                       std::to_string(MIN_FRAMES_PER_SECOND) + " to " +
                       std::to_string(MAX_FRAMES_PER_SECOND) + ")");
        ChangeScope change(animation(), "Set Frames Per Second");
        animation().setFramesPerSecond(fps);
    }
    void setSize(std::pair<int, int> size) {
        const auto [w, h] = size;
        if (w < MIN_MOVIE_WIDTH || w > MAX_MOVIE_WIDTH || h < MIN_MOVIE_HEIGHT ||
            h > MAX_MOVIE_HEIGHT)
            valueError("size " + std::to_string(w) + "x" + std::to_string(h) +
                       " is out of range (width " + std::to_string(MIN_MOVIE_WIDTH) + " to " +
                       std::to_string(MAX_MOVIE_WIDTH) + ", height " +
                       std::to_string(MIN_MOVIE_HEIGHT) + " to " +
                       std::to_string(MAX_MOVIE_HEIGHT) + ")");
        ChangeScope change(animation(), "Set Movie Dimensions");
        animation().setMovieSize(w, h);
    }

    // A key could not give the value at its time: the window's status line, as a warning.
    void warnNoPose(int curve, float t, float value, int point) {
        // sayNoPose sets the animation's status text, and the same text is then issued as a
        // warning. The script sees the window's message.
        animation().sayNoPose(curve, t, value, point);
        warn(animation().lastStatus());
    }

    void importCsv(const std::string& path) {
        std::string text;
        // The CSV is read with the same byte limit as a script.
        if (const Result read = readRegularFile(path, "CSV file", MAX_SCRIPT_BYTES, text); !read)
            raise(PyExc_OSError, path + ": " + read.reason);
        CurveTableLimits limits;
        // names_ and ranges are both in curve order, so a curve index from the table indexes both.
        limits.names = names_;
        for (int k = 0; k < model().curveCount(); ++k)
            limits.ranges.push_back(model().valueRange(k));
        limits.length = model().length();
        CurveTable table;
        // The whole table is checked before any key is set, so a refused file leaves the document
        // unchanged.
        if (const Result read = readCurveTable(text, limits, table); !read)
            valueError(path + ": " + read.reason);
        struct Missed {
            int curve, point;
            float t, value;
        };
        // Misses are warned about only after the scope closes. The import is then recorded whole,
        // and a warning turned into an exception cannot cut the keying short.
        std::vector<Missed> missed;
        {
            ChangeScope change(animation(), "Import CSV");
            // Rows go first, then columns, so each keyPose sees the keys that earlier rows set on
            // the same curve.
            for (std::size_t r = 0; r < table.times.size(); ++r)
                for (std::size_t c = 0; c < table.curves.size(); ++c) {
                    const float t = table.times[r], v = table.values[r][c];
                    const auto pose = model().keyPose(table.curves[c], t, v);
                    if (!pose.reached) missed.push_back({table.curves[c], pose.point, t, v});
                }
        }
        for (const Missed& m : missed) warnNoPose(m.curve, m.t, m.value, m.point);
    }

    // ---- Output through korvel-cli's own writers
    void render(const std::string& pattern, const py::object& frames,
                const std::optional<std::pair<int, int>>& size, long long seed) {
        RenderRequest request;
        request.pattern = pattern;
        request.quiet = true;
        // Example: -1 and 4294967296 are refused, while 0 to 4294967295 fit uint32_t exactly.
        if (seed < 0 || seed > 4294967295LL)
            valueError("seed is a whole number from 0 to 4294967295");
        request.seed = static_cast<uint32_t>(seed);
        // With None, request.range is left as the request was built.
        if (!frames.is_none()) request.range = frameRange(frames);
        if (size) request.size = FrameSize{size->first, size->second};
        std::ostringstream err;
        // session() also installs this document's animation before the renderer reads it.
        const Outcome outcome = renderSession(session(), scriptName(), request, err);
        settle(outcome, err.str());
    }

    void ray(const std::string& path, int frame, const std::optional<std::pair<int, int>>& size) {
        // Only a negative frame is refused here.
        if (frame < 0) valueError("frame " + std::to_string(frame) + " is before the first, 0");
        if (path.empty()) valueError("ray needs a file name");
        std::optional<FrameSize> asked;
        if (size) asked = FrameSize{size->first, size->second};
        std::ostringstream out, err;
        const Outcome outcome = raySession(session(), scriptName(), frame, asked, path, out, err);
        settle(outcome, err.str());
    }

    void exportGltf(const std::string& path) {
        std::ostringstream err;
        // err collects korvel-cli's lines for settle.
        const Outcome outcome = gltfSession(session(), scriptName(), path, err);
        // The note on what glTF leaves out is the command line's; a script has it in the docs.
        settle(outcome, outcome == Outcome::DONE ? std::string() : err.str());
    }

    // ---- The arm's pose, as korvel-cli pose gives it

    py::object pose(int frame) {
        // toFrame must run first: it poses the animation at the frame or raises, and poseDict then
        // reads that pose.
        toFrame(frame);
        return poseDict(frame);
    }

    // The claw on the point at the frame, theta, phi and psi keyed there by the window's own
    // keying: one undo step. A point out of reach changes nothing.
    py::object reach(int frame, const std::tuple<double, double, double>& point) {
        // Doubles narrow to float, and a value too large for float becomes infinite and is refused
        // by the check below.
        const Vec3 target(static_cast<float>(std::get<0>(point)),
                          static_cast<float>(std::get<1>(point)),
                          static_cast<float>(std::get<2>(point)));
        if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z))
            valueError("the point needs three finite numbers x, y, z");
        toFrame(frame);
        // The placement's failure reason, such as a point out of reach, becomes the ValueError's
        // text.
        if (const Result placed = placeClawAndKey(animation(), session().scene().arm, target);
            !placed)
            valueError(placed.reason);
        return poseDict(frame);
    }

  private:
    // The animation at frame k, its curves finite there, as korvel-cli pose checks them.
    void toFrame(int frame) {
        // Every pose and reach call fails here first when the frame cannot be posed.
        if (const Result posed = poseAtSessionFrame(session(), frame); !posed)
            valueError(posed.reason);
    }

    // The pose as korvel-cli prints it, read back by Python's own JSON reader so that the two
    // give the same numbers.
    py::object poseDict(int frame) {
        FramePose pose = currentPose(animation(), session().scene().arm);
        pose.frame = frame;
        return py::module_::import("json").attr("loads")(poseJson(pose));
    }

    // None, a frame, (first, last) or a range of step 1.
    static FrameRange frameRange(const py::object& frames) {
        FrameRange range;
        // An int is a single frame: 5 gives first = last = 5.
        if (py::isinstance<py::int_>(frames)) {
            range.first = range.last = frames.cast<int>();
        } else if (py::isinstance(frames, py::module_::import("builtins").attr("range"))) {
            const long long start = frames.attr("start").cast<long long>();
            const long long stop = frames.attr("stop").cast<long long>();
            // Example: range(10, 20) gives frames 10 to 19, because stop is exclusive. range(5, 5)
            // and range(0, 10, 2) are refused.
            if (frames.attr("step").cast<long long>() != 1 || stop <= start)
                valueError("frames: a range of step 1 that holds a frame");
            range.first = static_cast<int>(start);
            range.last = static_cast<int>(stop - 1);
        } else {
            // Anything else must cast to a pair of ints, or pybind11's cast error is raised.
            const auto pair = frames.cast<std::pair<int, int>>();
            range.first = pair.first;
            range.last = pair.second;
        }
        // Only first is checked here; last is passed on as given.
        if (range.first < 0) valueError("frame " + std::to_string(range.first) + " is before 0");
        return range;
    }

    // Owned by the Document alone. Python holds Documents through shared_ptr, so a Curve object
    // keeps this session alive.
    std::unique_ptr<AnimationSession> session_;
    std::vector<std::string> names_;
};

// ---- Curves

// One curve of a document, by its index; it keeps the document alive.
struct CurveRef {
    // Shared ownership keeps the document alive as long as any Curve object from it exists in
    // Python.
    std::shared_ptr<Document> doc;
    // Indexes both the model's curves and the document's names, and it is never checked again
    // after it is made.
    int index;

    // Each accessor goes through doc->model(), which also installs this document's animation.
    const Curve& curve() const { return *doc->model().curve(index); }
    const std::string& name() const { return doc->names()[index]; }
    int type() const { return doc->model().curveType(index); }

    std::string typeWord() const {
        const char* word = curveTypeWord(type());
        // A type with no word is shown as linear.
        return word ? word : "linear";
    }
    void setType(const std::string& word) {
        // A negative type means the word is unknown. It is refused before the scope opens, so
        // nothing is recorded.
        const int type = curveTypeOfWord(word);
        if (type < 0)
            valueError("unknown curve type \"" + word +
                       "\" (linear, bspline, bezier, catmullrom or c2)");
        ChangeScope change(doc->animation(), "Curve Type");
        doc->model().setCurveType(index, type);
    }
    void setWrap(bool wrap) {
        ChangeScope change(doc->animation(), "Wrap");
        doc->model().setCurveWrap(index, wrap);
    }

    // The keys' indices among the control points: every third on a Bezier curve laid out as
    // keys and handles, every point on any other.
    std::vector<int> keyIndices() const {
        // Example: on a Bezier curve laid out as key, handle, handle, key, only points 0 and 3 are
        // keys.
        const int n = curve().controlPointCount();
        std::vector<int> keys;
        for (int p = 0; p < n; ++p)
            if (!isBezierHandle(type(), n, p)) keys.push_back(p);
        return keys;
    }
    std::vector<std::pair<float, float>> keys() const {
        std::vector<std::pair<float, float>> out;
        const std::vector<CurvePoint>& points = curve().controlPoints();
        for (int p : keyIndices()) out.emplace_back(points[p].x, points[p].y);
        return out;
    }
    std::vector<std::pair<float, float>> points() const {
        std::vector<std::pair<float, float>> out;
        for (const CurvePoint& p : curve().controlPoints()) out.emplace_back(p.x, p.y);
        return out;
    }
    // The key at time t (within the model's key tolerance), or -1.
    int keyAt(float t) const {
        const std::vector<CurvePoint>& points = curve().controlPoints();
        for (int p : keyIndices())
            if (std::fabs(points[p].x - t) <= KEY_TIME_TOLERANCE) return p;
        return -1;
    }

    py::object evaluate(const py::object& times) const {
        const Curve& c = curve();
        // A Python int or float is one time. The scalar comes back as a NumPy float32 to match the
        // array path's precision.
        if (py::isinstance<py::float_>(times) || py::isinstance<py::int_>(times)) {
            const double t = times.cast<double>();
            if (!std::isfinite(t)) valueError("time " + number(t) + " is not finite");
            return py::module_::import("numpy").attr("float32")(c.valueAt(static_cast<float>(t)));
        }
        const auto in =
            py::array_t<float, py::array::c_style | py::array::forcecast>::ensure(times);
        if (!in) valueError("evaluate takes a time, a sequence of times or a NumPy array");
        // The result has the input's shape, and both buffers are walked flat because both are
        // C-contiguous.
        py::array_t<float> out(in.request().shape);
        const float* t = in.data();
        float* v = out.mutable_data();
        const py::ssize_t n = in.size();
        // Every time is checked before any is evaluated, so a NaN anywhere raises before any work
        // is done.
        for (py::ssize_t i = 0; i < n; ++i)
            if (!std::isfinite(t[i])) valueError("time " + number(t[i]) + " is not finite");
        c.evaluatedPoints();  // the curve's lazy evaluation, before the lock is let go
        {
            // Only raw buffers and the curve are touched while the GIL is released, so other
            // Python threads may run meanwhile.
            py::gil_scoped_release free;
            for (py::ssize_t i = 0; i < n; ++i) v[i] = c.valueAt(t[i]);
        }
        return std::move(out);
    }

    void setKey(double time, double value) {
        // The bounds are inclusive, and isfinite refuses NaN before the comparisons can let it
        // through.
        const auto [lo, hi] = doc->model().valueRange(index);
        const double length = doc->model().length();
        if (!std::isfinite(time) || time < 0.0 || time > length)
            valueError("time " + number(time) + " is outside the animation (0 to " +
                       number(length) + ")");
        if (!std::isfinite(value) || value < lo || value > hi)
            valueError("value " + number(value) + " is outside the range of " + name() + " (" +
                       number(lo) + " to " + number(hi) + ")");
        AnimationModel::KeyedPose pose;
        {
            ChangeScope change(doc->animation(), "Set Key");
            // The scope closes before the warning, so the key is recorded even when the warning
            // becomes an exception.
            pose = doc->model().keyPose(index, static_cast<float>(time), static_cast<float>(value));
        }
        // pose.point is the control point that could not give the value, and it is passed on to
        // the window's message.
        if (!pose.reached)
            doc->warnNoPose(index, static_cast<float>(time), static_cast<float>(value), pose.point);
    }

    // The points of the keys at the times, or a ValueError naming the first time with none.
    std::vector<int> keysAt(const std::vector<double>& times) const {
        std::vector<int> found;
        for (double t : times) {
            // A non-finite time counts as having no key, so it raises the same message.
            const int p = std::isfinite(t) ? keyAt(static_cast<float>(t)) : -1;
            if (p < 0) valueError("no key at " + number(t) + " s on " + name());
            found.push_back(p);
        }
        return found;
    }

    void deleteKey(double time) {
        const std::vector<int> key = keysAt({time});
        Animation& animation = doc->animation();
        // The key selection is cleared and then set to just this key before the delete.
        animation.model().keySelection().clear();
        animation.model().keySelection().set(index, key);
        // A false return is reported as the curve's last key being kept.
        if (!animation.deleteSelectedKeys())
            valueError("the key at " + number(time) + " s is the only key of " + name() +
                       ", which a curve keeps");
    }

    double moveKeys(const std::vector<double>& times, double dt) {
        if (!std::isfinite(dt)) valueError("dt " + number(dt) + " is not finite");
        const std::vector<int> keys = keysAt(times);
        Animation& animation = doc->animation();
        KeySelection& selection = animation.model().keySelection();
        selection.clear();
        // Two times within tolerance of one key give that key twice, and the list is passed on as
        // found.
        selection.set(index, keys);
        float moved = 0.0f;
        {
            ChangeScope change(animation, "Move Keys");
            // The shift returned is the one the model made, which may be smaller than dt.
            moved = animation.model().moveSelectedKeys(static_cast<float>(dt));
        }
        // Cleared again, so no selection outlasts the call.
        selection.clear();
        return moved;
    }
};

std::vector<CurveRef> curvesOf(const std::shared_ptr<Document>& doc) {
    std::vector<CurveRef> curves;
    // Each Curve shares ownership of the document.
    for (int k = 0; k < doc->model().curveCount(); ++k) curves.push_back({doc, k});
    return curves;
}

// The video encoder module, found from this module's own file rather than from the program
// (python3): lib/korvel/ beside this module's folder in the build (build/python, build/lib), or
// korvel/ in the lib folder that holds the installed module's (lib/python3/dist-packages).
void findEncoderModule() {
    Dl_info info;
    // dladdr on one of this module's own functions gives the shared library's path. When that
    // fails, the encoder folder is left unset.
    if (!dladdr(reinterpret_cast<void*>(&findEncoderModule), &info) || !info.dli_fname) return;
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(info.dli_fname).parent_path();
    for (const fs::path& candidate :
         {folder.parent_path() / "lib" / "korvel", folder.parent_path().parent_path() / "korvel"}) {
        std::error_code error;
        // An error from exists counts as not found, and the first folder that holds korvel-h264.so
        // wins.
        if (fs::exists(candidate / "korvel-h264.so", error)) {
            setEncoderModuleFolder(candidate.string());
            return;
        }
    }
}

}  // namespace

PYBIND11_MODULE(korvel, m) {
    // Runs once at import, before any function can write a video.
    findEncoderModule();
    m.doc() = R"doc(Korvel's animation documents, for scripts.

A document is an animation script (.ani): the robot arm's and the camera's curves, the
animation's length, frame rate and movie size. Scripts open, change and save documents and render
them, through the same code as the window and korvel-cli: a key set here is the key the window's
"Set Key" sets, a document saved here is the file the window saves, and a frame rendered here is
the file korvel-cli render writes.

    import korvel
    doc = korvel.open("shot.ani")
    theta = doc.curve("Robot Arm/base rotation (theta)")
    theta.set_key(2.0, 45.0)
    doc.save("shot.ani")

Errors are exceptions: OSError for a file that cannot be read or written, ValueError for content
or values that are refused, each with the reason the window or korvel-cli gives.)doc";

    m.def(
        "open",
        [](const std::string& path) {
            // Each open builds a fresh Document with its own session. A failed open raises, and
            // the new document is dropped with the exception.
            auto doc = std::make_shared<Document>();
            doc->open(path);
            return doc;
        },
        py::arg("path"),
        R"doc(Opens the animation script at path and returns its Document.

OSError when the file cannot be read (missing, a folder, too large); ValueError, with the reader's
message, when its content is refused. A refused script changes nothing.)doc");
    m.def(
        "new", [] { return std::make_shared<Document>(); },
        R"doc(A new Document, as the window starts: every curve at its property's default, 20 s long,
24 frames per second, a 720x480 movie. It has no file until it is saved.)doc");

    // Held through shared_ptr so that Curve objects can share a document.
    py::class_<Document, std::shared_ptr<Document>>(m, "Document",
                                                    R"doc(An open animation script.

Every change is one step of the document's undo history, as in the window.)doc")
        .def_property_readonly(
            "file", [](Document& d) { return d.animation().fileName(); },
            "The file the document was opened from or last saved to; \"\" for none.")
        .def_property_readonly(
            "changed", [](Document& d) { return d.animation().isChanged(); },
            "Whether the document differs from its file (as the window's title shows with *).")
        .def("save", &Document::save, py::arg("path") = py::none(),
             R"doc(Writes the document's script to path (default: its own file).

The save is safe: the new file replaces the old one only once it is completely written, so a
failure (OSError) leaves the old file as it was.)doc")
        .def_property(
            "length", [](Document& d) { return d.animation().length(); }, &Document::setLength,
            R"doc(The animation's length in seconds, 1 to 600 as the window's prompt allows.

Keys past a shorter length are pulled back to it, as in the window; undo brings them back.)doc")
        .def_property(
            "fps", [](Document& d) { return d.animation().framesPerSecond(); },
            &Document::setFramesPerSecond, "Frames per second, 1 to 50.")
        .def_property(
            "size",
            [](Document& d) {
                return std::make_pair(d.animation().movieWidth(), d.animation().movieHeight());
            },
            &Document::setSize,
            "The movie size (width, height): width 300 to 2500, height 200 to 2500 pixels.")
        .def_property_readonly(
            "curves", [](const std::shared_ptr<Document>& d) { return curvesOf(d); },
            R"doc(Every curve, in curve order, each named as in the window's Curves tree and in
korvel-cli curves (for example "Robot Arm/base rotation (theta)").)doc")
        .def(
            "curve",
            [](const std::shared_ptr<Document>& d, const std::string& name) {
                const int k = d->curveOf(name);
                // A missing name raises KeyError, as a dict lookup would, rather than ValueError.
                if (k < 0) throw py::key_error("no curve named \"" + name + "\"");
                return CurveRef{d, k};
            },
            py::arg("name"), "The curve named so; KeyError when there is none.")
        .def(
            "undo", [](Document& d) { return d.animation().undo(); },
            "Undoes the last change, as the window's Edit > Undo; False when there is none.")
        .def(
            "redo", [](Document& d) { return d.animation().redo(); },
            "Redoes the last change undone; False when there is none.")
        .def("import_csv", &Document::importCsv, py::arg("path"),
             R"doc(Keys the curves from a CSV file in the form korvel-cli curves writes.

The first column is "time"; the others are curves, named as in its header, any of them in any
order. Every value is keyed on its curve at its row's time, as set_key does, all of it one undo
step. An unknown or repeated name, a field that is not a finite number, a time outside the
animation or a value outside its curve's range is refused (ValueError naming the row and the
column) and nothing is keyed. OSError when the file cannot be read.)doc")
        .def("render", &Document::render, py::arg("pattern"), py::arg("frames") = py::none(),
             py::arg("size") = py::none(), py::arg("seed") = 1,
             R"doc(Renders frames offscreen, as korvel-cli render writes them (the same files).

pattern: file names ending in .png, .jpg or .jpeg, where the last run of # becomes the
zero-padded frame number ("out/frame####.png"), or one video file ending in .mp4.
frames: None for all, a frame number, (first, last) with both included, or a range.
size: (width, height), default the movie size. seed: the particle simulation's seed.
ValueError for frames, sizes or names refused; OSError when a file cannot be written.)doc")
        .def(
            "ray", &Document::ray, py::arg("path"), py::arg("frame"), py::arg("size") = py::none(),
            R"doc(Writes the ".ray" scene of a frame to path, as korvel-cli ray does (looking through
the Default Camera; the aspect ratio from size, default the movie size).)doc")
        .def("pose", &Document::pose, py::arg("frame"),
             R"doc(The robot arm's pose at a frame, the same dict as korvel-cli pose prints: frame,
time, claw (the claw's tip in the world, [x, y, z]) and theta, phi, psi, cr, h1, h2, h3.
ValueError for a frame outside the animation or a curve that is not finite there.)doc")
        .def(
            "reach", &Document::reach, py::arg("frame"), py::arg("point"),
            R"doc(Puts the claw's tip on point (x, y, z; world units, the floor at y = 0) at a frame,
as korvel-cli pose --claw does: theta, phi and psi are solved within their ranges (the claw
rotation and the lengths kept) and keyed at the frame as the window's Set Key keys them, one
undo step. Returns the new pose (as pose does). A point the claw cannot reach is refused with
ValueError giving the distance of the nearest reach, and nothing changes.)doc")
        .def(
            "export_gltf", &Document::exportGltf, py::arg("path"),
            R"doc(Writes the animation as glTF 2.0 (.glb, or .gltf with its .bin), as korvel-cli gltf
does. Particles, a changing field of view and changing light colours are left out.)doc");

    py::class_<CurveRef>(m, "Curve", "One animated property's curve.")
        .def_property_readonly("name", &CurveRef::name,
                               "Its name, as in the Curves tree and korvel-cli curves.")
        .def_property_readonly(
            "index", [](const CurveRef& c) { return c.index; }, "Its place in curve order.")
        .def_property_readonly(
            "range", [](const CurveRef& c) { return c.doc->model().valueRange(c.index); },
            "The (lowest, highest) value its property takes, and so its keys.")
        .def_property(
            "type", &CurveRef::typeWord, &CurveRef::setType,
            R"doc(Its type: "linear", "bspline", "bezier", "catmullrom" or "c2". Setting it
is one undo step, as the window's Curve Type choice.)doc")
        .def_property(
            "wrap", [](const CurveRef& c) { return c.curve().wrap(); }, &CurveRef::setWrap,
            "Whether the curve wraps around the animation's end to its start.")
        .def_property_readonly("keys", &CurveRef::keys,
                               R"doc(Its keys, a list of (time, value) in time order: the points the
curve editor shows as keys (a Bezier curve's handles are not among them).)doc")
        .def_property_readonly("points", &CurveRef::points,
                               "Its control points, a list of (time, value), handles included.")
        .def(
            "evaluate", &CurveRef::evaluate, py::arg("t"),
            R"doc(The curve's value at t: a time (a NumPy float32 back), or a sequence or NumPy array
of times (a float32 array of the same shape back). The values are the ones korvel-cli curves
prints, in single precision.)doc")
        .def("set_key", &CurveRef::setKey, py::arg("time"), py::arg("value"),
             R"doc(Keys value at time as the window's Set Key does: a key at time (or the one within
0.1 ms of it) takes the control value that makes the curve pass through value there, whatever
the type. One undo step. ValueError for a time outside the animation or a value outside the
curve's range; a warning when no key value can give the value (a B-spline key with no weight
there), with the window's advice.)doc")
        .def(
            "delete_key", &CurveRef::deleteKey, py::arg("time"),
            R"doc(Deletes the key at time (a Bezier key with its handles), one undo step. ValueError
when there is no key there, or it is the curve's only key.)doc")
        .def("move_keys", &CurveRef::moveKeys, py::arg("times"), py::arg("dt"),
             R"doc(Moves the keys at the given times by dt seconds together, as a drag of them does:
they stay within the animation and short of the keys that stay, and stop together. Returns the
shift made. One undo step. ValueError when a time holds no key.)doc")
        .def("__repr__", [](const CurveRef& c) {
            return "<korvel.Curve \"" + c.name() + "\" " + c.typeWord() + ">";
        });
}
