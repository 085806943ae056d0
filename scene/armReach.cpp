#include "armReach.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double DEG = PI / 180.0;

struct V2 {
    double x = 0, y = 0;
};
struct V3 {
    double x = 0, y = 0, z = 0;
};

V2 rotated(const V2& v, double degrees) {
    const double c = std::cos(degrees * DEG), s = std::sin(degrees * DEG);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
double angleOf(const V2& v) {
    return std::atan2(v.y, v.x) / DEG;
}

// ---- The arm's structure, read off its placements

// A part's placement split at its rotation: what moves the frame before the joint turns and
// after it.
struct Link {
    V3 before, after;
    int axis = -1;  // 0 x, 1 y, 2 z; -1 for no rotation
};

Link linkOf(int part, const ArmPose& pose) {
    Link link;
    bool turned = false;
    for (const TransformStep& s : armPartPlacement(part, pose)) {
        if (s.kind == TransformStep::ROTATE) {
            assert(!turned && "one rotation per part");
            turned = true;
            link.axis = s.x != 0 ? 0 : s.y != 0 ? 1 : 2;
            continue;
        }
        assert(s.kind == TransformStep::TRANSLATE && "parts are placed by moves and turns only");
        V3& v = turned ? link.after : link.before;
        v.x += s.x;
        v.y += s.y;
        v.z += s.z;
    }
    return link;
}

// The tip, in the turret's frame before it turns, is p0 + (P.x, P.y, zOffset) with
// P = Rz(phi) (a + Rz(psi) (c + Rz(cr) t)); the turret then turns it about y and lifts it by b.
struct Chain {
    V3 b;                // the turret's joint in the world
    V3 p0;               // the lower arm's joint in the turret's frame
    V2 a, c, t;          // lower arm, upper arm and claw tip, in the planes of their joints
    double zOffset = 0;  // across the plane: the joints about z leave it alone
};

Chain chainOf(const ArmPose& pose) {
    const Link turret = linkOf(ARM_TURRET, pose), lower = linkOf(ARM_LOWER_ARM, pose),
               upper = linkOf(ARM_UPPER_ARM, pose), claw = linkOf(ARM_CLAW, pose);
    assert(turret.axis == 1 && lower.axis == 2 && upper.axis == 2 && claw.axis == 2 &&
           "the turret turns about y, the arm's joints about z");
    const Vec3 tip = clawTip();
    Chain ch;
    ch.b = turret.before;
    ch.p0 = {turret.after.x + lower.before.x, turret.after.y + lower.before.y,
             turret.after.z + lower.before.z};
    const V3 a = {lower.after.x + upper.before.x, lower.after.y + upper.before.y,
                  lower.after.z + upper.before.z};
    const V3 c = {upper.after.x + claw.before.x, upper.after.y + claw.before.y,
                  upper.after.z + claw.before.z};
    const V3 t = {claw.after.x + tip.x, claw.after.y + tip.y, claw.after.z + tip.z};
    ch.a = {a.x, a.y};
    ch.c = {c.x, c.y};
    ch.t = {t.x, t.y};
    ch.zOffset = a.z + c.z + t.z;
    return ch;
}

// ---- Joint angles

struct Angles {
    double theta = 0, phi = 0, psi = 0, cr = 0;
};

double wrapNear(double v, double middle) {
    return v - 360.0 * std::round((v - middle) / 360.0);
}

// The angle, turned by whole turns into the range when that can be done (within a hair, then
// held to it); false when no turn brings it there.
bool fitRange(double& v, const JointRange& r) {
    constexpr double HAIR = 1e-7;
    const double w = wrapNear(v, 0.5 * (r.min + r.max));
    for (double candidate : {w, w - 360.0, w + 360.0}) {
        if (candidate >= r.min - HAIR && candidate <= r.max + HAIR) {
            v = std::clamp(candidate, static_cast<double>(r.min), static_cast<double>(r.max));
            return true;
        }
    }
    return false;
}

// The nearest value of the range, the angle's turns counted.
double heldInRange(double v, const JointRange& r) {
    const double w = wrapNear(v, 0.5 * (r.min + r.max));
    return std::clamp(w, static_cast<double>(r.min), static_cast<double>(r.max));
}

// How far a pose is from the current one, for choosing among poses that reach equally.
double jointDistance(const Angles& a, const ArmPose& current) {
    const double dTheta = wrapNear(a.theta - current.theta, 0.0);
    const double d[] = {dTheta, a.phi - current.phi, a.psi - current.psi, a.cr - current.cr};
    double sum = 0;
    for (double x : d) sum += x * x;
    return sum;
}

// The two-segment arm in its plane: the (phi, psi) with Rz(phi) (a + Rz(psi) w) = p, elbow
// either way (none when p is out of its reach).
std::vector<std::pair<double, double>> twoSegments(const V2& p, const V2& a, const V2& w) {
    std::vector<std::pair<double, double>> out;
    const double la = std::hypot(a.x, a.y), lw = std::hypot(w.x, w.y);
    if (la == 0 || lw == 0) return out;
    const double r2 = p.x * p.x + p.y * p.y;
    double cosine = (r2 - la * la - lw * lw) / (2 * la * lw);
    // Straight or folded, roundoff may carry the point a hair past the circle it lies on.
    constexpr double HAIR = 1e-9;
    if (cosine > 1 + HAIR || cosine < -1 - HAIR) return out;
    cosine = std::clamp(cosine, -1.0, 1.0);
    const double bend = std::acos(cosine) / DEG;
    for (double sign : {1.0, -1.0}) {
        const double psi = angleOf(a) - angleOf(w) + sign * bend;
        const V2 wr = rotated(w, psi);
        const V2 v = {a.x + wr.x, a.y + wr.y};
        const double phi = angleOf(p) - angleOf(v);
        out.push_back({phi, psi});
        if (bend == 0) break;
    }
    return out;
}

V3 tipOf(const Chain& ch, const Angles& a) {
    const V2 t = rotated(ch.t, a.cr);
    const V2 ct = {ch.c.x + t.x, ch.c.y + t.y};
    const V2 u = rotated(ct, a.psi);
    const V2 p = rotated({ch.a.x + u.x, ch.a.y + u.y}, a.phi);
    const double x = ch.p0.x + p.x, y = ch.p0.y + p.y, z = ch.p0.z + ch.zOffset;
    const double c = std::cos(a.theta * DEG), s = std::sin(a.theta * DEG);
    return {ch.b.x + c * x + s * z, ch.b.y + y, ch.b.z - s * x + c * z};
}

double distanceBetween(const V3& p, const V3& q) {
    return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) +
                     (p.z - q.z) * (p.z - q.z));
}

// ---- The solver

class Solver {
  public:
    Solver(const ArmPose& current, const Vec3& target, const ReachOptions& options)
        : current_(current),
          ch_(chainOf(current)),
          options_(options),
          target_{target.x, target.y, target.z},
          angle_(clawAngle(current)) {
        x_ = target_.x - ch_.b.x;
        z_ = target_.z - ch_.b.z;
        rho_ = std::hypot(x_, z_);
        y_ = target_.y - ch_.b.y - ch_.p0.y;
        zz_ = ch_.p0.z + ch_.zOffset;
    }

    // Every pose that reaches the point exactly, within the ranges.
    std::vector<Angles> exact() const {
        std::vector<Angles> out;
        const double u2 = rho_ * rho_ - zz_ * zz_;
        if (u2 < 0) return out;
        const double u0 = std::sqrt(u2);
        for (double u : {u0, -u0}) {
            const V2 p = {u - ch_.p0.x, y_};
            const double theta = std::atan2(zz_, u) / DEG - std::atan2(z_, x_) / DEG;
            // The claw's tip as the two segments see it: at the end of the upper arm with the
            // claw turned by cr, or, keeping the claw's angle, a fixed step beyond the claw's
            // joint whose rotation then follows.
            V2 goal = p, w;
            if (options_.keepClawAngle) {
                const V2 t = rotated(ch_.t, angle_);
                goal = {p.x - t.x, p.y - t.y};
                w = ch_.c;
            } else {
                const V2 t = rotated(ch_.t, current_.cr);
                w = {ch_.c.x + t.x, ch_.c.y + t.y};
            }
            for (const auto& [phi, psi] : twoSegments(goal, ch_.a, w)) {
                Angles a{theta, phi, psi, current_.cr};
                if (options_.keepClawAngle) a.cr = angle_ - phi - psi;
                if (!fitRange(a.theta, THETA_RANGE) || !fitRange(a.phi, PHI_RANGE) ||
                    !fitRange(a.psi, PSI_RANGE) || !fitRange(a.cr, CR_RANGE))
                    continue;
                if (distanceBetween(tipOf(ch_, a), target_) > 1e-6) continue;
                out.push_back(a);
            }
            if (u0 == 0) break;
        }
        return out;
    }

    // The pose within the ranges whose tip comes nearest the point.
    Angles nearest() const {
        // The turret turns the arm's plane towards the point whatever the arm does, so only phi
        // and psi are searched: first on a grid, then from each of its dips downhill.
        constexpr int N = 24;
        const double phi0 = PHI_RANGE.min, dPhi = (PHI_RANGE.max - PHI_RANGE.min) / N;
        const double psi0 = PSI_RANGE.min, dPsi = (PSI_RANGE.max - PSI_RANGE.min) / N;
        double grid[N + 1][N + 1];
        for (int i = 0; i <= N; ++i)
            for (int j = 0; j <= N; ++j) grid[i][j] = cost(phi0 + i * dPhi, psi0 + j * dPsi);
        struct Dip {
            double cost, phi, psi;
        };
        std::vector<Dip> dips;
        for (int i = 0; i <= N; ++i) {
            for (int j = 0; j <= N; ++j) {
                bool lowest = true;
                for (int di = -1; di <= 1 && lowest; ++di)
                    for (int dj = -1; dj <= 1 && lowest; ++dj) {
                        const int a = i + di, b = j + dj;
                        if ((di || dj) && a >= 0 && a <= N && b >= 0 && b <= N &&
                            grid[a][b] < grid[i][j])
                            lowest = false;
                    }
                if (lowest) dips.push_back({grid[i][j], phi0 + i * dPhi, psi0 + j * dPsi});
            }
        }
        std::sort(dips.begin(), dips.end(),
                  [](const Dip& a, const Dip& b) { return a.cost < b.cost; });
        if (dips.size() > 6) dips.resize(6);

        Angles best;
        double bestCost = 0, bestJoints = 0;
        bool any = false;
        for (const Dip& d : dips) {
            double phi = d.phi, psi = d.psi;
            descend(phi, psi);
            const Angles a = anglesAt(phi, psi);
            const double c = cost(phi, psi), joints = jointDistance(a, current_);
            // Equally near (a point on the base's axis, a mirror image): the nearer pose.
            if (!any || c < bestCost - 1e-12 || (c <= bestCost + 1e-12 && joints < bestJoints)) {
                best = a;
                bestCost = c;
                bestJoints = joints;
                any = true;
            }
        }
        return best;
    }

  private:
    double crFor(double phi, double psi) const {
        return options_.keepClawAngle ? heldInRange(angle_ - phi - psi, CR_RANGE)
                                      : static_cast<double>(current_.cr);
    }
    // Where the tip lies, in the turret's frame, across the axis (u) and up (v).
    void planar(double phi, double psi, double& u, double& v) const {
        const V2 t = rotated(ch_.t, crFor(phi, psi));
        const V2 w = rotated({ch_.c.x + t.x, ch_.c.y + t.y}, psi);
        const V2 p = rotated({ch_.a.x + w.x, ch_.a.y + w.y}, phi);
        u = ch_.p0.x + p.x;
        v = p.y;
    }
    // The tip's two misses with the turret turned towards the point: in distance from the
    // base's axis and in height.
    void misses(double phi, double psi, double r[2]) const {
        double u, v;
        planar(phi, psi, u, v);
        r[0] = std::hypot(u, zz_) - rho_;
        r[1] = v - y_;
    }
    double cost(double phi, double psi) const {
        double r[2];
        misses(phi, psi, r);
        return r[0] * r[0] + r[1] * r[1];
    }
    Angles anglesAt(double phi, double psi) const {
        double u, v;
        planar(phi, psi, u, v);
        Angles a{current_.theta, phi, psi, crFor(phi, psi)};
        // On the base's axis every turn of the turret is as near: it stays as it is.
        if (rho_ > 1e-9) a.theta = std::atan2(zz_, u) / DEG - std::atan2(z_, x_) / DEG;
        fitRange(a.theta, THETA_RANGE);
        return a;
    }

    // Damped Gauss-Newton steps on the two misses, each joint held to its range: a joint at
    // its limit that the step would push past stays there while the other moves.
    void descend(double& phi, double& psi) const {
        const JointRange ranges[2] = {PHI_RANGE, PSI_RANGE};
        double x[2] = {phi, psi};
        double lambda = 1e-3;
        double f = cost(x[0], x[1]);
        for (int iteration = 0; iteration < 200 && f > 0; ++iteration) {
            double r[2], J[2][2];
            misses(x[0], x[1], r);
            constexpr double H = 1e-6;
            for (int k = 0; k < 2; ++k) {
                double xp[2] = {x[0], x[1]}, xm[2] = {x[0], x[1]};
                xp[k] += H;
                xm[k] -= H;
                double rp[2], rm[2];
                misses(xp[0], xp[1], rp);
                misses(xm[0], xm[1], rm);
                for (int i = 0; i < 2; ++i) J[i][k] = (rp[i] - rm[i]) / (2 * H);
            }
            double g[2], A[2][2];
            for (int k = 0; k < 2; ++k) {
                g[k] = J[0][k] * r[0] + J[1][k] * r[1];
                for (int l = 0; l < 2; ++l) A[k][l] = J[0][k] * J[0][l] + J[1][k] * J[1][l];
            }
            bool free[2];
            for (int k = 0; k < 2; ++k)
                free[k] =
                    !((x[k] <= ranges[k].min && g[k] > 0) || (x[k] >= ranges[k].max && g[k] < 0));
            double step[2] = {0, 0};
            const double d0 = A[0][0] * (1 + lambda) + 1e-12, d1 = A[1][1] * (1 + lambda) + 1e-12;
            if (free[0] && free[1]) {
                const double det = d0 * d1 - A[0][1] * A[1][0];
                if (det == 0) break;
                step[0] = -(d1 * g[0] - A[0][1] * g[1]) / det;
                step[1] = -(d0 * g[1] - A[1][0] * g[0]) / det;
            } else if (free[0]) {
                step[0] = -g[0] / d0;
            } else if (free[1]) {
                step[1] = -g[1] / d1;
            } else {
                break;
            }
            const double next[2] = {std::clamp(x[0] + step[0], static_cast<double>(ranges[0].min),
                                               static_cast<double>(ranges[0].max)),
                                    std::clamp(x[1] + step[1], static_cast<double>(ranges[1].min),
                                               static_cast<double>(ranges[1].max))};
            const double fn = cost(next[0], next[1]);
            if (fn < f) {
                const double moved = std::fabs(next[0] - x[0]) + std::fabs(next[1] - x[1]);
                x[0] = next[0];
                x[1] = next[1];
                f = fn;
                lambda = std::max(lambda * 0.3, 1e-12);
                if (moved < 1e-12) break;
            } else {
                lambda *= 10;
                if (lambda > 1e12) break;
            }
        }
        phi = x[0];
        psi = x[1];
    }

    const ArmPose& current_;
    Chain ch_;
    ReachOptions options_;
    V3 target_;
    double angle_;
    double x_, z_, rho_, y_, zz_;
};

ArmPose withAngles(ArmPose pose, const Angles& a) {
    pose.theta = static_cast<float>(a.theta);
    pose.phi = static_cast<float>(a.phi);
    pose.psi = static_cast<float>(a.psi);
    pose.cr = static_cast<float>(a.cr);
    return pose;
}

}  // namespace

// ---- Joints ------------------------------------------------------------------

JointRange jointRange(int joint) {
    switch (joint) {
        case JOINT_THETA:
            return THETA_RANGE;
        case JOINT_PHI:
            return PHI_RANGE;
        case JOINT_PSI:
            return PSI_RANGE;
        default:
            return CR_RANGE;
    }
}

float jointValue(const ArmPose& pose, int joint) {
    switch (joint) {
        case JOINT_THETA:
            return pose.theta;
        case JOINT_PHI:
            return pose.phi;
        case JOINT_PSI:
            return pose.psi;
        default:
            return pose.cr;
    }
}

void setJointValue(ArmPose& pose, int joint, float value) {
    switch (joint) {
        case JOINT_THETA:
            pose.theta = value;
            break;
        case JOINT_PHI:
            pose.phi = value;
            break;
        case JOINT_PSI:
            pose.psi = value;
            break;
        default:
            pose.cr = value;
            break;
    }
}

float clawAngle(const ArmPose& pose) {
    return pose.phi + pose.psi + pose.cr;
}

int jointOfPart(int part) {
    switch (part) {
        case ARM_TURRET:
            return JOINT_THETA;
        case ARM_LOWER_ARM:
            return JOINT_PHI;
        case ARM_UPPER_ARM:
            return JOINT_PSI;
        case ARM_CLAW:
            return JOINT_CR;
        default:
            return -1;
    }
}

bool jointFrame(const ArmPose& pose, int part, Vec3& pivot, Vec3& axis) {
    if (jointOfPart(part) < 0) return false;
    const Link link = linkOf(part, pose);
    const Mat4 parent = armPartMatrix(part - 1, pose);
    const Vec4 p =
        parent * Vec4(static_cast<float>(link.before.x), static_cast<float>(link.before.y),
                      static_cast<float>(link.before.z), 1.0f);
    const Vec4 a = parent * Vec4(link.axis == 0 ? 1.0f : 0.0f, link.axis == 1 ? 1.0f : 0.0f,
                                 link.axis == 2 ? 1.0f : 0.0f, 0.0f);
    pivot = {p.x, p.y, p.z};
    axis = Vec3{a.x, a.y, a.z} / std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    return true;
}

// ---- Reach -------------------------------------------------------------------

Reach solveReach(const ArmPose& current, const Vec3& target, const ReachOptions& options) {
    const Solver solver(current, target, options);
    const std::vector<Angles> poses = solver.exact();
    Angles chosen;
    if (poses.empty()) {
        chosen = solver.nearest();
    } else {
        chosen = poses.front();
        for (const Angles& a : poses)
            if (jointDistance(a, current) < jointDistance(chosen, current)) chosen = a;
    }
    Reach reach;
    reach.pose = withAngles(current, chosen);
    // Measured as the drawing places the tip, in the values the properties hold.
    const Vec3 tip = clawTipPosition(reach.pose);
    reach.distance = std::sqrt(dot(tip - target, tip - target));
    reach.reached = reach.distance <= REACH_TOLERANCE;
    return reach;
}
