/*
 * Reads JSON in two passes. The first walks the text with a stack of open containers, which gives
 * the path for each fault, and refuses deep nesting and duplicate keys. Only when it finds nothing
 * does the second pass build the document, so callers get either a whole document or null with the
 * faults listed.
 */
#include "engine/data/ContentJson.h"

#include <set>
#include <vector>

namespace engine {
namespace {

// Walks the text once without building anything, tracking the JSON path, so faults are
// reported where they are and nothing deep is ever materialised.
class CheckingSax {
public:
    CheckingSax(std::string_view file, ContentErrors& errors) : file_(file), errors_(errors) {}

    bool ok = true;

    bool null() { return Value(); }
    bool boolean(bool) { return Value(); }
    bool number_integer(Json::number_integer_t) { return Value(); }
    bool number_unsigned(Json::number_unsigned_t) { return Value(); }
    bool number_float(Json::number_float_t, const Json::string_t&) { return Value(); }
    bool string(Json::string_t&) { return Value(); }
    bool binary(Json::binary_t&) { return Value(); }
    bool start_object(std::size_t) { return Open(false); }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(true); }
    bool end_array() { return Close(); }
    bool key(Json::string_t& k) {
        Frame& f = frames_.back();
        // The key stays until the next one arrives, so faults inside this member's value are
        // placed under it.
        f.key = k;
        f.hasKey = true;
        // The walk goes on after a duplicate, to find further faults in the same file; only ok is
        // cleared.
        if (!f.keys.insert(k).second) Fail(Path(), "duplicate field " + QuoteContent(k));
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        std::string what = ex.what();
        // "[json.exception.parse_error.101] parse error at line 1, ..." -> "parse error at line 1, ..."
        if (size_t close = what.find("] "); !what.empty() && what[0] == '[' && close != std::string::npos)
            what.erase(0, close + 2);
        Fail(Path(), "malformed JSON: " + what);
        return false;
    }

private:
    // One open array or object: arrays use index, objects use key and the set of keys met so far.
    struct Frame {
        bool isArray = false;
        size_t index = 0;
        bool hasKey = false;
        std::string key;
        std::set<std::string> keys;
    };

    bool Value() {
        Advance();
        return true;
    }
    // After a complete value inside an array, the next element gets the next index.
    void Advance() {
        // In [5, {"a": 1}] the 5 moves the index from 0 to 1, so a fault at a is placed at /1/a.
        if (!frames_.empty() && frames_.back().isArray) ++frames_.back().index;
    }
    bool Open(bool isArray) {
        // The test comes before the push: with 64 containers open, the 65th is refused and false
        // ends the parse.
        if (static_cast<int>(frames_.size()) >= kMaxJsonDepth) {
            Fail(Path(), "JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
            return false;
        }
        Frame f;
        f.isArray = isArray;
        frames_.push_back(std::move(f));
        return true;
    }
    bool Close() {
        // Popped first, so that Advance counts the closed container as one finished element of its
        // parent.
        frames_.pop_back();
        Advance();
        return true;
    }
    std::string Path() const {
        std::string p;
        for (const Frame& f : frames_) {
            if (f.isArray) p = JsonChild(p, f.index);
            else if (f.hasKey) p = JsonChild(p, f.key);
        }
        return p;
    }
    void Fail(const std::string& path, const std::string& reason) {
        ok = false;
        errors_.Add(file_, path, reason);
    }

    std::string_view file_;
    ContentErrors& errors_;
    std::vector<Frame> frames_;
};

}  // namespace

std::shared_ptr<const Json> ParseContentJson(std::string_view bytes, std::string_view file, ContentErrors& errors) {
    try {
        CheckingSax sax(file, errors);
        bool parsed = Json::sax_parse(bytes.begin(), bytes.end(), &sax);
        // The parse result shows syntax and depth faults; ok also covers duplicate keys, after
        // which the parse ran to its end.
        if (!parsed || !sax.ok) return nullptr;
        // With exceptions turned off, a failed parse comes back as a discarded value.
        Json doc = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
        if (doc.is_discarded()) {
            errors.Add(file, "", "malformed JSON");
            return nullptr;
        }
        return std::make_shared<const Json>(std::move(doc));
    } catch (const std::exception& e) {
        errors.Add(file, "", std::string("cannot be read: ") + e.what());
        return nullptr;
    }
}

std::string JsonChild(std::string_view path, std::string_view key) {
    std::string out(path);
    out += '/';
    for (char ch : key) {
        // JSON pointer escaping, which keeps a slash in a key apart from a path separator: "a/b~c"
        // becomes "a~1b~0c".
        if (ch == '~') out += "~0";
        else if (ch == '/') out += "~1";
        else out += ch;
    }
    return out;
}

std::string JsonChild(std::string_view path, size_t index) {
    std::string out(path);
    out += '/';
    out += std::to_string(index);
    return out;
}

}  // namespace engine
