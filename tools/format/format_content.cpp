// Writes content JSON in one canonical layout, so a diff shows what changed and a map reads
// as its shape: two-space indent, an array or object on one line when that line stays within
// kWidth (vectors, colours, a component of two fields), or kRecordWidth for an entry of a list
// of records (a route step, a small object), otherwise one entry per line. Keys keep the order of the file (a name before its fields reads best) and numbers keep
// their value; nothing else about a file is decided here.
//
//   format_content [--check] PATH...   (a PATH that is a folder means every .json under it)
//
// With --check nothing is written; each file not in canonical form is named, and the exit
// status is 1. A file that is not valid JSON, or repeats a key, is refused either way.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

constexpr size_t kWidth = 100;
// A list of records (route steps, the objects of a map) reads one record a line, so a record
// in one may run longer before it is broken up.
constexpr size_t kRecordWidth = 140;
constexpr int kIndent = 2;

std::string Scalar(const Json& v) { return v.dump(-1, ' ', false, Json::error_handler_t::strict); }

// The value on one line, or "" when it would not fit in `room` characters.
std::string OneLine(const Json& v, size_t room) {
    if (!v.is_structured()) return Scalar(v);
    if (v.empty()) return v.is_array() ? "[]" : "{}";
    std::string out(1, v.is_array() ? '[' : '{');
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (!first) out += ", ";
        first = false;
        if (v.is_object()) out += Scalar(Json(it.key())) + ": ";
        if (out.size() > room) return "";
        std::string inner = OneLine(*it, room - out.size());
        if (inner.empty()) return "";
        out += inner;
        if (out.size() > room) return "";
    }
    out += v.is_array() ? ']' : '}';
    return out.size() <= room ? out : "";
}

// `column` is where the value starts; the caller has written indent and key already.
bool IsListOfRecords(const Json& v) {
    if (!v.is_array() || v.empty()) return false;
    for (const Json& e : v)
        if (!e.is_object()) return false;
    return true;
}

void Write(const Json& v, int indent, size_t column, bool last, bool inRecords, std::string& out) {
    size_t tail = last ? 0 : 1;  // the comma after it
    size_t width = inRecords ? kRecordWidth : kWidth;
    std::string line = column + tail < width ? OneLine(v, width - column - tail) : "";
    if (!line.empty() || !v.is_structured()) {
        out += line.empty() ? Scalar(v) : line;
        return;
    }
    out += v.is_array() ? "[\n" : "{\n";
    std::string pad(static_cast<size_t>(indent + kIndent), ' ');
    const bool records = IsListOfRecords(v);
    size_t i = 0;
    for (auto it = v.begin(); it != v.end(); ++it, ++i) {
        bool isLast = i + 1 == v.size();
        size_t start = out.size();
        out += pad;
        if (v.is_object()) out += Scalar(Json(it.key())) + ": ";
        Write(*it, indent + kIndent, out.size() - start, isLast, records, out);
        if (!isLast) out += ',';
        out += '\n';
    }
    out += std::string(static_cast<size_t>(indent), ' ') + (v.is_array() ? ']' : '}');
}

// Parses keeping key order; a repeated key is an error here as it is in the game's reader.
bool Parse(const std::string& text, Json& out, std::string& why) {
    std::vector<std::set<std::string>> keys;
    std::string repeated;
    auto watch = [&](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start) keys.emplace_back();
        else if (event == Json::parse_event_t::object_end) keys.pop_back();
        else if (event == Json::parse_event_t::key && !keys.back().insert(parsed.get<std::string>()).second &&
                 repeated.empty())
            repeated = parsed.get<std::string>();
        return true;
    };
    try {
        out = Json::parse(text, watch);
    } catch (const std::exception& ex) {
        why = ex.what();
        return false;
    }
    if (!repeated.empty()) {
        why = "the key \"" + repeated + "\" appears twice in one object";
        return false;
    }
    return true;
}

bool ReadAll(const fs::path& p, std::string& text) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bool check = false;
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--check") {
            check = true;
            continue;
        }
        std::error_code ec;
        if (fs::is_directory(a, ec)) {
            for (const auto& e : fs::recursive_directory_iterator(a))
                if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
        } else {
            files.emplace_back(a);
        }
    }
    if (files.empty()) {
        std::cerr << "usage: format_content [--check] PATH...\n";
        return 2;
    }
    std::sort(files.begin(), files.end());
    int broken = 0, unformatted = 0, written = 0;
    for (const auto& f : files) {
        std::string text, why;
        Json v;
        if (!ReadAll(f, text)) {
            std::cerr << f.string() << ": cannot be read\n";
            ++broken;
            continue;
        }
        if (!Parse(text, v, why)) {
            std::cerr << f.string() << ": " << why << "\n";
            ++broken;
            continue;
        }
        std::string canonical;
        try {
            Write(v, 0, 0, true, false, canonical);
        } catch (const std::exception& ex) {  // a string the parser let through but cannot be written back
            std::cerr << f.string() << ": " << ex.what() << "\n";
            ++broken;
            continue;
        }
        canonical += '\n';
        if (canonical == text) continue;
        if (check) {
            std::cerr << f.string() << ": not in canonical form\n";
            ++unformatted;
            continue;
        }
        std::ofstream out(f, std::ios::binary | std::ios::trunc);
        out << canonical;
        if (!out) {
            std::cerr << f.string() << ": cannot be written\n";
            ++broken;
            continue;
        }
        ++written;
    }
    if (unformatted)
        std::cerr << unformatted << " content file(s) not in canonical form; fix them with\n"
                  << "  cmake --build --preset debug --target format-content\n";
    if (!check && written) std::cout << "formatted " << written << " file(s)\n";
    return broken || unformatted ? 1 : 0;
}
