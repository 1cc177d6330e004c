// The line files (debug log, analytics, attribution) through a full disk: nothing lost,
// nothing torn, one line to say so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Debug.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/Attribution.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

namespace engine {
namespace {
namespace fs = std::filesystem;
using testsupport::FileSizeLimit;
using testsupport::LogCapture;

// Binary mode keeps line ends and control bytes as they are on disk, which the exact comparisons
// below need.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lets one test body drive three unlike sinks. The calls go open, write, close, and number then
// reads the finished file back line by line.
struct SinkCase {
    const char* who;   // how its lines start in the log
    const char* what;  // what it calls its lines
    std::function<void(const fs::path&)> open;
    std::function<void(int)> write;
    std::function<void()> close;
    // The number a line of the file carries, or -1 for a line that is not one of ours.
    std::function<int(const std::string&)> number;
};

// The functions of a case must share one sink, yet each captures by copy. The outer shared_ptr is
// therefore a common slot: open fills it, write uses it and close empties it, which destroys the
// sink. Calling write before open would go through a null pointer.
std::vector<SinkCase> Sinks() {
    auto analytics = std::make_shared<std::shared_ptr<JsonLinesAnalytics>>();
    auto attribution = std::make_shared<std::shared_ptr<JsonLinesAttribution>>();
    // Builds a reader for one JSON field: -2 for a line that does not parse, -1 for whole JSON
    // without the field, otherwise the number. A revenue of 7.0 comes back as 7.
    const auto jsonNumber = [](const char* field) {
        return [field](const std::string& line) {
            const auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_discarded()) return -2;  // torn or garbled
            return j.contains(field) ? static_cast<int>(j[field].get<double>()) : -1;
        };
    };
    return {
        {"log", "lines", [](const fs::path& f) { Debug::SetLogFile(f); },
         [](int i) { Debug::Log("line " + std::to_string(i)); }, [] { Debug::SetLogFile({}); },
         [](const std::string& line) {
             if (line.starts_with("line ")) return std::stoi(line.substr(5));
             return line.starts_with("log: ") || line.starts_with("error: log: ") ? -1 : -2;
         }},
        {"analytics", "events", [analytics](const fs::path& f) { *analytics = std::make_shared<JsonLinesAnalytics>(f); },
         [analytics](int i) { (*analytics)->LogEvent("e", {{"i", int64_t{i}}}); }, [analytics] { analytics->reset(); },
         [](const std::string& line) {
             const auto j = nlohmann::json::parse(line, nullptr, false);
             return j.is_discarded() ? -2 : j["params"]["i"].get<int>();
         }},
        {"attribution", "records",
         [attribution](const fs::path& f) { *attribution = std::make_shared<JsonLinesAttribution>(f); },
         [attribution](int i) { (*attribution)->TrackAdRevenue({"s", static_cast<double>(i), "USD", "n", "u", "p"}); },
         [attribution] { attribution->reset(); }, jsonNumber("revenue")},
    };
}

// Each sink writes 0 to 4 freely, 5 to 14 while the file may hardly grow, and 15 to 19 once there
// is room again. The file must then hold 0 to 19 in order.
TEST(LineSinksTest, ADiskFullSpellLosesNoLineTearsNoneAndIsSaidOnce) {
    for (const SinkCase& sink : Sinks()) {
        SCOPED_TRACE(sink.who);
        testsupport::TempDir dir;
        const fs::path file = dir.path() / "sink.jsonl";
        LogCapture log;
        sink.open(file);
        int next = 0;
        for (; next < 5; ++next) sink.write(next);
        {
            // Room for part of the next line only: the first failing write is a short one.
            FileSizeLimit full(fs::file_size(file) + 7);
            for (; next < 15; ++next) sink.write(next);
            // Read while the limit still holds: a half-written line has to be gone at once, not
            // merely after space returns.
            const std::string during = ReadText(file);
            EXPECT_TRUE(during.ends_with('\n')) << "a part line is left in the file";
        }
        for (; next < 20; ++next) sink.write(next);
        // Closing comes before the final read, so that nothing the sink still holds is missing
        // from the text.
        sink.close();

        const std::string text = ReadText(file);
        ASSERT_TRUE(text.ends_with('\n'));
        std::vector<int> numbers;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            const int n = sink.number(line);
            EXPECT_NE(n, -2) << "not a whole line: " << line;
            // Notices are left out and the rest is kept in file order, so the single comparison
            // with 0 to 19 catches a lost, a doubled and a misplaced line alike.
            if (n >= 0) numbers.push_back(n);
        }
        std::vector<int> expected(20);
        for (int i = 0; i < 20; ++i) expected[i] = i;
        EXPECT_EQ(numbers, expected);
        // Ten writes fell into the full spell, but the failure is reported as one error, not one
        // per line.
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_TRUE(log.errors[0].starts_with(std::string(sink.who) + ": cannot write " + file.string()))
            << log.errors[0];
        EXPECT_TRUE(log.Contains(std::string(sink.who) + ": " + file.string() + " can be written again; "));
        EXPECT_TRUE(log.Contains(std::string(sink.what) + " were written late, 0 lost"));
    }
}

TEST(LineSinksTest, WhatCannotWaitIsCountedAndSaid) {
    testsupport::TempDir dir;
    const fs::path file = dir.path() / "analytics.jsonl";
    LogCapture log;
    auto sink = std::make_shared<JsonLinesAnalytics>(file);
    const std::string big(4000, 'x');
    int events = 0;
    {
        // With a limit of 0 the file cannot take a single byte, so the events have to wait in
        // memory until the bound there is reached.
        FileSizeLimit full(0);
        // 400 events of a little over 4000 bytes come to about 1.6 MB, well past 1 MiB. Some 259
        // fit, which leaves about 141 to be dropped, inside the range checked below.
        for (; events < 400; ++events) sink->LogEvent("e", {{"i", int64_t{events}}, {"pad", big}});
    }
    const std::uint64_t dropped = sink->droppedEvents();
    // The memory bound (1 MiB) holds about 260 such events; the rest are given up, newest first.
    EXPECT_GT(dropped, 100u);
    EXPECT_LT(dropped, 200u);
    // The first event after the limit is lifted brings the waiting ones out. Its other name keeps
    // it out of the count below, and the sink is still open when the file is read.
    sink->LogEvent("after", {});
    std::ifstream in(file);
    int kept = 0, last = -1;
    for (std::string line; std::getline(in, line);) {
        const auto j = nlohmann::json::parse(line);
        if (j["event"] == "e") {
            // Numbers must run on from 0 without a gap, which proves that the oldest events were
            // kept and the newest given up.
            EXPECT_EQ(j["params"]["i"].get<int>(), last + 1);
            last = j["params"]["i"].get<int>();
            ++kept;
        }
    }
    // Each of the 400 events is either in the file or in the dropped count; none vanishes
    // unreported.
    EXPECT_EQ(static_cast<std::uint64_t>(kept) + dropped, 400u);
    EXPECT_TRUE(log.Contains("were written late, " + std::to_string(dropped) + " lost"));
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST(LineSinksTest, ALineCannotBeForgedWithControlCharacters) {
    testsupport::TempDir dir;
    const fs::path file = dir.path() / "shiverhall.log";
    LogCapture log;
    Debug::SetLogFile(file);
    Debug::Log("store: ignoring \"key\nerror: forged\r\x1b[2J\"");
    Debug::SetLogFile({});
    // Newline, carriage return and escape come out as visible text such as a backslash and n,
    // while the quotes stay. The one real newline is the one that ends the line.
    EXPECT_EQ(ReadText(file), "store: ignoring \"key\\nerror: forged\\r\\x1b[2J\"\n");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.errors.empty());
}

// A sink opened on a file that an older run left ending in part of a line starts on a line
// of its own.
TEST(LineSinksTest, APartLineLeftByACrashStaysApart) {
    testsupport::TempDir dir;
    const fs::path file = dir.path() / "attribution.jsonl";
    std::ofstream(file, std::ios::binary) << "{\"t\":1}\n{\"t\":2,\"ki";
    {
        // The inner scope destroys the sink, so its record is in the file before the text is read.
        JsonLinesAttribution sink(file);
        sink.TrackAdRevenue({"s", 1, "USD", "n", "u", "p"});
    }
    const std::string text = ReadText(file);
    // Searching from size - 2 skips the final newline and finds the one before the last line. Had
    // the new record been joined to the leftover part, this tail would not be valid JSON.
    const auto tail = text.substr(text.rfind('\n', text.size() - 2) + 1);
    EXPECT_TRUE(nlohmann::json::accept(tail)) << text;
}

}  // namespace
}  // namespace engine
