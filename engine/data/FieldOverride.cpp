/*
 * Turns a path such as "records[1].speed" into steps, then follows them through an object's
 * reflected fields to write one value. The field that matches the current step either takes the
 * value through a FieldReader or, for an array or record with steps left, is visited by a nested
 * FieldOverride that starts further along. Steps and value are held by reference, so they must
 * outlive the reflector.
 */
#include "engine/data/FieldOverride.h"

#include <charconv>

namespace engine {

std::optional<std::vector<FieldStep>> ParseFieldPath(std::string_view text) {
    std::vector<FieldStep> steps;
    size_t i = 0;
    auto isNameChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    };
    while (i < text.size()) {
        size_t start = i;
        while (i < text.size() && isNameChar(text[i])) ++i;
        if (i == start) return std::nullopt;
        // An empty name marks an index step, so "records[1].speed" becomes records, index 1,
        // speed.
        steps.push_back(FieldStep{std::string(text.substr(start, i - start)), 0});
        while (i < text.size() && text[i] == '[') {
            size_t close = text.find(']', i);
            if (close == std::string_view::npos || close == i + 1) return std::nullopt;
            size_t index = 0;
            auto [p, ec] = std::from_chars(text.data() + i + 1, text.data() + close, index);
            // The whole text between the brackets must be a number that fits size_t, so "[2x]",
            // "[-1]" and an overflowing index are refused.
            if (ec != std::errc() || p != text.data() + close) return std::nullopt;
            steps.push_back(FieldStep{{}, index});
            i = close + 1;
        }
        if (i == text.size()) break;
        if (text[i] != '.') return std::nullopt;
        ++i;
        if (i == text.size()) return std::nullopt;
    }
    if (steps.empty()) return std::nullopt;
    return steps;
}

FieldOverride::FieldOverride(LoadContext& ctx, const std::vector<FieldStep>& steps, const Json& value, std::string path)
    : ctx_(ctx), steps_(steps), at_(0), element_(false), value_(value), path_(std::move(path)), matched_(ownMatched_) {}

FieldOverride::FieldOverride(LoadContext& ctx, const std::vector<FieldStep>& steps, size_t at, bool element,
                             const Json& value, std::string path, bool& matched)
    : ctx_(ctx), steps_(steps), at_(at), element_(element), value_(value), path_(std::move(path)), matched_(matched) {}

void FieldOverride::ReportUnmatched(std::string_view owner) {
    if (!matched_) ctx_.Error(path_, "unknown field " + QuoteContent(steps_.front().name) + " of " + std::string(owner));
}

// Once matched, later fields are passed over. Inside an array element the nameless field is
// accepted without using up a step, since ArrayField already moved past the index: for
// "records[1].speed" the element starts at step 2, where speed then matches with next = 3, the end
// of the path.
bool FieldOverride::Matches(const char* name, size_t& next) const {
    if (matched_) return false;
    if (element_) {
        next = at_;
        return name == nullptr;
    }
    if (!name || at_ >= steps_.size() || steps_[at_].name.empty() || steps_[at_].name != name) return false;
    next = at_ + 1;
    return true;
}

std::string FieldOverride::StepsText(size_t upTo) const {
    std::string s;
    for (size_t i = 0; i < upTo && i < steps_.size(); ++i) {
        if (steps_[i].name.empty()) s += "[" + std::to_string(steps_[i].index) + "]";
        else s += (s.empty() ? "" : ".") + steps_[i].name;
    }
    return QuoteContent(s);
}

void FieldOverride::ArrayField(const char* name, ArrayAccess& array) {
    size_t next;
    if (!Matches(name, next)) return;
    // Set before the checks below, so a bad index reports its own error and ReportUnmatched adds
    // no unknown-field one.
    matched_ = true;
    if (next == steps_.size()) {
        FieldReader reader = FieldReader::ForValue(ctx_, value_, path_);
        reader.ArrayField(nullptr, array);
        return;
    }
    if (!steps_[next].name.empty())
        return ctx_.Error(path_, "field " + StepsText(next) + " is an array: index it with [n]");
    size_t index = steps_[next].index;
    if (index >= array.size())
        return ctx_.Error(path_, "index " + std::to_string(index) + " is out of range of " + StepsText(next) +
                                     " (size " + std::to_string(array.size()) + ")");
    bool inner = false;
    FieldOverride element(ctx_, steps_, next + 1, true, value_, path_, inner);
    array.visit(index, element);
}

void FieldOverride::RecordField(const char* name, RecordAccess& record) {
    size_t next;
    if (!Matches(name, next)) return;
    matched_ = true;
    if (next == steps_.size()) {
        FieldReader reader = FieldReader::ForValue(ctx_, value_, path_);
        reader.RecordField(nullptr, record);
        return;
    }
    if (steps_[next].name.empty())
        return ctx_.Error(path_, "field " + StepsText(next) + " is a record, not an array");
    bool inner = false;
    FieldOverride fields(ctx_, steps_, next, false, value_, path_, inner);
    record.visit(fields);
    // This level's flag is already set, so a miss inside the record has to be reported here: "a.b"
    // without a field b names a as the place.
    if (!inner) ctx_.Error(path_, "unknown field " + QuoteContent(steps_[next].name) + " in " + StepsText(next));
}

}  // namespace engine
