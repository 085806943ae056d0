/*
 * Implements korvel-cli pose. runPose scans the options, enforces that --claw and --output come
 * together, and reads the script. poseAtSessionFrame checks that the frame is in range and its
 * curves are finite, then poses the arm at that frame. With --claw, placeClawAndKey moves the claw
 * to the point and keys it, and saveScript writes the new script. In every case, the arm's current
 * pose is printed as one JSON line. Checks that can refuse come before anything is written.
 */
#include "poseCommand.h"

#include <optional>
#include <string>
#include <vector>

#include "animationSession.h"
#include "clawPlacement.h"
#include "cliCommand.h"
#include "finiteValues.h"
#include "paths.h"
#include "renderOptions.h"
#include "scene.h"
#include "scriptFile.h"

namespace {

const char* const POSE_USAGE =
    "usage: korvel-cli pose FILE.ani --frame N [--claw X,Y,Z --output OUT.ani]\n"
    "\n"
    "Prints the robot arm's pose at frame N (time N / fps) as one JSON object: frame, time,\n"
    "claw (the claw's tip in the world, [x, y, z]) and the arm's values theta, phi, psi, cr,\n"
    "h1, h2 and h3.\n"
    "\n"
    "With --claw, the arm reaches the point X,Y,Z (world units, the floor at y = 0): theta,\n"
    "phi and psi are solved within their ranges, the claw rotation and the lengths kept, and\n"
    "keyed at frame N as the window's Set Key keys them. The script is written to OUT.ani\n"
    "(no other curve changes) and the new pose is printed. A point the claw cannot reach is\n"
    "refused with the distance of the nearest reach, and nothing is written.\n"
    "\n"
    "Exit status: 0 done, 1 bad input, a point out of reach or an output that could not be\n"
    "written, 2 wrong usage.\n";

enum OptionCode { OPT_FRAME = 256, OPT_CLAW, OPT_OUTPUT };

}  // namespace

// Checks run in order: the frame against 0, then against lastFrame, then the finiteness of every
// curve at the frame's time. The arm is posed only when all pass. For example, frame -1 fails with
// "frame -1 is before the first, 0".
Result poseAtSessionFrame(AnimationSession& session, int frame) {
    if (frame < 0)
        return Result::failure("frame " + std::to_string(frame) + " is before the first, 0");
    if (frame > session.lastFrame())
        return Result::failure("frame " + std::to_string(frame) + " is past the last frame, " +
                               std::to_string(session.lastFrame()));
    Animation& animation = session.animation();
    if (const Result finite =
            finiteCurves(animation, session.curvePaths(), session.frameTime(frame));
        !finite)
        return finite;
    // poseAtFrame is given the frame index, not the time checked above.
    poseAtFrame(animation, session.scene().arm, frame);
    return Result::success();
}

int runPose(int argc, char** argv, std::ostream& out, std::ostream& err) {
    const option options[] = {{"frame", required_argument, nullptr, OPT_FRAME},
                              {"claw", required_argument, nullptr, OPT_CLAW},
                              {"output", required_argument, nullptr, OPT_OUTPUT},
                              {"help", no_argument, nullptr, OPT_HELP},
                              {nullptr, 0, nullptr, 0}};
    std::vector<Parsed> found;
    std::vector<std::string> operands;
    const std::string command = "pose";
    if (auto done =
            scanCommand(command, POSE_USAGE, argc, argv, options, out, err, found, operands))
        return *done;

    std::optional<FrameRange> frame;
    std::optional<Vec3> claw;
    std::string outputName;
    for (const Parsed& p : found) {
        if (p.code == OPT_FRAME) {
            if (frame) return usageError(err, command, "--frame given twice");
            // Only the range's first frame is used later.
            frame = parseFrameRange(p.value, true);
            if (!frame) return usageError(err, command, "--frame needs a frame number");
        } else if (p.code == OPT_CLAW) {
            if (claw) return usageError(err, command, "--claw given twice");
            Vec3 point;
            if (!parsePoint(p.value, point))
                return usageError(err, command, "--claw needs three numbers X,Y,Z");
            claw = point;
        } else if (p.code == OPT_OUTPUT) {
            if (p.value.empty()) return usageError(err, command, "--output needs a file name");
            outputName = p.value;
        }
    }
    std::string file;
    if (const Result single = singleFile(operands, file); !single)
        return usageError(err, command, single.reason);
    if (!frame) return usageError(err, command, "--frame N is required");
    // --claw and --output are accepted only together; either one alone is a usage error.
    if (claw && outputName.empty())
        return usageError(err, command, "--claw needs --output OUT.ani");
    if (!claw && !outputName.empty()) return usageError(err, command, "--output goes with --claw");

    AnimationSession session;
    if (!scriptRead(session, file, err)) return 1;
    if (const Result posed = poseAtSessionFrame(session, frame->first); !posed) {
        err << fileError(file, posed.reason);
        return 1;
    }
    Animation& animation = session.animation();
    RobotArm& arm = session.scene().arm;
    if (claw) {
        // The folder is checked before the claw is placed, so an unwritable output refuses before
        // the animation is changed.
        if (const Result writable = outputFolderWritable(folderOf(outputName)); !writable) {
            err << fileError(outputName, writable.reason);
            return 1;
        }
        if (const Result placed = placeClawAndKey(animation, arm, *claw); !placed) {
            // A point out of reach is reported without a file name, since the fault lies in the
            // point rather than in a file.
            err << "korvel-cli: " << placed.reason << '\n';
            return 1;
        }
        if (const Result saved = saveScript(animation, outputName); !saved) {
            err << failureLine(saved.about(outputName));
            return 1;
        }
    }
    // The pose is read after any placement, so with --claw the printed pose is the new, keyed one.
    // The frame is filled in by hand.
    FramePose pose = currentPose(animation, arm);
    pose.frame = frame->first;
    out << poseJson(pose) << '\n';
    return flushed(out, err) ? 0 : 1;
}
