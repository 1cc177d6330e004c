// Speaks the game's voiced lines at build time: every AudioClip recipe under content/assets/sounds
// with a `voice` gets <out>/<clip>.wav, its text-table line (content/assets/text/en.json) read by
// espeak-ng, trimmed, given the loudspeaker treatment when asked, and stored mono 22050 Hz. A
// clip is spoken again only when its words or voice settings change (<out>/<clip>.said keeps
// what was said). Without espeak-ng it says so and leaves the recipe clips to play; a build never
// fails for want of a voice.
//
//     build_voices <content folder> <output folder>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/WavFile.h"

namespace fs = std::filesystem;
using nlohmann::json;

// Text-table lines and voice recipes are joined by key into a list of clips, and each clip is then
// compared with the record of what was last spoken for it. A clip that differs passes through a
// temporary text file, a child espeak-ng process and a raw WAV into a float vector, which is
// trimmed, optionally filtered and levelled in place before it is written. The table must load
// first, because each recipe looks up its words as it is read. Bad content stops the run with an
// error, while a missing or failing synthesiser only raises a count.
extern char** environ;

namespace {

// Filter coefficients, echo delays and trim padding are all worked out from this rate, so samples
// must be read and written at it too.
constexpr int kRate = 22050;
// Changing how lines are treated changes this, so every line is spoken again.
constexpr const char* kTreatment = "v1";

// The initial values stand for settings a recipe leaves out. clip names the output files, line is
// the text-table key, and words is the text found under that key.
struct VoicedClip {
    std::string clip;
    std::string line;
    std::string speaker = "en";
    int speed = 150;
    int pitch = 45;
    std::string filter = "None";
    std::string words;
};

// A file that cannot be opened reads as an empty string. For JSON that becomes a parse error, and
// for a .said record it can never match, so the clip is spoken again.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Returns the first executable match in PATH order, or an empty string when there is none. An
// empty PATH entry means the current directory.
std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        fs::path candidate = fs::path(dir.empty() ? "." : dir) / program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

// Runs a program with these arguments, no shell in between (the words are content, not commands).
int Run(const std::string& program, const std::vector<std::string>& args) {
    // These pointers borrow the strings' own storage, so program and args must outlive the spawn.
    // The list has to end in a null pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    // A child killed by a signal has no exit code, so it gives -1, as a failed start or wait does.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Second-order filter sections (the usual cookbook forms).
struct Biquad {
    // The last two inputs and outputs live in the object, so each pass over a signal needs its own
    // instance, fed samples in order.
    double b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    static Biquad Make(bool high, double freq, double q) {
        const double w = 2 * M_PI * freq / kRate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
        const double a0 = 1 + alpha;
        Biquad f{};
        if (high) {
            f.b0 = (1 + c) / 2 / a0, f.b1 = -(1 + c) / a0, f.b2 = (1 + c) / 2 / a0;
        } else {
            f.b0 = (1 - c) / 2 / a0, f.b1 = (1 - c) / a0, f.b2 = (1 - c) / 2 / a0;
        }
        // Everything is divided by a0 so the running sum needs no division. The high-pass b terms
        // add up to zero, which removes any constant offset; the low-pass passes a constant at
        // gain 1.
        f.a1 = -2 * c / a0, f.a2 = (1 - alpha) / a0;
        return f;
    }
    double operator()(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value must move along before the newer one overwrites it.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

void Normalise(std::vector<float>& s, float peak) {
    float top = 0;
    for (float v : s) top = std::max(top, std::abs(v));
    // Silence is left alone, since its peak of zero would be a divisor. A peak of 0.45 with a
    // target of 0.9 doubles every sample.
    if (top > 0)
        for (float& v : s) v *= peak / top;
}

// Silence before and after the words is the synthesiser's, not ours.
void Trim(std::vector<float>& s) {
    const float floor = 0.01f;
    auto first = std::find_if(s.begin(), s.end(), [&](float v) { return std::abs(v) > floor; });
    // base() turns the reverse match into a forward iterator one past the last loud sample, so
    // first and last form a half-open range.
    auto last = std::find_if(s.rbegin(), s.rend(), [&](float v) { return std::abs(v) > floor; }).base();
    // True when nothing is above the floor, or the vector is empty; the samples then stay as they
    // are.
    if (first >= last) return;
    // 1102 samples, about 50 ms, stay on each side so soft starts and endings survive. Sound
    // starting at sample 5000 is cut from 3898; starting at 500, it is kept from 0.
    const long pad = kRate / 20;
    first = s.begin() + std::max(0L, static_cast<long>(first - s.begin()) - pad);
    last = s.begin() + std::min(static_cast<long>(s.size()), static_cast<long>(last - s.begin()) + pad);
    s = std::vector<float>(first, last);
}

// A hall loudspeaker: telephone band, a little drive, two echoes off far walls and a faint hiss.
void Radio(std::vector<float>& s) {
    // Each filter runs twice for a steeper edge, with separate objects because each holds its own
    // history.
    Biquad hp1 = Biquad::Make(true, 350, 0.707), hp2 = Biquad::Make(true, 350, 0.707);
    Biquad lp1 = Biquad::Make(false, 3200, 0.707), lp2 = Biquad::Make(false, 3200, 0.707);
    // The tanh drive depends on level, so levelling first makes quiet and loud lines distort
    // alike.
    Normalise(s, 0.9f);
    // The half second added must outlast the longest echo, 0.29 s, or the last words' echo would
    // be cut off.
    const size_t tail = static_cast<size_t>(0.5 * kRate);
    s.resize(s.size() + tail, 0.0f);
    std::vector<float> dry(s.size());
    // A fixed seed gives the same hiss on every run, so the same speech gives the same file.
    uint32_t noise = 12345;
    for (size_t i = 0; i < s.size(); ++i) {
        double v = lp2(lp1(hp2(hp1(s[i]))));
        // Dividing by tanh(2.5) keeps full scale at 1 while lifting what lies below: 0.5 becomes
        // about 0.86.
        v = std::tanh(v * 2.5) / std::tanh(2.5);
        noise = noise * 1664525u + 1013904223u;
        v += ((noise >> 9) / 8388608.0 - 1.0) * 0.012;
        dry[i] = static_cast<float>(v);
    }
    const size_t d1 = static_cast<size_t>(0.13 * kRate), d2 = static_cast<size_t>(0.29 * kRate);
    // Echoes are taken from dry, not from s, so each sounds once and does not feed back. The index
    // checks keep the unsigned subtraction from wrapping.
    for (size_t i = 0; i < s.size(); ++i) {
        double v = dry[i];
        if (i >= d1) v += 0.35 * dry[i - d1];
        if (i >= d2) v += 0.18 * dry[i - d2];
        s[i] = static_cast<float>(v);
    }
    // Voice and echoes can add up to well over 1, so the level is brought back down last.
    Normalise(s, 0.85f);
}

// Any setting that alters the sound must appear here, or changing it would leave the old WAV in
// place.
std::string Said(const VoicedClip& v) {
    return std::string(kTreatment) + "\n" + v.speaker + "\n" + std::to_string(v.speed) + "\n" +
           std::to_string(v.pitch) + "\n" + v.filter + "\n" + v.words + "\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: build_voices <content folder> <output folder>\n";
        return 2;
    }
    const fs::path content = argv[1], out = argv[2];
    std::error_code ec;
    fs::create_directories(out, ec);

    std::map<std::string, std::string> lines;
    try {
        json table = json::parse(ReadFile(content / "assets/text/en.json"));
        for (const auto& asset : table.at("assets"))
            for (const auto& l : asset.at("lines")) lines[l.at("key").get<std::string>()] = l.at("text").get<std::string>();
    } catch (const std::exception& e) {
        std::cerr << "build_voices: cannot read the English text table: " << e.what() << "\n";
        return 1;
    }

    std::vector<VoicedClip> clips;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(content / "assets/sounds"))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory order is unspecified; sorting keeps processing and messages in the same order on
    // each run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        json doc;
        try {
            doc = json::parse(ReadFile(file));
        } catch (const std::exception& e) {
            std::cerr << "build_voices: " << file.string() << ": " << e.what() << "\n";
            return 1;
        }
        for (const auto& a : doc.value("assets", json::array())) {
            if (!a.is_object() || a.value("kind", "") != "AudioClip" || !a.contains("voice")) continue;
            const json& v = a["voice"];
            VoicedClip c;
            c.clip = a.value("name", "");
            c.line = v.value("line", "");
            // Passing the field itself as the fallback keeps the struct's default when the recipe
            // omits it.
            c.speaker = v.value("speaker", c.speaker);
            c.speed = v.value("speed", c.speed);
            c.pitch = v.value("pitch", c.pitch);
            c.filter = v.value("filter", c.filter);
            if (c.clip.empty() || c.line.empty()) continue;
            auto words = lines.find(c.line);
            if (words == lines.end()) {
                std::cerr << "build_voices: " << c.clip << " speaks " << c.line << ", which has no line in en.json\n";
                return 1;
            }
            c.words = words->second;
            clips.push_back(c);
        }
    }

    const std::string espeak = FindOnPath("espeak-ng");
    int spoken = 0, kept = 0, missing = 0;
    for (const VoicedClip& c : clips) {
        const fs::path wav = out / (c.clip + ".wav"), said = out / (c.clip + ".said");
        // Matching clips are kept before espeak-ng is needed, so earlier voices survive on a
        // machine without it.
        if (fs::exists(wav) && fs::exists(said) && ReadFile(said) == Said(c)) {
            ++kept;
            continue;
        }
        // Stale words must not play: the recipe is better than the old line.
        fs::remove(wav, ec);
        fs::remove(said, ec);
        if (espeak.empty()) {
            ++missing;
            continue;
        }
        const fs::path words = out / (c.clip + ".words.txt"), raw = out / (c.clip + ".espeak.wav");
        // The temporary stream closes at the end of this statement, so the words are on disk
        // before espeak-ng opens the file.
        std::ofstream(words, std::ios::binary) << c.words;
        const int rc = Run(espeak, {"-v", c.speaker, "-s", std::to_string(c.speed), "-p", std::to_string(c.pitch),
                                    "-w", raw.string(), "-f", words.string()});
        std::string why;
        auto samples = rc == 0 ? engine::ReadWav(raw, kRate, 60.0f, why) : std::nullopt;
        // Both temporaries go before the result is checked, so a failed clip leaves none behind.
        fs::remove(words, ec);
        fs::remove(raw, ec);
        if (!samples) {
            std::cerr << "build_voices: espeak-ng could not speak " << c.clip << " (exit " << rc << (why.empty() ? "" : ", ")
                      << why << "); its recipe plays\n";
            ++missing;
            continue;
        }
        // Trimming comes before any change of level, because its floor is an absolute value, and
        // before Radio adds its tail.
        Trim(*samples);
        if (c.filter == "Radio") Radio(*samples);
        else Normalise(*samples, 0.9f);
        if (!engine::WriteWav(wav, *samples, kRate, why)) {
            std::cerr << "build_voices: " << why << "\n";
            return 1;
        }
        // Written only after the WAV succeeds, so an interrupted run leaves no record and the clip
        // is spoken again.
        std::ofstream(said, std::ios::binary) << Said(c);
        ++spoken;
    }
    if (espeak.empty() && missing > 0)
        std::cout << "build_voices: espeak-ng is not installed; " << missing
                  << " voiced clips play their recipes (tools/setup.sh installs it)\n";
    else
        std::cout << "build_voices: " << spoken << " spoken, " << kept << " unchanged, " << missing << " failed\n";
    // The stamp tells the build all is done; without it the step runs again next build.
    if (missing == 0) std::ofstream(out / "voices.stamp") << clips.size() << "\n";
    else fs::remove(out / "voices.stamp", ec);
    return 0;
}
