/*
 * Turns text sources into sound files by running abc2midi, fluidsynth, sox and oggenc, and
 * finishes the samples in memory. renderMusic goes from ABC to MIDI to WAV, folds the tail back so
 * the tune loops, and has the result encoded as Ogg; renderEffect mixes the voices of a recipe
 * from parseRecipes and writes WAV. The steps hand their results on as intermediate files in the
 * work folder, so their order is fixed. A failing step stops the chain and leaves the reason in
 * error.
 */
#include "Render.h"

#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "Pcm.h"

// POSIX leaves this declaration to the program; the child tools inherit the environment through
// it.
extern char** environ;

namespace fs = std::filesystem;

namespace sounds {

namespace {

constexpr int kRate = 44100;
// Effects are short and many, and the game decodes them all when a scene opens: 16-bit
// mono WAV at 22,050 Hz costs no decoding time and little room.
constexpr int kEffectRate = 22050;

// A missing file reads as empty text; the callers then fail on its content, for lack of a loop
// line or of a known sound header.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::optional<Pcm> readSound(const std::string& path, std::string& error) {
    const std::string bytes = readText(path);
    std::optional<Pcm> pcm = decodeSound(bytes, error);
    if (!pcm) {
        error = path + ": " + error;
    }
    return pcm;
}

// For messages only: the arguments are joined with spaces and nothing is escaped. Programs get the
// argument list itself, not this line.
std::string quoted(const std::vector<std::string>& argv) {
    std::string line;
    for (const std::string& a : argv) {
        line += (line.empty() ? "" : " ") + a;
    }
    return line;
}

// MIDI of `abcFile` (tune number `tune`, or the first) into `midi`. abc2midi answers 0 even
// when it wrote nothing, so the file itself is the proof.
bool abcToMidi(const Tools& tools, const std::string& abcFile, const std::string& tune,
               const std::string& midi, std::string& error) {
    // A file from an earlier run would pass the existence test below, so it goes first.
    fs::remove(midi);
    std::vector<std::string> argv = {tools.abc2midi, abcFile};
    if (!tune.empty()) {
        argv.push_back(tune);
    }
    argv.insert(argv.end(), {"-o", midi, "-silent"});
    if (!runProgram(argv, error)) {
        return false;
    }
    if (!fs::exists(midi) || fs::file_size(midi) == 0) {
        error = quoted(argv) + " wrote no MIDI";
        return false;
    }
    return true;
}

// The tune on the soundfont, with its reverb tail, chorus off (its sweep would not repeat
// with the loop).
bool midiToWav(const Tools& tools, const std::string& midi, const std::string& wav, std::string& error) {
    return runProgram({tools.fluidsynth, "-ni", "-q", "-C0", "-R1", "-g", "0.4", "-r", std::to_string(kRate),
                       "-F", wav, tools.soundfont, midi},
                      error);
}

}  // namespace

// Runs the program without a shell and waits for it to end, so arguments need no quoting and the
// next step can read its output files. argv must hold at least the program, which is looked up on
// PATH when its name has no slash.
bool runProgram(const std::vector<std::string>& argv, std::string& error) {
    std::vector<char*> args;
    for (const std::string& a : argv) {
        // posix_spawnp wants non-const pointers but does not change the strings; they stay owned
        // by argv, which outlives the call.
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The tools' chatter stays out of the build's output; failures are reported below.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        error = "cannot run " + argv[0] + " (is it installed? tools/setup.sh installs it)";
        return false;
    }
    int status = 0;
    // A child killed by a signal has no exit status and is reported as -1.
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = quoted(argv) + " failed (status " +
                std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
        return false;
    }
    return true;
}

// Seconds are bars * quarters per bar * 60 / tempo: 8 bars of M:6/8 at Q:1/4=90 are 8 * 3 * 60 /
// 90 = 16 s. The first match of each pattern counts, and a meter without digits, such as M:C, is
// refused.
std::optional<double> loopSecondsOf(const std::string& abcText, std::string& error) {
    std::smatch m;
    const std::regex bars(R"(%\s*loop:\s*(\d+)\s*bars)");
    const std::regex meter(R"((?:^|\n)M:\s*(\d+)/(\d+))");
    const std::regex tempo(R"((?:^|\n)Q:\s*1/4\s*=\s*(\d+))");
    if (!std::regex_search(abcText, m, bars)) {
        error = "no \"% loop: N bars\" line";
        return std::nullopt;
    }
    const double barCount = std::stod(m[1]);
    if (!std::regex_search(abcText, m, meter)) {
        error = "no M:N/D meter";
        return std::nullopt;
    }
    const double quartersPerBar = std::stod(m[1]) * 4.0 / std::stod(m[2]);
    if (!std::regex_search(abcText, m, tempo)) {
        error = "no Q:1/4=N tempo";
        return std::nullopt;
    }
    return barCount * quartersPerBar * 60.0 / std::stod(m[1]);
}

bool renderMusic(const Tools& tools, const std::string& abcFile, const std::string& out,
                 const std::string& work, std::string& error) {
    const std::string text = readText(abcFile);
    const std::optional<double> seconds = loopSecondsOf(text, error);
    if (!seconds) {
        error = abcFile + ": " + error;
        return false;
    }
    fs::create_directories(work);
    fs::create_directories(fs::path(out).parent_path());
    // Intermediate files take the ABC file's stem, so tunes sharing a work folder need different
    // stems.
    const std::string stem = (fs::path(work) / fs::path(abcFile).stem()).string();
    if (!abcToMidi(tools, abcFile, "", stem + ".mid", error) ||
        !midiToWav(tools, stem + ".mid", stem + ".wav", error)) {
        return false;
    }
    std::optional<Pcm> pcm = readSound(stem + ".wav", error);
    if (!pcm) {
        return false;
    }
    const auto loopFrames = static_cast<std::size_t>(std::lround(*seconds * pcm->rate));
    // resize counts samples, hence the factor channels. The added silence keeps the loop at its
    // musical length when the rendering ends early.
    if (pcm->frames() < loopFrames) {
        pcm->samples.resize(loopFrames * static_cast<std::size_t>(pcm->channels), 0);
    }
    // Folding must come before normalising, since adding the tail can change the peak.
    wrapLoop(*pcm, loopFrames);
    // Under the effects, which peak at -2 to -11 dB, and with headroom for the encoder's
    // ripple: the decoded loop must not reach full scale.
    normalise(*pcm, 0.6);
    if (!writeBytes(stem + ".loop.wav", encodeWav(*pcm))) {
        error = "cannot write " + stem + ".loop.wav";
        return false;
    }
    return runProgram({tools.oggenc, "-Q", "-q", "2", "-o", out, stem + ".loop.wav"}, error);
}

std::vector<Recipe> parseRecipes(const std::string& text, std::string& error) {
    std::vector<Recipe> recipes;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Gives an empty list with error set. A text without any effect also gives an empty list but
    // leaves error untouched, so callers must look at error to tell the two apart.
    auto fail = [&](const std::string& why) {
        error = "effects line " + std::to_string(number) + ": " + why;
        return std::vector<Recipe>{};
    };
    while (std::getline(lines, line)) {
        ++number;
        const std::size_t hash = line.find('#');
        // A # cuts the line wherever it stands, even inside a word.
        const std::string body = hash == std::string::npos ? line : line.substr(0, hash);
        std::istringstream words(body);
        std::vector<std::string> w;
        for (std::string word; words >> word;) {
            w.push_back(word);
        }
        if (w.empty()) {
            continue;
        }
        if (w[0] == "effect") {
            if (w.size() != 2) {
                return fail("\"effect FILE\" names one file");
            }
            Recipe recipe;
            recipe.file = w[1];
            recipe.line = number;
            recipes.push_back(std::move(recipe));
        } else if (recipes.empty()) {
            return fail("\"" + w[0] + "\" before the first \"effect\"");
        } else if (w[0] == "level" && w.size() == 2) {
            recipes.back().level = std::stod(w[1]);
        } else if (w[0] == "loop" && w.size() == 2) {
            recipes.back().loop = std::stod(w[1]);
        } else if (w[0] == "post") {
            // A second post line replaces the first instead of adding to it.
            recipes.back().post.assign(w.begin() + 1, w.end());
        } else if ((w[0] == "sox" || w[0] == "abc") && w.size() >= 3) {
            // The size test leaves at least one argument, which renderEffect relies on when it
            // reads args[0] as the tune of an abc voice.
            Voice voice;
            voice.kind = w[0];
            voice.at = std::stod(w[1]);
            voice.args.assign(w.begin() + 2, w.end());
            recipes.back().voices.push_back(std::move(voice));
        } else {
            return fail("cannot read \"" + body + "\"");
        }
        recipes.back().text += body + "\n";
    }
    for (const Recipe& r : recipes) {
        if (r.voices.empty()) {
            // Points the message at the effect's own line; number stands at the end of the text by
            // now.
            number = r.line;
            return fail(r.file + " has no voice");
        }
    }
    return recipes;
}

bool renderEffect(const Tools& tools, const Recipe& recipe, const std::string& abcFile,
                  const std::string& out, const std::string& work, std::string& error) {
    fs::create_directories(work);
    fs::create_directories(fs::path(out).parent_path());
    std::string stem = recipe.file;
    for (char& c : stem) {
        // Keeps the intermediate files flat in the work folder: "reels/stop.wav" becomes
        // "reels_stop.wav".
        c = c == '/' ? '_' : c;
    }
    stem = (fs::path(work) / stem).string();
    // Every voice becomes a mono file at the mixing rate, delayed to its start.
    std::vector<std::string> voiceFiles;
    for (std::size_t v = 0; v < recipe.voices.size(); ++v) {
        const Voice& voice = recipe.voices[v];
        const std::string file = stem + ".v" + std::to_string(v) + ".wav";
        std::vector<std::string> argv;
        if (voice.kind == "abc") {
            // Each abc voice overwrites the same .mid and .fs.wav, which works because sox turns
            // them into the voice's own file before the next voice starts.
            if (!abcToMidi(tools, abcFile, voice.args[0], stem + ".mid", error) ||
                !midiToWav(tools, stem + ".mid", stem + ".fs.wav", error)) {
                return false;
            }
            argv = {tools.sox, stem + ".fs.wav", "-r", std::to_string(kRate), "-c", "1", file};
            argv.insert(argv.end(), voice.args.begin() + 1, voice.args.end());
        } else {
            // -n means no input file, so the voice's arguments must create the sound themselves,
            // as sox's synth effect does.
            argv = {tools.sox, "-n", "-r", std::to_string(kRate), "-c", "1", "-b", "16", file};
            argv.insert(argv.end(), voice.args.begin(), voice.args.end());
        }
        // Padding is the last effect, so the voice's own effects work on the sound without the
        // leading silence.
        if (voice.at > 0) {
            argv.insert(argv.end(), {"pad", std::to_string(voice.at)});
        }
        if (!runProgram(argv, error)) {
            return false;
        }
        voiceFiles.push_back(file);
    }
    std::vector<std::string> argv = {tools.sox};
    // sox needs at least two inputs to mix; a single voice goes in as a plain input.
    if (voiceFiles.size() > 1) {
        argv.push_back("-m");
    }
    argv.insert(argv.end(), voiceFiles.begin(), voiceFiles.end());
    argv.push_back(stem + ".mix.wav");
    // Room for the reverb's and the resampler's overshoot; the level is set afterwards.
    argv.insert(argv.end(), {"vol", "0.5"});
    argv.insert(argv.end(), recipe.post.begin(), recipe.post.end());
    // Resampling comes last, so the post effects still start from the mixing rate.
    argv.insert(argv.end(), {"rate", std::to_string(kEffectRate)});
    if (!runProgram(argv, error)) {
        return false;
    }
    std::optional<Pcm> pcm = readSound(stem + ".mix.wav", error);
    if (!pcm) {
        return false;
    }
    if (recipe.loop) {
        const auto frames = static_cast<std::size_t>(std::lround(*recipe.loop * pcm->rate));
        if (pcm->frames() < frames) {
            pcm->samples.resize(frames * static_cast<std::size_t>(pcm->channels), 0);
        }
        wrapLoop(*pcm, frames);
    } else {
        // A tail below -40 dB of the peak is lost under the game's other sounds and music.
        trimTail(*pcm, 0.01, 0.04);
    }
    // level is in dB of full scale: -6 gives 10^(-0.3), about 0.5. It is applied after folding or
    // trimming, so the peak asked for is the one written.
    normalise(*pcm, std::pow(10.0, recipe.level / 20.0));
    if (!writeBytes(out, encodeWav(*pcm))) {
        error = "cannot write " + out;
        return false;
    }
    return true;
}

}  // namespace sounds
