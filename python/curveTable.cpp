/*
 * Parses CSV text into a CurveTable. The header's curve names are checked against the limits'
 * names, and each later row's time and values against the animation length and each curve's range.
 * splitFields breaks a line into fields, parseNumber accepts one finite number, and at builds the
 * "row R, column C" message that every refusal returns. Rows collect in a local table, which
 * reaches the caller only when the whole text passed.
 */
#include "curveTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The fields of one line: separated by commas, a field in double quotes may hold commas and
// doubled quotes. False for a quote left open or text after a closing quote.
bool splitFields(const std::string& line, std::vector<std::string>& fields) {
    fields.clear();
    std::size_t i = 0;
    while (true) {
        std::string field;
        // A quoted field copies characters up to a lone quote, and a doubled quote becomes one
        // quote. Example: "a,""b" yields a,"b.
        if (i < line.size() && line[i] == '"') {
            ++i;
            while (true) {
                if (i >= line.size()) return false;
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            // After the closing quote only a comma or the end of the line may follow, so "ab"c is
            // refused.
            if (i < line.size() && line[i] != ',') return false;
        } else {
            // An unquoted field runs to the next comma and keeps any spaces or quotes inside it.
            const std::size_t comma = line.find(',', i);
            field = line.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
            i = comma == std::string::npos ? line.size() : comma;
        }
        fields.push_back(field);
        if (i >= line.size()) return true;
        ++i;  // the comma; a line ending in one has an empty last field
        // Example: a,b, gives the fields a, b and an empty one. Without this check the loop would
        // stop after b.
        if (i == line.size()) {
            fields.emplace_back();
            return true;
        }
    }
}

std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

Result at(int row, int column, const std::string& reason) {
    return Result::failure("row " + std::to_string(row) + ", column " + std::to_string(column) +
                           ": " + reason);
}

// A finite number and nothing else around it.
bool parseNumber(const std::string& field, float& value) {
    const char* text = field.c_str();
    char* end = nullptr;
    value = std::strtof(text, &end);
    if (end == text) return false;
    while (*end == ' ') ++end;
    return *end == '\0' && std::isfinite(value);
}

}  // namespace

Result readCurveTable(const std::string& text, const CurveTableLimits& limits, CurveTable& table) {
    // Emptied first, so the caller's table is empty on every failure return.
    table = CurveTable();
    CurveTable read;
    std::vector<std::string> fields;
    int row = 0;
    bool header = true;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++row;
        // A carriage return before the newline is dropped, so CRLF text reads like LF text. Blank
        // lines are skipped but still count as rows for the messages.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (!splitFields(line, fields)) return at(row, 1, "a quoted field is not closed");

        if (header) {
            header = false;
            // The header is the first non-blank line, and its first field must be exactly time.
            if (fields[0] != "time") return at(row, 1, "the first column is \"time\"");
            for (std::size_t c = 1; c < fields.size(); ++c) {
                int curve = -1;
                for (std::size_t k = 0; k < limits.names.size() && curve < 0; ++k)
                    if (limits.names[k] == fields[c]) curve = static_cast<int>(k);
                const int column = static_cast<int>(c) + 1;
                // Names match exactly, case and spaces included, and the first match in
                // limits.names wins.
                if (curve < 0) return at(row, column, "no curve named \"" + fields[c] + "\"");
                for (int earlier : read.curves)
                    if (earlier == curve)
                        return at(row, column, "\"" + fields[c] + "\" is named twice");
                read.curves.push_back(curve);
            }
            continue;
        }

        // Example: the header time,a,b has three columns. A row of two fields is reported at
        // column 3, the first one missing, and a row of four at column 4, the first extra one.
        if (fields.size() != read.curves.size() + 1)
            return at(row, static_cast<int>(std::min(fields.size(), read.curves.size() + 1)) + 1,
                      std::to_string(fields.size()) + " fields where the header has " +
                          std::to_string(read.curves.size() + 1));
        float t = 0.0f;
        if (!parseNumber(fields[0], t))
            return at(row, 1, "\"" + fields[0] + "\" is no finite time");
        if (t < 0.0f || t > limits.length)
            return at(row, 1,
                      "time " + number(t) + " is outside the animation (0 to " +
                          number(limits.length) + ")");
        std::vector<float> values;
        for (std::size_t c = 1; c < fields.size(); ++c) {
            const int column = static_cast<int>(c) + 1;
            float v = 0.0f;
            if (!parseNumber(fields[c], v))
                return at(row, column, "\"" + fields[c] + "\" is no finite value");
            // read.curves holds indices into limits.names, and limits.ranges is indexed by the
            // same number, so it needs an entry for every name.
            const auto [lo, hi] = limits.ranges[read.curves[c - 1]];
            if (v < lo || v > hi)
                return at(row, column,
                          "value " + number(v) + " is outside the curve's range (" + number(lo) +
                              " to " + number(hi) + ")");
            values.push_back(v);
        }
        // No order of times is checked: rows may go back in time or repeat a time.
        read.times.push_back(t);
        read.values.push_back(std::move(values));
    }
    // A text with no non-blank line never saw a header, so it is refused at row 1.
    if (header) return at(1, 1, "no header row");
    table = std::move(read);
    return Result::success();
}
