// Renders the game's music and sound effects with Debian's tools: abc2midi turns a tune in
// ABC notation into MIDI, fluidsynth plays it on the General MIDI soundfont, sox makes the
// synthesised effects, oggenc encodes the music. The loops are closed here (wrapLoop).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sounds {

struct Tools {
    std::string abc2midi = "abc2midi";
    std::string fluidsynth = "fluidsynth";
    std::string sox = "sox";
    std::string oggenc = "oggenc";
    std::string soundfont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
};

// Runs a program (no shell) and waits; false with `error` naming the command and its status.
bool runProgram(const std::vector<std::string>& argv, std::string& error);

// The length of one pass of a tune: its header's "% loop: N bars" with M: and Q:1/4=N.
std::optional<double> loopSecondsOf(const std::string& abcText, std::string& error);

// One music loop: ABC -> MIDI -> soundfont rendering -> closed loop -> Ogg Vorbis `out`.
// `work` holds the steps' files.
bool renderMusic(const Tools& tools, const std::string& abcFile, const std::string& out,
                 const std::string& work, std::string& error);

// One effect of the recipe list (effects.txt): its voices made and mixed, then shaped.
struct Voice {
    double at = 0;     // seconds from the effect's start
    std::string kind;  // "sox" (synth and effects) or "abc" (a tune of effects.abc)
    std::vector<std::string> args;
};
struct Recipe {
    std::string file;            // below common/music/
    double level = -3;           // the peak, dB of full scale
    std::optional<double> loop;  // seconds: the effect repeats with this period
    std::vector<Voice> voices;
    std::vector<std::string> post;  // sox effects over the mix
    int line = 0;
    std::string text;  // the recipe as written, for telling when it changed
};
std::vector<Recipe> parseRecipes(const std::string& text, std::string& error);
bool renderEffect(const Tools& tools, const Recipe& recipe, const std::string& abcFile,
                  const std::string& out, const std::string& work, std::string& error);

}  // namespace sounds
