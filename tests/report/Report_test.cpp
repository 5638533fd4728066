// slots-sim report: a small report renders; every figure the page names exists, is a
// well-formed SVG and holds the series the page says it plots, beside the CSV it was drawn
// from; without gnuplot the page keeps its tables and says which plots are missing; and the
// page opens in a headless browser when one is installed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Report.h"
#include "TablesFile.h"
#include "apps/SimTestSupport.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Reads bytes unchanged, which the comparisons and the PNG check need. A file that cannot be
// opened gives an empty string, so callers that need the file check for content.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// True when text is well-formed XML whose root element is svg: every element closed in
// order, declarations, comments and character data skipped.
bool wellFormedSvg(const std::string& text, std::string& why) {
    // Names of the elements still open, innermost last. A closing tag must match the last one; why
    // is written only when the result is false.
    std::vector<std::string> open;
    bool sawRoot = false;
    size_t i = 0;
    while ((i = text.find('<', i)) != std::string::npos) {
        // The search resumes at the "-->" itself, which holds no '<', so nothing inside the
        // comment is taken for a tag.
        if (text.compare(i, 4, "<!--") == 0) {
            i = text.find("-->", i);
            if (i == std::string::npos) {
                why = "an unclosed comment";
                return false;
            }
            continue;
        }
        // Character data may hold '<' and '>' freely, so it is passed over whole before the tag
        // parsing below can see it.
        if (text.compare(i, 9, "<![CDATA[") == 0) {
            i = text.find("]]>", i);
            if (i == std::string::npos) {
                why = "unclosed character data";
                return false;
            }
            continue;
        }
        const size_t end = text.find('>', i);
        if (end == std::string::npos) {
            why = "an unclosed tag";
            return false;
        }
        const std::string tag = text.substr(i + 1, end - i - 1);
        i = end + 1;
        // The XML declaration and a doctype open no element, so they must not reach the stack.
        if (tag.empty() || tag[0] == '?' || tag[0] == '!') {
            continue;
        }
        if (tag[0] == '/') {
            // Skips the slash and any space after the name. Without a space the search gives npos,
            // and substr simply stops at the end of the tag.
            const std::string name = tag.substr(1, tag.find_first_of(" \t\r\n", 1) - 1);
            if (open.empty() || open.back() != name) {
                why = "</" + name + "> closes " +
                      (open.empty() ? std::string("nothing") : "<" + open.back() + ">");
                return false;
            }
            open.pop_back();
            continue;
        }
        // Stopping at '/' as well makes "<g/>" yield "g".
        const std::string name = tag.substr(0, tag.find_first_of(" \t\r\n/"));
        // With nothing open this element is a root. It must be svg, and a second root after the
        // first has closed is refused.
        if (open.empty()) {
            if (sawRoot || name != "svg") {
                why = "the root element is <" + name + ">";
                return false;
            }
            sawRoot = true;
        }
        // A self-closing tag has no closing partner, so pushing it would make the next closing tag
        // fail to match.
        if (tag.back() != '/') {
            open.push_back(name);
        }
    }
    // Text without any element ends here as "no svg element"; otherwise the innermost element left
    // open is named.
    if (!sawRoot || !open.empty()) {
        why = sawRoot ? "<" + open.back() + "> is never closed" : "no svg element";
        return false;
    }
    return true;
}

// Empty pieces in the middle are kept, but one after a final separator is not: "a,,b" gives three
// parts and "a,b," two. A CSV's last newline therefore adds no row, and empty text gives no parts.
std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, by);) {
        parts.push_back(part);
    }
    return parts;
}

// Shared by several tests: two machines, levels 9 to 22 and two workers, which is what lets it be
// split into two shards. The output folder is left to the caller, since shards run without one.
const std::vector<std::string> kSmallReport = {
    "report", "--machine", "0", "--machine",        "2",    "--levels",  "9-22", "--spins",
    "3000",   "--players", "4", "--lifetime-spins", "6000", "--workers", "2"};

// Writes into the folder "r" of dir; a second call with the same dir writes over the first report.
SimCall renderReport(const TempDir& dir) {
    std::vector<std::string> args = kSmallReport;
    args.push_back("--out");
    args.push_back(dir.file("r"));
    return callSim(args);
}

// Puts PATH back when the test ends.
class PathGuard {
  public:
    // Given an empty folder, this hides gnuplot even where it is installed, so the report takes
    // its path without plots.
    explicit PathGuard(const std::string& path) : saved_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        setenv("PATH", path.c_str(), 1);
    }
    // Runs on a failed ASSERT too, since that returns from the test, so later tests still find
    // their programs.
    ~PathGuard() { setenv("PATH", saved_.c_str(), 1); }

  private:
    std::string saved_;
};

}  // namespace

TEST(Report, EveryFigureThePageNamesIsAnSvgWithItsSeriesBesideItsCsv) {
    if (sim::findOnPath("gnuplot").empty()) {
        GTEST_SKIP() << "gnuplot is not installed (tools/setup.sh installs gnuplot-nox); the page without "
                        "plots is checked by the next test";
    }
    TempDir dir;
    const SimCall call = renderReport(dir);
    ASSERT_EQ(call.status, 0) << call.err;
    const fs::path out = dir.file("r");
    const std::string page = readFile(out / "index.html");
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page.find("Plots missing"), std::string::npos);
    EXPECT_EQ(page.find("http://"), std::string::npos) << "the page must not reach the network";
    EXPECT_EQ(page.find("https://"), std::string::npos);

    // Captures the figure's name without its suffix and its series list, separated by '|'. The
    // pattern stays within one tag and needs src to come before data-series.
    const std::regex img("<img src=\"([a-z0-9_]+)\\.svg\"[^>]*data-series=\"([^\"]*)\"");
    std::vector<std::string> figures;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), img); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1];
        figures.push_back(name);
        SCOPED_TRACE(name);
        const std::string svg = readFile(out / (name + ".svg"));
        std::string why;
        EXPECT_TRUE(wellFormedSvg(svg, why)) << why;
        const std::vector<std::string> series = split((*it)[2], '|');
        EXPECT_FALSE(series.empty());
        for (const std::string& s : series) {
            // The title must match in full, so a series that is missing from the drawing or named
            // differently from the page fails here.
            EXPECT_NE(svg.find("<title>" + s + "</title>"), std::string::npos) << "series " << s;
        }
        const std::string csv = readFile(out / (name + ".csv"));
        EXPECT_GT(split(csv, '\n').size(), 1u) << "the CSV holds a header and at least one row";
    }
    // The par sheet, and for each machine: RTP, table ids, pool rate, streak lock and the
    // three lifetime figures.
    for (const char* expected : {"par", "m0_rtp", "m0_tables", "m0_pool", "m0_streak", "m0_balance",
                                 "m0_reach", "m0_rewards", "m2_rtp", "m2_tables", "m2_pool", "m2_balance"}) {
        EXPECT_NE(std::find(figures.begin(), figures.end(), expected), figures.end()) << expected;
    }
    // The other games' figures, each under its heading with its own command's figures.
    for (const char* game :
         {"<h3>Bonus games</h3>", "<h3>Double-up</h3>", "<h3>Video poker</h3>", "<h3>Rewards</h3>"}) {
        const size_t at = page.find(game);
        ASSERT_NE(at, std::string::npos) << game;
        // A section ends at the next heading or at the end of the body, whichever comes first. If
        // there is no further heading, find gives npos, the largest value, and min takes the
        // other.
        const size_t next = std::min(page.find("<h", at + 1), page.find("</body>", at));
        // The command's output must lie inside this section; a <pre> belonging to a later game
        // does not count.
        EXPECT_LT(page.find("<pre>", at), next) << game;
        EXPECT_GT(page.find("not available in this build", at), next) << game;
    }
}

// One level is a range of its own: every figure is still drawn.
TEST(Report, ASingleLevelIsPlottedToo) {
    if (sim::findOnPath("gnuplot").empty()) {
        GTEST_SKIP() << "gnuplot is not installed (tools/setup.sh installs gnuplot-nox)";
    }
    TempDir dir;
    // "20" without a dash stands for the range 20-20.
    const SimCall call = callSim({"report", "--machine", "0", "--levels", "20", "--spins", "400", "--players",
                                  "2", "--workers", "2", "--out", dir.file("r")});
    ASSERT_EQ(call.status, 0) << call.err;
    EXPECT_EQ(readFile(fs::path(dir.file("r")) / "index.html").find("Plots missing"), std::string::npos)
        << call.err;
}

TEST(Report, WithoutGnuplotThePageHasItsTablesAndTheCsvAndNamesTheMissingPlots) {
    TempDir dir;
    TempDir emptyPath;
    // A report drawn earlier into the same folder: its pictures must not pass for the new one's.
    if (!sim::findOnPath("gnuplot").empty()) {
        // Leaves real pictures in the folder, so the checks at the end prove that the second run
        // removes them. Where gnuplot is absent the test goes on without this step.
        ASSERT_EQ(renderReport(dir).status, 0);
        ASSERT_TRUE(fs::exists(fs::path(dir.file("r")) / "m0_rtp.svg"));
    }
    SimCall call;
    {
        // The guard covers only the rendering; PATH is back as soon as the block ends.
        PathGuard noPrograms(emptyPath.path().string());
        call = renderReport(dir);
    }
    ASSERT_EQ(call.status, 0) << call.err;
    const fs::path out = dir.file("r");
    const std::string page = readFile(out / "index.html");
    EXPECT_NE(page.find("Plots missing: gnuplot was not found"), std::string::npos);
    EXPECT_NE(page.find("m0_rtp.svg"), std::string::npos) << "the missing plots are named";
    // A missing plot must not leave a broken image behind, so the page may have no image tag at
    // all.
    EXPECT_EQ(page.find("<img"), std::string::npos);
    EXPECT_NE(page.find("<table>"), std::string::npos);
    for (const char* csv : {"par.csv", "m0_rtp.csv", "m0_tables.csv", "m0_balance.csv", "m2_reach.csv"}) {
        EXPECT_TRUE(fs::exists(out / csv)) << csv;
        // Swaps the ".csv" ending for ".svg": m0_rtp.csv must exist while m0_rtp.svg must not.
        EXPECT_FALSE(fs::exists(out / (std::string(csv).substr(0, std::string(csv).size() - 4) + ".svg")));
    }
}

// The RTP by level takes its band from batches of the players' paid spins: a level played by
// one player with fewer than two batches has no band, an empty CSV cell and "-" in its table;
// two players of two batches each have one.
TEST(Report, ALevelWithoutTwoBatchesHasNoBand) {
    TempDir dir;
    TempDir emptyPath;
    // Returns the lines of the RTP table's CSV and the page. The folder is named after the spins,
    // so the two calls do not overwrite each other.
    const auto csvOf = [&](const std::string& spins, const std::string& workers) {
        PathGuard noPrograms(emptyPath.path().string());
        const SimCall call =
            callSim({"report", "--machine", "0", "--levels", "5-5", "--spins", spins, "--players", "2",
                     "--lifetime-spins", "100", "--workers", workers, "--out", dir.file(spins)});
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda has
        // one to return.
        EXPECT_EQ(call.status, 0) << call.err;
        const fs::path out = dir.file(spins);
        return std::make_pair(split(readFile(out / "m0_rtp.csv"), '\n'), readFile(out / "index.html"));
    };
    const auto [one, onePage] = csvOf("800", "1");
    // The header and the row of the only level played.
    ASSERT_EQ(one.size(), 2u);
    const std::vector<std::string> cells = split(one[1], ',');
    // split drops an empty last cell, so four cells with an empty fourth also mean that another
    // column follows the band.
    ASSERT_GE(cells.size(), 4u);
    EXPECT_EQ(cells[0], "5");
    EXPECT_EQ(cells[2], "") << one[1];
    EXPECT_EQ(cells[3], "") << one[1];
    EXPECT_NE(onePage.find("</td><td>-</td>"), std::string::npos) << "the table says there is no band";
    EXPECT_NE(onePage.find("batch means"), std::string::npos);

    const auto [two, twoPage] = csvOf("4000", "2");
    ASSERT_EQ(two.size(), 2u);
    const std::vector<std::string> banded = split(two[1], ',');
    ASSERT_GE(banded.size(), 4u);
    // Column 1 is the RTP, 2 and 3 the lower and upper ends of its band; the RTP must lie strictly
    // between them.
    EXPECT_LT(std::stod(banded[2]), std::stod(banded[1]));
    EXPECT_GT(std::stod(banded[3]), std::stod(banded[1]));
}

// A report played in shards and merged writes the same folder as the whole report.
TEST(Report, ShardsMergedWriteTheWholeReport) {
    TempDir dir;
    TempDir emptyPath;  // the comparison is of the page and the CSV; plots are drawn from them
    PathGuard noPrograms(emptyPath.path().string());
    // The whole report in "r" is the reference that the merged folder is compared with.
    ASSERT_EQ(renderReport(dir).status, 0);
    std::vector<std::string> merge = {"merge"};
    // Two shards (the small report has two workers), given in reverse order.
    for (int k = 1; k >= 0; --k) {
        // A shard gets no --out: its partial result goes to standard output and is saved below as
        // a file for the merge.
        std::vector<std::string> args = kSmallReport;
        args.push_back("--shard");
        // Shards count from 0, so the loop passes "1/2" and then "0/2". The merge must not depend
        // on the order in which the partials are listed.
        args.push_back(std::to_string(k) + "/2");
        const SimCall part = callSim(args);
        ASSERT_EQ(part.status, 0) << part.err;
        merge.push_back(dir.file("part" + std::to_string(k) + ".json"));
        // The temporary stream closes at the end of the statement, so the partial is complete on
        // disk before the merge reads it.
        std::ofstream(merge.back(), std::ios::binary) << part.out;
    }
    merge.push_back("--out");
    merge.push_back(dir.file("merged"));
    const SimCall merged = callSim(merge);
    ASSERT_EQ(merged.status, 0) << merged.err;
    size_t files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.file("r"))) {
        SCOPED_TRACE(entry.path().filename().string());
        // A file absent from the merged folder reads as empty and so differs from any reference
        // file that has content.
        EXPECT_EQ(readFile(fs::path(dir.file("merged")) / entry.path().filename()), readFile(entry.path()));
        files += 1;
    }
    // The loop only visits the reference's files; equal counts also rule out extra files in the
    // merged folder.
    EXPECT_EQ(files, static_cast<size_t>(std::distance(fs::directory_iterator(dir.file("merged")),
                                                       fs::directory_iterator())));
    // A report's partials need the folder to write to.
    merge.resize(merge.size() - 2);
    // The resize took off "--out" and its folder, leaving the command and the two partials, which
    // are valid on their own.
    const SimCall noOut = callSim(merge);
    EXPECT_EQ(noOut.status, 2);
    EXPECT_NE(noOut.err.find("--out"), std::string::npos);
}

TEST(Report, BadArgumentsGiveOneLineAndStatusTwo) {
    // Each row is an option, its bad value and a piece of the expected message. The ranges fail
    // for different reasons: 0-5 leaves the allowed levels, 9-3 runs backwards, a-b is no range at
    // all.
    const char* const cases[][3] = {
        {"--levels", "0-5", "--levels must lie within"},
        {"--levels", "9-3", "FROM not above TO"},
        {"--levels", "a-b", "--levels takes FROM-TO"},
        {"--spins", "0", "--spins must be at least 1"},
        {"--machine", "99", "99"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const SimCall call = callSim({"report", c[0], c[1], "--out", dir.file("bad")});
        EXPECT_EQ(call.status, 2) << c[0] << " " << c[1];
        EXPECT_NE(call.err.find(c[2]), std::string::npos) << call.err;
    }
    EXPECT_EQ(callSim({"report", "--machine", "0"}).status, 2) << "--out is required";
    // An ordinary file takes the place of the output folder, so the folder cannot be made.
    std::ofstream(dir.file("a-file")) << "not a folder";
    const SimCall notAFolder =
        callSim({"report", "--machine", "0", "--levels", "9", "--out", dir.file("a-file")});
    // Refused before anything is played.
    EXPECT_EQ(notAFolder.status, 2);
    EXPECT_NE(notAFolder.err.find("cannot make the folder"), std::string::npos) << notAFolder.err;
    // Two workers cannot be divided into three shards. No --out is given, yet the message must be
    // about the workers.
    const SimCall shard = callSim({"report", "--workers", "2", "--shard", "0/3"});
    EXPECT_EQ(shard.status, 2);
    EXPECT_NE(shard.err.find("needs at least 3"), std::string::npos) << shard.err;
}

// report --against: a page of its own beside the report, linked from the index; every other
// file of the folder is byte for byte what the report without --against writes.
TEST(Report, AgainstAddsAComparisonPageAndLeavesTheRestAsItWas) {
    TempDir dir;
    TempDir emptyPath;
    PathGuard noPrograms(emptyPath.path().string());
    const std::string raised = dir.file("raised.json");
    {
        // A copy of the built-in tables, so the change below touches only the file written from
        // it.
        auto tables = std::make_shared<MathTables>(math_tables::builtin());
        tables->payTables[1][9].pay3 = 0.4f;  // the 5-reel 3 of a kind of symbol 9, doubled
        // The block closes the stream, so the tables file is complete before the report reads it.
        std::ofstream out(raised, std::ios::binary);
        sim::writeTablesFile(out, *tables);
    }
    ASSERT_EQ(renderReport(dir).status, 0);
    std::vector<std::string> args = kSmallReport;
    // The list ends with "--out", whose folder is added after the loop. push_back copies each text
    // into a string, so args does not depend on raised.
    for (const char* more : {"--against", raised.c_str(), "--against-players", "4", "--out"}) {
        args.push_back(more);
    }
    args.push_back(dir.file("against"));
    const SimCall call = callSim(args);
    ASSERT_EQ(call.status, 0) << call.err;

    const fs::path plain = dir.file("r");
    const fs::path against = dir.file("against");
    // Walks the plain report only: the other folder is meant to hold more files, and the
    // comparison's own are checked further down.
    for (const fs::directory_entry& entry : fs::directory_iterator(plain)) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        std::string expected = readFile(entry.path());
        if (name == "index.html") {
            const std::string end = "</li></ul>\n";
            const size_t at = expected.find(end);
            ASSERT_NE(at, std::string::npos);
            // Moving 5 characters on passes "</li>", so the link lands as a new last item just
            // before "</ul>". This edited text is what the index must equal.
            expected.insert(
                at + 5, "<li><a href=\"compare.html\">Comparison: built-in against " + raised + "</a></li>");
        }
        EXPECT_EQ(readFile(against / name), expected);
    }
    const std::string page = readFile(against / "compare.html");
    // The changed cell must be named in words: table index 1 is the 5-reel table and 9 the symbol.
    EXPECT_NE(page.find("5-reel pay table, symbol 9, pay3"), std::string::npos);
    EXPECT_NE(page.find("RTP by level band"), std::string::npos);
    // PATH is empty for the whole test, so both comparison plots are named as missing, one for
    // each machine of the small report.
    EXPECT_NE(page.find("Plots missing: compare_m0.svg, compare_m2.svg"), std::string::npos) << page;
    for (const char* csv : {"compare_par.csv", "compare_m0.csv", "compare_m2.csv"}) {
        EXPECT_GT(split(readFile(against / csv), '\n').size(), 1u) << csv;
    }
}

// Opens the page in headless Chromium to a picture: it must load from the file system.
TEST(Report, ThePageOpensInAHeadlessBrowser) {
    std::string browser;
    // The names are tried in order and the first one found is used.
    for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
        browser = sim::findOnPath(name);
        if (!browser.empty()) {
            break;
        }
    }
    if (browser.empty()) {
        GTEST_SKIP() << "no browser installed: chromium was not found on PATH";
    }
    TempDir dir;
    const SimCall call = renderReport(dir);
    ASSERT_EQ(call.status, 0) << call.err;
    const std::string shot = dir.file("page.png");
    // A profile of its own keeps the run apart from the settings of a browser the user may have
    // open.
    const std::string profile = dir.file("profile");
    std::vector<std::string> args = {browser,
                                     "--headless",
                                     "--disable-gpu",
                                     "--disable-background-networking",
                                     "--no-first-run",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--user-data-dir=" + profile,
                                     "--window-size=1100,2400",
                                     "--screenshot=" + shot};
    if (geteuid() == 0) {
        args.push_back("--no-sandbox");  // the browser refuses to start its sandbox as root
    }
    args.push_back("file://" + dir.file("r") + "/index.html");
    // The pointers lead into the strings of args, so args must not change from here until execv.
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child silences its output and becomes the browser. The last line is reached only if
    // execv fails, and _exit leaves without running the exit handlers copied from the test
    // process.
    if (pid == 0) {
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    // With WNOHANG, waitpid returns 0 while the browser is still running, so the loop looks every
    // 100 ms and can give up at the deadline.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // The blocking wait collects the killed child before the test fails, so no zombie is
            // left.
            waitpid(pid, &status, 0);
            FAIL() << "the browser did not finish within 90 s";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // A browser that could not be started shows up here as status 127, one ended by a signal as
    // not exited.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the browser failed";
    const std::string png = readFile(shot);
    ASSERT_GT(png.size(), 8u);
    // A PNG begins with one non-text byte and then these three letters, hence the offset of 1.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_GT(png.size(), 20000u) << "a page of figures, not a blank picture";
}
