// The loss sweep and the home sweep over whole chapters (app/common/bot/LossSweep.h): each
// chapter's winning route cut at every step boundary and inside every timed step, then finished.
// One line per moment, one summary per chapter and kind; exits 1 when any moment failed.
//
//   sweep [--chapter N]... [--kind loss|home|both] [--jobs J] [--moment STEP[+SECONDS]]...
//         [--every K] [--log] [--frame-time F]
//
// --every K sweeps every K-th moment only (a sample); --moment names moments (a step index of
// the chapter's route file, and seconds into it); --jobs J plays the moments in J processes.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/common/bot/LossSweep.h"
#include "engine/base/Debug.h"

namespace {

using namespace app::bot;

// Settings for one run, filled from the command line by main. A process with worker >= 0 plays
// only its own share of the moments. With worker at -1, it plays everything itself when jobs is 1,
// or starts one child per job when jobs is larger.
struct Options {
    std::vector<int> chapters;
    std::vector<SweepKind> kinds{SweepKind::Lose, SweepKind::Home};
    std::vector<SweepMoment> moments;
    int jobs = 1;
    int every = 1;
    int worker = -1;  // this process plays the moments i with i % jobs == worker
    bool log = false;
    double frameTime = 1.0 / 60.0;
};

int Usage() {
    std::fprintf(stderr,
                 "usage: sweep [--chapter N]... [--kind loss|home|both] [--jobs J] [--moment STEP[+SECONDS]]... "
                 "[--every K] [--log] [--frame-time F]\n");
    return 2;
}

// Totals for one chapter and kind, gathered from the printed lines rather than from MomentResult.
// That way the parent can count its workers' output with the same code that PlayShare uses
// in-process, so the wording printed there and the patterns here must change together.
struct Tally {
    int swept = 0, passed = 0, failed = 0, notApplicable = 0;
    // Counts a moment's line; false when it is not one.
    bool Count(const std::string& line) {
        if (line.find(": passed") != std::string::npos) ++passed;
        else if (line.find(": FAILED") != std::string::npos) ++failed;
        else if (line.find(": not applicable") != std::string::npos) ++notApplicable;
        else return false;
        // Moments that were not applicable stay out of swept: 10 passed, 1 failed and 3 not
        // applicable give swept = 11.
        swept = passed + failed;
        return true;
    }
};

// Plays this process's share of one chapter and kind, one line per moment.
bool PlayShare(const Options& o, const SweepSettings& settings, int chapter, SweepKind kind, const Route& route,
               const ReferenceRun& ref, Tally& tally) {
    // Moments named on the command line replace the computed list, and the same steps then apply
    // to each chapter and kind chosen.
    std::vector<SweepMoment> moments = o.moments.empty() ? SweepMoments(route, ref, settings) : o.moments;
    for (size_t i = 0; i < moments.size(); ++i) {
        if (i % static_cast<size_t>(o.every) != 0) continue;
        // Shares are dealt by position in the sample, not by i. With every = 2 and jobs = 2 the
        // sampled i are 0, 2, 4, 6, so n is 0, 1, 2, 3 and worker 0 gets 0 and 4 while worker 1
        // gets 2 and 6. Dealing by i would hand them all to worker 0.
        const size_t n = i / static_cast<size_t>(o.every);
        if (o.worker >= 0 && n % static_cast<size_t>(o.jobs) != static_cast<size_t>(o.worker)) continue;
        const MomentResult r = RunMoment(chapter, route, ref, kind, moments[i], settings);
        const char* what = r.kind == MomentResult::Kind::Passed   ? "passed"
                           : r.kind == MomentResult::Kind::Failed ? "FAILED"
                                                                  : "not applicable";
        char head[160];
        // snprintf cuts the head at 159 characters; the detail is appended separately, so it is
        // not bound by this buffer.
        std::snprintf(head, sizeof head, "sweep: chapter %d %s %s: %s (%.1f s wall, %.1f game s)", chapter,
                      SweepKindName(kind), DescribeMoment(route, moments[i]).c_str(), what, r.wallSeconds,
                      r.gameSeconds);
        std::string line = head;
        if (!r.detail.empty()) line += ": " + r.detail.substr(0, 3000);
        std::printf("%s\n", line.c_str());
        // In a worker stdout is a pipe and therefore block buffered, so without the flush the
        // parent would get results in late bursts.
        std::fflush(stdout);
        tally.Count(line);
    }
    return true;
}

// Starts the workers for one chapter and kind and passes their lines on.
void RunWorkers(const Options& o, const char* self, int chapter, SweepKind kind, Tally& tally) {
    std::vector<FILE*> pipes;
    for (int j = 0; j < o.jobs; ++j) {
        // Each worker gets one chapter and one kind, along with the same --every, --jobs and
        // moments, because the shares cover each moment exactly once only if all workers number
        // the same list.
        std::string cmd = std::string("'") + self + "' --worker " + std::to_string(j) + " --jobs " +
                          std::to_string(o.jobs) + " --chapter " + std::to_string(chapter) + " --kind " +
                          SweepKindName(kind) + " --every " + std::to_string(o.every) + " --frame-time " +
                          std::to_string(o.frameTime);
        for (const SweepMoment& m : o.moments)
            cmd += " --moment " + std::to_string(m.step) + "+" + std::to_string(m.offset);
        if (FILE* p = popen(cmd.c_str(), "r")) pipes.push_back(p);
    }
    // Text received from each worker after its last newline, kept until the rest of the line
    // arrives.
    std::vector<std::string> partial(pipes.size());
    size_t open = pipes.size();
    std::vector<bool> done(pipes.size(), false);
    while (open > 0) {
        // Rebuilt on each pass from the workers still running; which[k] maps a poll slot back to
        // its pipe.
        std::vector<pollfd> fds;
        std::vector<size_t> which;
        for (size_t i = 0; i < pipes.size(); ++i)
            if (!done[i]) {
                fds.push_back({fileno(pipes[i]), POLLIN, 0});
                which.push_back(i);
            }
        if (poll(fds.data(), fds.size(), -1) < 0) break;
        for (size_t k = 0; k < fds.size(); ++k) {
            // A worker that has exited may report POLLHUP without POLLIN; the read below then
            // returns 0 and retires it.
            if (!(fds[k].revents & (POLLIN | POLLHUP))) continue;
            const size_t i = which[k];
            char buf[4096];
            // Reads the descriptor directly, since data held in the FILE's own buffer would be
            // invisible to poll.
            const ssize_t got = read(fds[k].fd, buf, sizeof buf);
            if (got <= 0) {
                // Marked done before the next pass, because pclose frees the FILE and its
                // descriptor must not be polled again.
                done[i] = true;
                --open;
                pclose(pipes[i]);
                continue;
            }
            partial[i].append(buf, static_cast<size_t>(got));
            size_t nl;
            while ((nl = partial[i].find('\n')) != std::string::npos) {
                const std::string line = partial[i].substr(0, nl);
                partial[i].erase(0, nl + 1);
                // Besides being repeated, such a line contains ": passed" or ": FAILED", so Tally
                // would count it as a moment.
                if (line.rfind("reference:", 0) == 0) continue;  // each worker times the route again
                std::printf("%s\n", line.c_str());
                std::fflush(stdout);
                tally.Count(line);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        // Handled before the check for a value because it is the one option that takes none.
        if (a == "--log") {
            o.log = true;
            continue;
        }
        if (!v) return Usage();
        ++i;
        if (a == "--chapter") {
            const int c = std::atoi(v);
            if (c < 1 || c > 3) return Usage();
            o.chapters.push_back(c);
        } else if (a == "--kind") {
            const std::string k = v;
            if (k == "loss") o.kinds = {SweepKind::Lose};
            else if (k == "home") o.kinds = {SweepKind::Home};
            else if (k == "both") o.kinds = {SweepKind::Lose, SweepKind::Home};
            else return Usage();
        } else if (a == "--jobs") {
            // At least 1, since PlayShare divides by it; text that is not a number becomes 1 too.
            o.jobs = std::max(1, std::atoi(v));
        } else if (a == "--worker") {
            o.worker = std::atoi(v);
        } else if (a == "--every") {
            o.every = std::max(1, std::atoi(v));
        } else if (a == "--frame-time") {
            o.frameTime = std::atof(v);
            // Written as a negated comparison so that NaN is refused along with zero and
            // negatives.
            if (!(o.frameTime > 0)) return Usage();
        } else if (a == "--moment") {
            SweepMoment m;
            m.step = std::atoi(v);
            // "12+0.5" gives step 12 and offset 0.5: atoi stops at the plus sign. RunWorkers
            // writes moments in this same form.
            if (const char* plus = std::strchr(v, '+')) m.offset = std::atof(plus + 1);
            o.moments.push_back(m);
        } else {
            return Usage();
        }
    }
    if (o.chapters.empty()) o.chapters = {1, 2, 3};
    engine::Debug::SetEchoToStderr(false);

    SweepSettings settings;
    settings.frameTime = o.frameTime;
    if (o.log) settings.onLog = [](const std::string& line) { std::printf("  bot: %s\n", line.c_str()); };

    bool anyFailed = false;
    for (int chapter : o.chapters) {
        std::string error;
        std::optional<Route> route = LoadChapterRoute(settings, chapter, error);
        if (!route) {
            std::printf("sweep: chapter %d: no route: %s\n", chapter, error.c_str());
            anyFailed = true;
            continue;
        }
        // The uncut route's timings, once per chapter (workers time it themselves).
        std::optional<ReferenceRun> ref;
        // ref is filled only in a process that plays moments itself. A worker also has jobs > 1,
        // so the test on worker is what keeps it from starting workers of its own.
        if (o.jobs == 1 || o.worker >= 0) {
            ref = PlayReference(chapter, *route, settings);
            std::printf("reference: chapter %d: %s in %.1f s wall%s%s\n", chapter, ref->passed ? "passed" : "FAILED",
                        ref->wallSeconds, ref->detail.empty() ? "" : ": ", ref->detail.c_str());
            if (!ref->passed) {
                std::printf("sweep: chapter %d: the uncut route fails; nothing swept\n", chapter);
                anyFailed = true;
                continue;
            }
        }
        for (SweepKind kind : o.kinds) {
            const auto wall = std::chrono::steady_clock::now();
            Tally tally;
            if (ref) PlayShare(o, settings, chapter, kind, *route, *ref, tally);
            else RunWorkers(o, argv[0], chapter, kind, tally);
            // Failed moments reach the parent through the printed lines, not through the worker's
            // exit status.
            if (o.worker >= 0) continue;  // the parent prints the summary
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
            std::printf("sweep: chapter %d %s: %d moments swept, %d passed, %d failed, %d not applicable, %.0f s wall\n",
                        chapter, SweepKindName(kind), tally.swept, tally.passed, tally.failed, tally.notApplicable,
                        seconds);
            std::fflush(stdout);
            anyFailed = anyFailed || tally.failed > 0;
        }
    }
    return anyFailed ? 1 : 0;
}
