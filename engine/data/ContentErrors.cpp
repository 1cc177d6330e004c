/*
 * Builds one cleaned, length-limited line per fault and keeps the lines in the order found. A set
 * beside the vector drops repeats, so a caller may append the same stored faults again at each
 * use.
 */
#include "engine/data/ContentErrors.h"

#include <cstdio>

namespace engine {
namespace {
// Error lines go to terminals and logs: no raw control bytes from a hostile file.
std::string Clean(std::string_view text, size_t limit) {
    std::string out;
    size_t n = 0;
    for (char ch : text) {
        // The limit counts input bytes, so an escaped byte, four characters long in the output,
        // counts as one.
        if (++n > limit) {
            out += "...";
            break;
        }
        // Where char is signed, UTF-8 bytes would be negative and pass the < 0x20 test without
        // this cast.
        auto u = static_cast<unsigned char>(ch);
        if (u < 0x20 || u == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", u);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out;
}
}  // namespace

void ContentErrors::Add(std::string_view file, std::string_view jsonPath, std::string_view reason) {
    std::string line = Clean(file, 300);
    line += ": ";
    line += jsonPath.empty() ? std::string("/") : Clean(jsonPath, 300);
    line += ": ";
    line += Clean(reason, 2000);
    if (seen_.insert(line).second) lines_.push_back(std::move(line));
}

void ContentErrors::Append(const ContentErrors& other) {
    for (const std::string& l : other.lines_)
        if (seen_.insert(l).second) lines_.push_back(l);
}

bool ContentErrors::Contains(std::string_view text) const {
    for (const std::string& l : lines_)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

std::string ContentErrors::ToString() const {
    std::string out;
    for (const std::string& l : lines_) {
        out += l;
        out += '\n';
    }
    return out;
}

void ContentErrors::Clear() {
    // Both go together, or a fault found again after clearing would be dropped as a repeat.
    lines_.clear();
    seen_.clear();
}

std::string QuoteContent(std::string_view text) { return "'" + Clean(text, 80) + "'"; }

}  // namespace engine
