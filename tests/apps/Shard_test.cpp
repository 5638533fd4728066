// Sharded runs: the shards of a run merged give the whole run's report bit for bit, in any
// order of the files; a merge of partials that are not one run's every shard is refused.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "SimTestSupport.h"
#include "TablesFile.h"
#include "game/slot/MathTables.h"
#include "support/TempDir.h"

namespace {

// The temporary stream closes at the end of the statement, so the file is complete when the
// function returns. Binary mode keeps the bytes as they were printed.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The name is only for the failure trace; the same args serve the whole run and, with --shard
// added, each of its shards.
struct ShardCase {
    const char* name;
    std::vector<std::string> args;  // the run's own options
};

// Each shard of args written to dir, file names returned in shard order.
std::vector<std::string> shardFiles(const TempDir& dir, const std::vector<std::string>& args, int shards,
                                    const std::string& prefix) {
    // The index in the result is the shard number, which callers use to leave out or repeat a
    // given shard. The prefix keeps the files of two runs apart in one folder.
    std::vector<std::string> files;
    for (int k = 0; k < shards; ++k) {
        std::vector<std::string> call = args;
        call.push_back("--shard");
        call.push_back(std::to_string(k) + "/" + std::to_string(shards));
        const SimCall part = callSim(call);
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_EQ(part.status, 0) << part.err;
        files.push_back(dir.file(prefix + std::to_string(k) + ".json"));
        writeFile(files.back(), part.out);
    }
    return files;
}

}  // namespace

TEST(Shards, FourShardsMergedEqualTheWholeRunBitForBit) {
    // diff's what-if set: one pay raised.
    TempDir tablesDir;
    const std::string raisedFile = tablesDir.file("raised.json");
    {
        // Only the copy is changed, so the built-in tables stay as the other side of the
        // comparison. The inner block closes the file before the diff case reads it.
        auto raised = std::make_shared<MathTables>(math_tables::builtin());
        raised->payTables[1][9].pay3 = 0.3f;
        std::ofstream file(raisedFile, std::ios::binary);
        sim::writeTablesFile(file, *raised);
    }
    // The sizes do not divide evenly by 4 shards (9 and 7 players, 6 and 5 workers), so the shards
    // carry unequal shares and a merge that assumed equal ones would show.
    const ShardCase cases[] = {
        {"diff", {"diff", "--tables", raisedFile, "--players", "9", "--workers", "2", "--to-level", "12"}},
        {"run", {"run", "--spins", "30000", "--workers", "6", "--level", "12"}},
        {"run on a catalogue machine with refill off",
         {"run", "--machine", "2", "--spins", "8000", "--workers", "5", "--coins", "300000", "--no-refill"}},
        {"run --levels",
         {"run", "--levels", "--to-level", "9", "--players", "7", "--workers", "3", "--spins", "20000"}},
    };
    for (const ShardCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::vector<std::string> files = shardFiles(dir, c.args, 4, "part");
        // In another order than the shards'.
        std::swap(files[0], files[3]);
        // Together the two swaps reverse the list to shards 3, 2, 1, 0.
        std::swap(files[1], files[2]);
        // The same four partials must yield both the text and the JSON report, as the format is
        // chosen at the merge and not when a shard is played.
        for (const bool json : {false, true}) {
            std::vector<std::string> whole = c.args;
            std::vector<std::string> merge = {"merge"};
            merge.insert(merge.end(), files.begin(), files.end());
            if (json) {
                whole.push_back("--json");
                merge.push_back("--json");
            }
            const SimCall expected = callSim(whole);
            const SimCall merged = callSim(merge);
            // Compared with the whole run's own status and not with 0, so that merge has to pass
            // on whatever result the command itself ends with.
            EXPECT_EQ(merged.status, expected.status) << merged.err;
            EXPECT_EQ(merged.out, expected.out);
            EXPECT_EQ(merged.err, expected.err);
        }
    }
}

// The figures of run --levels depend on the players only, not on how they are split.
TEST(Shards, LevelFiguresDoNotDependOnTheWorkers) {
    const std::vector<std::string> args = {"run", "--levels", "--to-level", "7", "--players", "5", "--json"};
    std::vector<std::string> one = args;
    one.insert(one.end(), {"--workers", "1"});
    std::vector<std::string> three = args;
    three.insert(three.end(), {"--workers", "3"});
    std::string a = callSim(one).out;
    std::string b = callSim(three).out;
    // The worker count is the one figure that may differ. The 12 characters are the 10 of the
    // quoted key with its colon, one digit and the comma, so this fits only worker counts below
    // 10.
    const auto dropWorkers = [](std::string& s) { s.erase(s.find("\"workers\":"), 12); };
    dropWorkers(a);
    dropWorkers(b);
    EXPECT_EQ(a, b);
}

TEST(Shards, AMergeOfOtherThanEveryShardOfOneRunIsRefused) {
    TempDir dir;
    const std::vector<std::string> run = {"run", "--spins", "2000", "--workers", "4"};
    const std::vector<std::string> files = shardFiles(dir, run, 4, "a");
    // Differs from the first run in nothing but the time step, so its shards have the same numbers
    // and the same count.
    std::vector<std::string> otherRun = run;
    otherRun.push_back("--step");
    otherRun.push_back("7");
    const std::vector<std::string> other = shardFiles(dir, otherRun, 4, "b");
    // The closing brace is left off, so this fails as JSON, while plain.json below is valid JSON
    // that lacks the marks of a partial.
    writeFile(dir.file("broken.json"), "{\"partial\": \"run\", \"shard\": [0, 4]");
    writeFile(dir.file("plain.json"), callSim({"run", "--spins", "100", "--json"}).out);
    // A zero with a large exponent once sent the number reader into undefined work.
    writeFile(dir.file("zero.json"), "{\"partial\": 0e-30}");
    struct Refused {
        std::vector<std::string> files;
        const char* message;
    };
    // In the third case the foreign shard 3 completes the numbers 0 to 3, so only comparing the
    // runs' settings can refuse it. The single-file cases fail before any question of
    // completeness.
    const Refused cases[] = {
        {{files[0], files[1], files[3]}, "shards missing of 4: 2"},
        {{files[0], files[1], files[2], files[3], files[2]}, "shard 2/4 is given twice"},
        {{files[0], files[1], files[2], other[3]}, "is a shard of another run"},
        {{dir.file("missing.json")}, "cannot be read"},
        {{dir.file("broken.json")}, "not JSON"},
        {{dir.file("plain.json")}, "not a partial result"},
        {{dir.file("zero.json")}, "\"partial\" is not a string"},
    };
    for (const Refused& c : cases) {
        std::vector<std::string> args = {"merge"};
        args.insert(args.end(), c.files.begin(), c.files.end());
        const SimCall call = callSim(args);
        EXPECT_EQ(call.status, 2) << c.message;
        EXPECT_NE(call.err.find(c.message), std::string::npos) << call.err;
        // A refused merge must not leave part of a report on standard output.
        EXPECT_TRUE(call.out.empty());
    }
}

// K counts from 0, so with 4 shards the last valid one is 3/4 and 4/4 is just outside. Text left
// over after the numbers, as in 1/2x, is refused as a malformed option.
TEST(Shards, BadShardOptionsGiveOneLineAndStatusTwo) {
    const char* const cases[][2] = {
        {"4/4", "K from 0 to N - 1"}, {"-1/4", "K from 0 to N - 1"}, {"1/0", "N of at least 1"},
        {"2", "takes K/N"},           {"a/b", "takes K/N"},          {"1/2x", "takes K/N"},
    };
    for (const auto& c : cases) {
        const SimCall call = callSim({"run", "--spins", "100", "--workers", "4", "--shard", c[0]});
        EXPECT_EQ(call.status, 2) << c[0];
        EXPECT_NE(call.err.find(c[1]), std::string::npos) << call.err;
    }
    // A run is split by whole workers, so three shards of two workers would leave one shard with
    // nothing to play. With --levels the players are what is split, hence the other message below.
    const SimCall tooMany = callSim({"run", "--spins", "100", "--workers", "2", "--shard", "0/3"});
    EXPECT_EQ(tooMany.status, 2);
    EXPECT_NE(tooMany.err.find("needs at least 3 workers"), std::string::npos) << tooMany.err;
    const SimCall players = callSim({"run", "--levels", "--players", "2", "--shard", "0/3"});
    EXPECT_EQ(players.status, 2);
    EXPECT_NE(players.err.find("needs at least 3 players"), std::string::npos) << players.err;
}

// A partial edited by hand is refused with a line, never played out of range.
TEST(Shards, APartialWithSettingsOutOfRangeIsRefused) {
    TempDir dir;
    const std::vector<std::string> files =
        shardFiles(dir, {"run", "--spins", "600", "--workers", "2"}, 2, "a");
    const auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    // One textual change to a partial and the piece of the refusal it must cause.
    struct Edit {
        const char* from;
        const char* to;
        const char* message;
        bool both;  // the run's settings: edited in both shards, or they would be of two runs
    };
    // In the shard-count case one shard of 2,000,000,000 is present and 1,999,999,999 are missing.
    // The message names 20 of them and counts the other 1,999,999,979, so its length stays bounded
    // whatever count a file claims.
    const Edit edits[] = {
        {"\"workers\":2,", "\"workers\":0,", "\"workers\" is 0", true},
        {"\"level\":1,", "\"level\":900,", "\"level\" is 900", true},
        {"\"shard\":[0,2]", "\"shard\":[0,2000000000]", "and 1999999979 more", false},
        {"\"worker\":0,", "\"worker\":1,", "not one this shard plays", false},
        {"\"batches\":[", "\"batches\":[1,", "\"batches\" is not [units", false},
    };
    for (const Edit& e : edits) {
        std::vector<std::string> args = {"merge"};
        for (size_t k = 0; k < files.size(); ++k) {
            std::string text = read(files[k]);
            if (k == 0 || e.both) {
                const size_t at = text.find(e.from);
                // If the partial's format changes and the text is no longer found, the test must
                // stop here, since an unedited file would check nothing.
                ASSERT_NE(at, std::string::npos) << e.from;
                // Only the first occurrence is replaced, and the new text may be longer or shorter
                // than the old.
                text.replace(at, std::strlen(e.from), e.to);
            }
            args.push_back(dir.file("edited" + std::to_string(k) + ".json"));
            writeFile(args.back(), text);
        }
        // Matches only the edit of the shard count. The second file still says 2 shards, and
        // leaving it in could bring a refusal for disagreeing counts instead of the one for
        // missing shards.
        if (std::string(e.from).find("shard") != std::string::npos) {
            args.pop_back();  // a shard count of its own: merged alone
        }
        const SimCall call = callSim(args);
        EXPECT_EQ(call.status, 2) << e.to;
        EXPECT_NE(call.err.find(e.message), std::string::npos) << call.err;
    }
}
