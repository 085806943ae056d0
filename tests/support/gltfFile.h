// Reads a glTF file the way a viewer does, for tests: the JSON, the binary buffer, accessors of
// floats, and the nodes' matrices at any time of the animation (LINEAR samplers: translations
// and scales interpolated linearly, rotations spherically).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "jsonValue.h"
#include "vec.h"

// Holds the document's JSON and its single binary buffer. Every accessor is read from bin, and the
// matrices come from walking the nodes and animation channels in json.
struct GltfFile {
    JsonValue json;
    std::vector<unsigned char> bin;

    // Reads a whole file as bytes and throws when it can't be opened.
    static std::vector<unsigned char> bytesOf(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("cannot read " + path);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // A .glb file, or a .gltf file with its buffer beside it.
    static GltfFile read(const std::string& path) {
        GltfFile f;
        const std::vector<unsigned char> bytes = bytesOf(path);
        auto word = [&](size_t at) {
            uint32_t v = 0;
            std::memcpy(&v, bytes.data() + at, 4);
            return v;
        };
        // A binary container is recognised by its first word. In that case the word at byte 8 is
        // the total length, the first chunk's length and type sit at bytes 12 and 16, and its data
        // starts at byte 20.
        if (bytes.size() >= 12 && word(0) == 0x46546C67) {
            if (word(8) != bytes.size()) throw std::runtime_error("glb length field is wrong");
            const uint32_t jsonLength = word(12);
            if (word(16) != 0x4E4F534A) throw std::runtime_error("first chunk is not JSON");
            f.json =
                JsonValue::parse(std::string(bytes.begin() + 20, bytes.begin() + 20 + jsonLength));
            // The binary chunk is optional and is read only when its 8-byte header (length, then
            // type) fits after the JSON chunk.
            const size_t binAt = 20 + jsonLength;
            if (binAt + 8 <= bytes.size()) {
                if (word(binAt + 4) != 0x004E4942)
                    throw std::runtime_error("second chunk is not BIN");
                f.bin.assign(bytes.begin() + binAt + 8, bytes.begin() + binAt + 8 + word(binAt));
            }
        } else {
            f.json = JsonValue::parse(std::string(bytes.begin(), bytes.end()));
            // Keeps the trailing slash. With no slash, rfind gives npos, npos + 1 wraps to 0, and
            // the folder is empty, so the buffer is opened relative to the working directory.
            const std::string folder = path.substr(0, path.rfind('/') + 1);
            const std::string uri = f.json["buffers"][0]["uri"].text;
            std::string name;
            // Percent-decodes the URI, so a name like my%20mesh.bin opens "my mesh.bin". A '%'
            // without two characters after it is copied as is.
            for (size_t i = 0; i < uri.size(); ++i) {
                if (uri[i] == '%' && i + 2 < uri.size()) {
                    name += static_cast<char>(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
                    i += 2;
                } else {
                    name += uri[i];
                }
            }
            f.bin = bytesOf(folder + name);
        }
        return f;
    }

    // Copies count times component-count 4-byte floats starting at the buffer view's byteOffset.
    // For example, 10 VEC3 values are 30 floats, or 120 bytes. Throws on an unknown type or on a
    // range past the end of bin.
    std::vector<float> floats(int accessor) const {
        const JsonValue& a = json["accessors"][accessor];
        const JsonValue& view = json["bufferViews"][a["bufferView"].integer()];
        static const std::map<std::string, int> COMPONENTS = {
            {"SCALAR", 1}, {"VEC2", 2}, {"VEC3", 3}, {"VEC4", 4}};
        const size_t n = a["count"].integer() * COMPONENTS.at(a["type"].text);
        const size_t offset = view.has("byteOffset") ? view["byteOffset"].integer() : 0;
        if (offset + n * 4 > bin.size()) throw std::runtime_error("accessor beyond the buffer");
        std::vector<float> out(n);
        std::memcpy(out.data(), bin.data() + offset, n * 4);
        return out;
    }

    // Returns the index of the first node with this name, and throws if no node has it.
    int node(const std::string& name) const {
        const JsonValue& nodes = json["nodes"];
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].has("name") && nodes[i]["name"].text == name) return static_cast<int>(i);
        throw std::runtime_error("no node " + name);
    }
    // Scans every node's children for this index; -1 means the node is a root.
    int parent(int node) const {
        const JsonValue& nodes = json["nodes"];
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].has("children"))
                for (const JsonValue& c : nodes[i]["children"].items)
                    if (c.integer() == node) return static_cast<int>(i);
        return -1;
    }

    // The node's translation (3), rotation (4) or scale (3) at time t.
    std::vector<double> property(int node, const std::string& path, float t) const {
        // Starts from the node's own value or from the glTF defaults (no translation, identity
        // rotation, unit scale), which stand when no channel animates this path.
        const JsonValue& n = json["nodes"][node];
        std::vector<double> value = path == "rotation"      ? std::vector<double>{0, 0, 0, 1}
                                    : path == "translation" ? std::vector<double>{0, 0, 0}
                                                            : std::vector<double>{1, 1, 1};
        if (n.has(path))
            for (size_t i = 0; i < value.size(); ++i) value[i] = n[path][i].number;
        if (!json.has("animations")) return value;
        // The first channel that targets this node and path decides the value; any later ones are
        // ignored.
        for (const JsonValue& animation : json["animations"].items)
            for (const JsonValue& channel : animation["channels"].items) {
                if (channel["target"]["node"].integer() != node ||
                    channel["target"]["path"].text != path)
                    continue;
                const JsonValue& sampler = animation["samplers"][channel["sampler"].integer()];
                const std::vector<float> times = floats(sampler["input"].integer());
                const std::vector<float> out = floats(sampler["output"].integer());
                const size_t k = value.size();
                size_t i = 0;
                while (i + 1 < times.size() && times[i + 1] <= t) ++i;
                const size_t j = std::min(i + 1, times.size() - 1);
                const double u =
                    j == i || t <= times[i] ? 0.0 : (t - times[i]) / double(times[j] - times[i]);
                std::vector<double> a(out.begin() + i * k, out.begin() + (i + 1) * k),
                    b(out.begin() + j * k, out.begin() + (j + 1) * k);
                // Rotations are slerped and returned at once instead of filling value.
                if (path == "rotation") return slerp(a, b, std::min(u, 1.0));
                for (size_t c = 0; c < k; ++c) value[c] = a[c] + (b[c] - a[c]) * std::min(u, 1.0);
                return value;
            }
        return value;
    }

    // Negates a when the dot product is negative, since q and -q are the same rotation, so the
    // shorter arc is taken. For nearly equal quaternions it falls back to linear weights to avoid
    // dividing by the sine of a tiny angle. The result is renormalised.
    static std::vector<double> slerp(std::vector<double> a, const std::vector<double>& b,
                                     double u) {
        double d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
        if (d < 0) {
            for (double& c : a) c = -c;
            d = -d;
        }
        double wa = 1 - u, wb = u;
        if (d < 0.9995) {
            const double angle = std::acos(d);
            wa = std::sin((1 - u) * angle) / std::sin(angle);
            wb = std::sin(u * angle) / std::sin(angle);
        }
        std::vector<double> q(4);
        double len = 0;
        for (int c = 0; c < 4; ++c) len += (q[c] = wa * a[c] + wb * b[c]) * q[c];
        for (double& c : q) c /= std::sqrt(len);
        return q;
    }

    // T * R * S of the node at time t (row-major, as Mat4).
    Mat4 local(int node, float t) const {
        const std::vector<double> tr = property(node, "translation", t);
        const std::vector<double> q = property(node, "rotation", t);
        const std::vector<double> s = property(node, "scale", t);
        const double x = q[0], y = q[1], z = q[2], w = q[3];
        // This is the rotation matrix of the unit quaternion (x, y, z, w).
        const double r[3][3] = {
            {1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
            {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
            {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
        Mat4 m;
        for (int i = 0; i < 3; ++i) {
            // Scaling column j by s[j] gives R * S, and the translation fills column 3.
            for (int j = 0; j < 3; ++j) m(i, j) = static_cast<float>(r[i][j] * s[j]);
            m(i, 3) = static_cast<float>(tr[i]);
        }
        return m;
    }
    Mat4 world(int node, float t) const {
        Mat4 m = local(node, t);
        // Parents multiply on the left while walking up to the root, so world = root * ... *
        // parent * local.
        for (int p = parent(node); p >= 0; p = parent(p)) m = local(p, t) * m;
        return m;
    }
};
