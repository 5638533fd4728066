/*
 * Plays the slots simulation over a range of levels and turns the results into a folder of HTML
 * pages, CSV series, gnuplot scripts and SVG pictures. playReport gathers the figures per machine
 * (a run per level, the lifetimes and, if asked for, a comparison of two table sets) and
 * renderReport writes them out, so playing and rendering can happen in separate processes. Between
 * the two, a shard's results can be stored by writeReportPartial and joined again by mergeReport,
 * which ends in the same renderReport. PageWriter does the writing for a page: a figure's CSV has
 * to be written before its plot, and its HTML taken after the plot. Failures in play or in writing
 * are told on err and collected into an exit status of 1, while a picture that was not drawn is
 * only named on the page.
 */
#include "Report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "Format.h"
#include "Par.h"
#include "Progression.h"
#include "ReportJson.h"
#include "Run.h"
#include "SimCli.h"
#include "TablesFile.h"
#include "engine/core/Random.h"

namespace sim {

namespace {

namespace fs = std::filesystem;

// The highest balance the player record holds: credits stop there.
constexpr double kCoinCap = 4294967295.0;
// Samples kept per worker or player for the curves over time.
constexpr uint64_t kSamples = 100;

// Goes through the text once and builds a new string, so the ampersands of the entities it adds
// are not escaped again. An apostrophe passes unchanged, which is why the attributes on the pages
// are written in double quotes.
std::string html(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Fixed-point text with a set number of decimals: num(2.5, 2) gives 2.50. Infinities become NaN as
// well, so a ratio without a divisor ends as a gap in the curve, not as a word gnuplot might take
// for a number.
std::string num(double value, int decimals = 4) {
    if (!std::isfinite(value)) {
        return "NaN";  // gnuplot leaves the point out
    }
    // snprintf cuts a text longer than the buffer and still ends it with a zero byte. The figures
    // of the report are far shorter than 63 characters.
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The q-quantile (nearest rank below) of values, sorted in place.
double quantile(std::vector<double>& values, double q) {
    // Without values there is no quantile. The NaN passes through num() into the CSV, but callers
    // that cast the result to an integer have to check for an empty set first.
    if (values.empty()) {
        return NAN;
    }
    // The caller's vector stays sorted, so asking for the median, the 10 % and the 90 % of one
    // vector in turn gives right answers in any order. The order of the players is lost, though.
    std::sort(values.begin(), values.end());
    // The index is rounded down: of 10 values, q = 0.5 gives 4.5 and so the fifth smallest, q =
    // 0.9 gives 8.1 and so the ninth. q has to lie in 0 to 1, or the index leaves the vector.
    return values[static_cast<size_t>(q * static_cast<double>(values.size() - 1))];
}

// The levels whose table choice follows the pool rate at least part of the time
// (RTPManager::getKucunId: from level 10 the levels ending in 0, 1, 7 or 8).
bool poolSteered(int level) {
    // Level 17 ends in 7 and counts, level 12 does not, and level 8 is left out although its digit
    // fits, as it is below 10.
    const int last = level % 10;
    return level >= 10 && (last == 0 || last == 1 || last == 7 || last == 8);
}

// The pages' inline style.
constexpr const char* kPageStyle =
    "body{font-family:sans-serif;margin:2em auto;max-width:1000px;color:#222}"
    "table{border-collapse:collapse;margin:1em 0;font-size:0.85em}"
    "td,th{border:1px solid #bbb;padding:2px 6px;text-align:right}th{background:#eee}"
    "figure{margin:1em 0}img{max-width:100%;border:1px solid #ddd}"
    "pre{background:#f6f6f6;border:1px solid #ddd;padding:0.5em;font-size:0.8em;overflow-x:auto}"
    ".missing{background:#fff3cd;border:1px solid #e0c060;padding:0.5em}";

// One figure of the page: its CSV, its gnuplot script and the SVG gnuplot draws.
struct Figure {
    // Goes unescaped into the script, the links and the names of the .csv, .gp and .svg files, so
    // it must hold no quote or path separator. The names used are built from stem() and fixed
    // suffixes.
    std::string name;                 // file stem
    std::string title;                // caption
    // Written a second time by hand in the gnuplot script's title clauses. The two have to be
    // changed together, or data-series names curves the picture does not have.
    std::vector<std::string> series;  // the plotted series' titles, as the SVG names them
    // Set by PageWriter::plot once gnuplot has ended with status 0 and left a picture that is not
    // empty. figureHtml chooses between the image and the notice of a missing plot by it.
    bool drawn = false;
};

// Writes the files of one page's figures into the report folder and remembers what went wrong.
// findGnuplot must be called before the first plot: until then gnuplot_ is empty and plot writes
// only scripts. Each page has its own writer, so its list of missing pictures covers that page
// alone.
class PageWriter {
  public:
    // Both arguments are kept as references, so the config and the error stream have to outlive
    // the writer.
    PageWriter(const ReportConfig& config, std::ostream& err) : c_(config), err_(err) {}

    void writeCsv(const std::string& name, const std::string& text) { writeFile(name + ".csv", text); }

    // A file of the report; a failure is told and fails the report.
    void writeFile(const std::string& name, const std::string& text) {
        std::ofstream out(c_.outDir + "/" + name, std::ios::binary);
        out << text;
        // Closed before the check because the text may still sit in the stream's buffer: a full
        // disk can show only when the buffer is flushed.
        out.close();
        if (!out) {
            err_ << "slots-sim report: error: cannot write " << c_.outDir << "/" << name << '\n';
            // The flag is not reset and writing goes on, so one run reports each file it could not
            // write and the exit status still tells of the first.
            failed_ = true;
        }
    }
    bool failed() const { return failed_; }

    // Writes name.gp and runs gnuplot on it in the report's folder (no shell: the folder
    // name is the user's).
    void plot(Figure& figure, const std::string& script) {
        // A bare file name without the folder, because the child process changes into the report
        // folder before it starts gnuplot. The script's output and data files are named the same
        // way.
        const std::string gp = figure.name + ".gp";
        // The common head of the scripts comes first, so a figure's own part can override its
        // settings. The comma as separator is what lets gnuplot read the CSV files directly.
        writeFile(gp,
                  "set terminal svg size 900,480 font 'sans,12' background '#ffffff'\n"
                  "set output '" +
                      figure.name +
                      ".svg'\n"
                      "set datafile separator ','\n"
                      "set key outside right top\n"
                      "set grid\n" +
                      script);
        // A picture left by an earlier report in this folder must not pass for this one's.
        std::error_code removed;
        // The error code is not looked at: on a first report there is no such picture, and that is
        // no failure.
        fs::remove(c_.outDir + "/" + figure.name + ".svg", removed);
        if (!gnuplot_.empty()) {
            // On a failed fork pid is -1: neither the child's branch nor the wait is entered, and
            // the figure is told as not drawn.
            const pid_t pid = fork();
            if (pid == 0) {
                if (chdir(c_.outDir.c_str()) != 0) {
                    // _exit and not exit: the child holds a copy of the parent's buffers and
                    // objects, and exit would flush those buffers a second time and run the
                    // parent's exit handlers.
                    _exit(127);
                }
                // If the device cannot be opened, gnuplot runs with the inherited streams. Its
                // chatter is then visible, but the picture is still drawn.
                const int devnull = open("/dev/null", O_WRONLY);
                if (devnull >= 0) {
                    // gnuplot's warnings (an empty range, a point left out) are not the user's.
                    dup2(devnull, STDOUT_FILENO);
                    dup2(devnull, STDERR_FILENO);
                }
                // The arguments go to gnuplot one by one, so no character in them is interpreted
                // by a shell. execl returns only when it could not start the program, and the 127
                // after it then makes the parent see a failure.
                execl(gnuplot_.c_str(), gnuplot_.c_str(), gp.c_str(), static_cast<char*>(nullptr));
                _exit(127);
            }
            int status = 0;
            // The status may be read only after waitpid has returned this child. A gnuplot ended
            // by a signal fails WIFEXITED and counts as not drawn.
            if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
                std::error_code ec;
                // file_size returns the largest possible number on an error, which would pass as
                // above 0. The error code is therefore tested too, after the call that sets it.
                figure.drawn = fs::file_size(c_.outDir + "/" + figure.name + ".svg", ec) > 0 && !ec;
            }
            if (!figure.drawn) {
                // Does not set failed_: a report without pictures is still complete in its tables
                // and CSV files, so the exit status stays as it was.
                err_ << "slots-sim report: gnuplot could not draw " << figure.name << ".svg\n";
            }
        }
        // Stores a copy, made after drawn is settled. The caller's figure was changed through the
        // reference as well, so it can be handed to figureHtml next.
        figures_.push_back(figure);
    }

    // Call it after plot for the same figure: before that drawn is false and the page would say
    // the plot is missing.
    std::string figureHtml(const Figure& f) const {
        if (f.drawn) {
            // data-series names the plotted series, as the SVG titles them.
            std::string series;
            // The titles are joined with a bar, for example RTP|line wins, so a series title must
            // not hold a bar itself. The joined text is escaped as a whole afterwards.
            for (const std::string& name : f.series) {
                series += (series.empty() ? "" : "|") + name;
            }
            return "<figure><img src=\"" + f.name + ".svg\" alt=\"" + html(f.title) + "\" data-series=\"" +
                   html(series) + "\"><figcaption>" + html(f.title) + " (<a href=\"" + f.name + ".csv\">" +
                   f.name + ".csv</a>)</figcaption></figure>\n";
        }
        return "<p class=\"missing\">Plot missing: " + html(f.title) + " (the series are in <a href=\"" +
               f.name + ".csv\">" + f.name + ".csv</a>).</p>\n";
    }

    void findGnuplot() {
        // A path given in the config is taken as it stands and is not replaced by a search when it
        // fails the check below. The PATH is searched only when none was given.
        gnuplot_ = c_.gnuplot.empty() ? findOnPath("gnuplot") : c_.gnuplot;
        if (!gnuplot_.empty() && access(gnuplot_.c_str(), X_OK) != 0) {
            // An empty path stands for no gnuplot from then on: plot still writes the scripts, so
            // the pictures can be drawn later by hand, and hasGnuplot lets the page word its
            // notice.
            gnuplot_.clear();
        }
    }
    bool hasGnuplot() const { return !gnuplot_.empty(); }
    const std::vector<Figure>& figures() const { return figures_; }
    // The pictures gnuplot did not draw, as "a.svg, b.svg" (empty when every one was drawn).
    std::string missingFigures() const {
        // Complete only once all the page's figures have been plotted. That is why the pages build
        // their body first and write the head, with this list, last.
        std::string missing;
        for (const Figure& f : figures_) {
            if (!f.drawn) {
                missing += (missing.empty() ? "" : ", ") + f.name + ".svg";
            }
        }
        return missing;
    }

  private:
    const ReportConfig& c_;
    std::ostream& err_;
    std::string gnuplot_;
    std::vector<Figure> figures_;
    bool failed_ = false;
};

// The x range of the figures by level, half a level beyond each end so that a single level
// still has a range.
std::string levelRange(const ReportConfig& c) {
    // The sums are left for gnuplot to work out: levels 10 to 20 give [10-0.5:20+0.5], which is
    // 9.5 to 20.5, and level 7 alone gives 6.5 to 7.5.
    return "set xrange [" + std::to_string(c.fromLevel) + "-0.5:" + std::to_string(c.toLevel) + "+0.5]\n";
}

// Gives for instance "machine 12 NAME, 5 x 3, 30 lines, casino". The name is not escaped, so
// callers putting the label on a page pass it through html().
std::string machineLabel(const MachineConfig& m) {
    std::string label = m.catalogue ? "machine " + std::to_string(m.levelId) + " " + m.machineName
                                    : std::string("machine built in code");
    return label + ", " + std::to_string(m.reels) + " x " + std::to_string(m.rows) + ", " +
           std::to_string(m.lines) + " lines" + (m.casino ? ", casino" : "");
}

// Gives m12 for catalogue machine 12 and code5x3 for a machine built in code. It names the files
// and the anchors of a machine's section, so it has to differ between the machines of one report.
std::string stem(const MachineConfig& m) {
    std::string name = m.catalogue ? "m" : "code";
    if (m.catalogue) {
        name += std::to_string(m.levelId);
    } else {
        name += std::to_string(m.reels);
        name += 'x';
        name += std::to_string(m.rows);
    }
    return name;
}

std::string comparisonTitle(const DiffReport& d) {
    return "Comparison: " + d.config.a.name + " against " + d.config.b.name;
}

// A difference in percentage points as the page shows it, in bold when significant.
std::string pointsCell(double fraction, bool strong) {
    // The difference comes in as a fraction: 0.0123 is shown as 1.23. A value that is not finite
    // becomes a dash.
    const std::string text = std::isfinite(fraction) ? num(fraction * 100, 2) : std::string("-");
    return strong ? "<b>" + text + "</b>" : text;
}

// compare.html: what differs between the tables, the par sheets side by side and, per
// machine, the RTP by level band under each set with the 99 % band of the difference.
bool renderComparison(const ReportConfig& config, const ReportResults& results, std::ostream& err) {
    // Needs at least one comparison, as front() is taken below without a check. renderReport calls
    // it only when the list is not empty.
    PageWriter out(config, err);
    out.findGnuplot();
    // playReport gives the machines' comparisons the same two table sets, so the table changes and
    // the par sheets are shown once, from the first. Only the level bands differ by machine.
    const DiffReport& first = results.comparisons.front();
    std::ostringstream body;
    body << "<p>A = <code>" << html(first.config.a.name) << "</code>, B = <code>" << html(first.config.b.name)
         << "</code>. Differences are A - B. <a href=\"index.html\">Back to the report</a>.</p>\n";

    body << "<h2 id=\"changes\">What differs in the tables</h2>\n";
    if (first.changes.empty()) {
        body << "<p>Nothing: the two sets are the same.</p>\n";
    } else {
        body << "<table><tr><th>entry</th><th>B</th><th>A</th></tr>\n";
        // The columns follow B then A, before and after, while the rest of the page puts A first.
        // Differences stay A - B throughout.
        for (const TableChange& ch : first.changes) {
            body << "<tr><td style=\"text-align:left\">" << html(ch.where) << "</td><td>" << html(ch.before)
                 << "</td><td>" << html(ch.after) << "</td></tr>\n";
        }
        body << "</table>\n";
    }

    // The par sheets: exact, so the difference has no band.
    {
        std::ostringstream csv;
        csv << "table,figure,a,b,difference\n";
        std::vector<ParFigure> changed;
        std::string same;
        // Splits the figures so that the page's table has columns only for those that differ. The
        // CSV further down keeps all of them, changed or not.
        for (const ParFigure& figure : parFigures()) {
            if (sameUnderBoth(first, figure)) {
                same += (same.empty() ? "" : ", ") + std::string(figure.shortTitle);
            } else {
                changed.push_back(figure);
            }
        }
        body << "<h2 id=\"par\">Par sheets</h2>\n<p>Exact expected line win per spin in total bets and "
                "chances per spin of three or more scatter symbols on 5 x 3, under A and B; the difference "
                "is exact. Changed figures are in bold.</p>\n";
        if (!same.empty()) {
            body << "<p>The same under A and B: " << html(same) << ".</p>\n";
        }
        if (!changed.empty()) {
            // Wide when many figures changed: the table scrolls rather than run off the page.
            body << "<div style=\"overflow-x:auto\"><table><tr><th rowspan=\"2\">table</th>";
            for (const ParFigure& col : changed) {
                body << "<th colspan=\"3\">" << col.shortTitle << "</th>";
            }
            body << "</tr>\n<tr>";
            // Three cells under each heading that spans three columns: with 4 changed figures the
            // second heading row has 12 cells, matching the 12 value cells of a row.
            for (size_t i = 0; i < changed.size(); ++i) {
                body << "<th>A</th><th>B</th><th>A - B</th>";
            }
            body << "</tr>\n";
            // Runs over A's sheets and reads B's at the same index, so both lists must hold the
            // same tables in the same order.
            for (size_t id = 0; id < first.parA.size(); ++id) {
                body << "<tr><td>" << first.parA[id].id << "</td>";
                for (const ParFigure& col : changed) {
                    // col.value is a pointer to a member of the par sheet: it picks the field this
                    // column shows, so one loop serves all figures.
                    const double a = first.parA[id].*col.value;
                    const double b = first.parB[id].*col.value;
                    const std::string d = num(a - b, col.decimals);
                    // The bold type follows the full values and not the rounded text, so a small
                    // change can show as a bold zero. Ten decimals of it are in the CSV.
                    body << "<td>" << num(a, col.decimals) << "</td><td>" << num(b, col.decimals)
                         << "</td><td>" << (a != b ? "<b>" + d + "</b>" : d) << "</td>";
                }
                body << "</tr>\n";
            }
            body << "</table></div>\n";
        }
        for (size_t id = 0; id < first.parA.size(); ++id) {
            for (const ParFigure& col : parFigures()) {
                const double a = first.parA[id].*col.value;
                const double b = first.parB[id].*col.value;
                csv << first.parA[id].id << ',' << col.key << ',' << num(a, 10) << ',' << num(b, 10) << ','
                    << num(a - b, 10) << '\n';
            }
        }
        out.writeCsv("compare_par", csv.str());
    }

    for (const DiffReport& d : results.comparisons) {
        const ProgressionConfig& pc = d.config.progression;
        // The prefix keeps the comparison's files apart from those of the main report, which lie
        // in the same folder under the plain stem, for example compare_m12 beside m12_rtp.
        const std::string s = "compare_" + stem(pc.machine);
        body << "<h2 id=\"" << s << "\">" << html(machineLabel(pc.machine)) << ": RTP by level band</h2>\n"
             << "<p>" << pc.players << " players from level " << pc.machine.level << " to level "
             << pc.toLevel
             << " (top-ups on), each under A and under B on the same timeline with the same draws (common "
                "random numbers). The 99 % band of A - B comes from the players' paired differences "
                "(Student's t over the players); a band that excludes 0 is in bold. In percentage "
                "points.</p>\n";
        std::ostringstream csv;
        csv << "band,from,to,rtpA,rtpB,difference,low99,high99,significant\n";
        body << "<table><tr><th>levels</th><th>paid spins A</th><th>paid spins B</th><th>RTP A</th><th>RTP "
                "B</th><th>A - B</th><th>99 % band of A - B</th><th>unpaired band</th></tr>\n";
        // Writes one band to the page's table and, when plotted, to the CSV that gnuplot reads.
        // The bands and the sum over all levels share it so that their cells cannot drift apart.
        const auto row = [&](const std::string& name, const BandDiff& b, bool plotted) {
            // Decided once, so the difference and both ends of its band are either all bold or all
            // plain.
            const bool strong = b.significant();
            body << "<tr><td>" << name << "</td><td>" << grouped(b.a.spins.paidSpins) << "</td><td>"
                 << grouped(b.b.spins.paidSpins) << "</td><td>"
                 << (std::isfinite(b.rtpA) ? percent(b.rtpA, 2) : "-") << "</td><td>"
                 << (std::isfinite(b.rtpB) ? percent(b.rtpB, 2) : "-") << "</td><td>"
                 << pointsCell(b.difference, strong) << "</td><td>"
                 << (std::isfinite(b.halfWidth99)
                         ? pointsCell(b.difference - b.halfWidth99, strong) + " to " +
                               pointsCell(b.difference + b.halfWidth99, strong)
                         : "-")
                 << "</td><td>"
                 << (std::isfinite(b.unpairedHalfWidth99) ? "&plusmn; " + num(b.unpairedHalfWidth99 * 100, 2)
                                                          : "-")
                 << "</td></tr>\n";
            if (plotted) {
                // Fractions are turned into percentage points with six decimals. A band without a
                // finite width is written as NaN, which gnuplot skips, so the columns stay in
                // place.
                csv << '"' << name << "\"," << b.band.from << ',' << b.band.to << ',' << num(b.rtpA * 100, 6)
                    << ',' << num(b.rtpB * 100, 6) << ',' << num(b.difference * 100, 6) << ','
                    << num((b.difference - b.halfWidth99) * 100, 6) << ','
                    << num((b.difference + b.halfWidth99) * 100, 6) << ',' << (strong ? 1 : 0) << '\n';
            }
        };
        for (const BandDiff& b : d.bands) {
            row(bandName(b.band), b, true);
        }
        // Kept out of the CSV, because the plot draws one point per row and would show the sum
        // over all levels as one more band.
        row("all", d.all, false);
        body << "</table>\n";
        // Must come before the plot, which runs gnuplot at once and reads this very file.
        out.writeCsv(s, csv.str());
        Figure f{s, "RTP difference A - B by level band with its 99 % band (paired)", {"A - B", "0"}};
        // Column 0 is gnuplot's row counter and gives the x position, as the bands are names and
        // not numbers. Columns 6, 7 and 8 are the difference and the two ends of its band, so a
        // new CSV column belongs behind them.
        out.plot(
            f,
            "set title 'RTP difference A - B by level band, percentage points'\nset xlabel 'level band'\n"
            "set ylabel 'A - B, pp'\nset xtics rotate by -45\n"
            // 0 always in the range, with a margin above and below the points.
            "set offsets 0.5,0.5,graph 0.05,graph 0.05\nset yrange [*<0:0<*]\n"
            "plot '" +
                s +
                ".csv' using 0:6:7:8:xtic(1) skip 1 with yerrorbars pt 7 ps 0.8 lw 2 title 'A - B', "
                "0 with lines dt 2 lc rgb '#000000' title '0'\n");
        body << out.figureHtml(f);
    }

    // Taken after the last machine's plot, so that the notice at the head of the page can name
    // each picture that is missing.
    const std::string missing = out.missingFigures();
    std::ofstream page(config.outDir + "/compare.html", std::ios::binary);
    page << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n<title>"
         << html(comparisonTitle(first)) << "</title>\n<style>" << kPageStyle
         << "</style>\n</head><body>\n<h1>" << html(comparisonTitle(first)) << "</h1>\n";
    if (!missing.empty()) {
        page << "<p class=\"missing\">Plots missing: " << html(missing)
             << ". The tables and the CSV files hold the same figures.</p>\n";
    }
    page << body.str() << "</body></html>\n";
    page.close();
    if (!page) {
        err << "slots-sim report: error: cannot write " << config.outDir << "/compare.html\n";
        return false;
    }
    // The page itself was written, but a CSV or script that was not still fails the comparison and
    // so the whole report.
    return !out.failed();
}

}  // namespace

// Returns the first match in the order of PATH, or an empty string when PATH is unset or no folder
// has an executable of that name.
std::string findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) {
        return {};
    }
    std::stringstream dirs(path);
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (dir.empty()) {
            // An empty entry, as between two colons, conventionally means the current folder. It
            // is skipped, so a program that merely lies in the current folder is not picked up
            // through it.
            continue;
        }
        std::string candidate = dir + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

// Works through the machines one after the other: the runs by level, then the lifetimes, then the
// comparison. A level or player that fails is told on err and marked in the results, and the rest
// is still played. It writes no files.
ReportResults playReport(const ReportConfig& config, const Shard& shard, std::ostream& err,
                         const std::function<void(uint64_t, uint64_t)>& onProgress) {
    ReportResults results;
    // An alias of the flag in the results, so what is set below travels with them to the renderer
    // or into a shard's file.
    bool& failed = results.failed;
    const int levelCount = config.toLevel - config.fromLevel + 1;
    // A limit of 0 or less means 20 times the spins per level: 100,000 spins give lives of at most
    // 2,000,000 paid spins.
    const int64_t lifetimeSpins = config.lifetimeSpins > 0 ? config.lifetimeSpins : 20 * config.spins;
    // Progress in per mille of the work: each machine's level runs count for the spins they
    // play, its lifetimes as much.
    // A comparison (against) counts as much as the lifetimes.
    const uint64_t perMachine =
        static_cast<uint64_t>(levelCount) * static_cast<uint64_t>(config.spins) * (config.against ? 3 : 2);
    // The unit is one paid spin of the level runs. With 10 levels, 1,000 spins, two machines and
    // no comparison, a machine counts 20,000 and the total is 40,000.
    const uint64_t total = perMachine * config.machines.size();
    uint64_t finished = 0;
    // Adds what the current phase has done to the phases already finished. The minimum keeps the
    // figure from passing the total, whatever a phase reports.
    const auto progress = [&](uint64_t doneHere) {
        if (onProgress) {
            onProgress(std::min(total, finished + doneHere), total);
        }
    };
    for (size_t mi = 0; mi < config.machines.size(); ++mi) {
        MachineResults& machineResults = results.machines.emplace_back();
        machineResults.machine = config.machines[mi];
        std::vector<LevelRun>& runs = machineResults.runs;
        // One run per level.
        uint64_t doneBefore = 0;
        for (int level = config.fromLevel; level <= config.toLevel; ++level) {
            // A fresh copy for each level, as the level is overwritten. The machine is then
            // resolved anew, so what depends on the level is worked out for each.
            MachineOptions options = config.options[mi];
            options.level = level;
            std::string error;
            const std::optional<MachineConfig> machine = resolveMachine(options, error, config.catalogue);
            if (!machine) {
                // A level that cannot be set up leaves a gap and the others are still played. The
                // runs may then be fewer than the levels, so a run is identified by its level
                // field and not by its position.
                err << "slots-sim report: level " << level << ": " << error << '\n';
                failed = true;
                continue;
            }
            RunConfig rc;
            rc.machine = *machine;
            rc.timeline = config.timeline;
            rc.timeline.spins = config.spins;
            // No more workers than spins, so that each has at least one to play: 8 workers and 3
            // spins give 3 workers. It also keeps the share per worker below from being 0.
            rc.workers = static_cast<int>(std::min<int64_t>(config.workers, config.spins));
            rc.shard = shard;
            // 1,000,000 spins over 4 workers are 250,000 each, so a sample is kept every 2,500
            // spins. With fewer than 100 spins per worker the division gives 0 and the floor of 1
            // samples each spin.
            rc.sampleEvery =
                std::max<uint64_t>(1, static_cast<uint64_t>(config.spins / rc.workers) / kSamples);
            LevelRun run;
            run.level = level;
            run.report = runSimulation(rc, [&](uint64_t done, uint64_t) { progress(doneBefore + done); });
            doneBefore += static_cast<uint64_t>(config.spins);
            // A failed worker marks the report as failed but its run is still kept, so the page
            // shows what was played.
            for (const WorkerReport& w : run.report.workers) {
                if (w.failed) {
                    err << "slots-sim report: level " << level << ": " << w.stopMessage << '\n';
                    failed = true;
                }
            }
            runs.push_back(std::move(run));
        }

        // The weight of one phase of a machine. The lifetimes and the comparison scale their own
        // progress to it, whatever their real number of spins.
        const uint64_t share = static_cast<uint64_t>(levelCount) * static_cast<uint64_t>(config.spins);
        // The whole share is added even when a level was skipped, so the next phase starts from
        // the right place in the progress.
        finished += share;

        // Lifetimes: players from level 1 on this machine, without top-ups.
        {
            MachineOptions options = config.options[mi];
            options.level = 1;
            // A bet index chosen for the report's levels is dropped, as these players start from
            // level 1 and not from the level it was meant for.
            options.betIndex.reset();
            std::string error;
            ProgressionConfig pc;
            pc.machine = *resolveMachine(options, error, config.catalogue);
            pc.timeline = config.timeline;
            pc.timeline.spins = lifetimeSpins;
            // A climb from level 1 needs a level above it, so a report on level 1 alone still
            // plays its lifetimes up to level 2.
            pc.toLevel = config.toLevel > 1 ? config.toLevel : 2;
            pc.players = config.players;
            pc.workers = config.workers;
            // A lifetime ends when the coins no longer cover the stake: a designer sees when
            // players go broke, which a top-up would hide.
            pc.refill = false;
            // Fine enough for the lives that end well before the spin limit, within about
            // 160 MB of balances however many players.
            const uint64_t samples =
                std::clamp<uint64_t>(40000000 / static_cast<uint64_t>(config.players), 100, 4000);
            // The samples per life shrink as the players grow in number: 1,000 players are held to
            // 4,000 samples, 100,000 players get 400. With 2,000,000 spins and 4,000 samples the
            // step is 500 spins.
            pc.sampleEvery = std::max<uint64_t>(1, static_cast<uint64_t>(lifetimeSpins) / samples);
            pc.shard = shard;
            // The climb reports levels and not spins, so its part is scaled to the share: 30 of
            // 120 levels count as a quarter. With nothing to climb the whole share is reported,
            // which also avoids dividing by zero.
            machineResults.lifetimes = runProgression(
                pc, [&](uint64_t done, uint64_t all) { progress(all ? done * share / all : share); });
            finished += share;
            for (const PlayerReport& p : machineResults.lifetimes.players) {
                if (p.stop == PlayerStop::Failed) {
                    err << "slots-sim report: " << p.stopMessage << '\n';
                    failed = true;
                }
            }
        }

        // The comparison: players climbing the report's levels with top-ups, under each set.
        if (config.against && shard.whole()) {
            // Played only in an unsharded run: a shard's file has no place for comparisons, so a
            // merged report has none.
            MachineOptions options = config.options[mi];
            // A climb needs a level above its start.
            options.level = std::min(config.fromLevel, kMaxLevel - 1);
            options.betIndex.reset();
            std::string error;
            const std::optional<MachineConfig> machine = resolveMachine(options, error, config.catalogue);
            if (!machine) {
                err << "slots-sim report: comparison: " << error << '\n';
                failed = true;
                // The results then hold fewer comparisons than machines. The comparison page
                // therefore takes the machine from each comparison itself and not from its
                // position.
                continue;
            }
            DiffConfig dc;
            dc.a = config.against->a;
            dc.b = config.against->b;
            dc.progression.machine = *machine;
            dc.progression.timeline = config.timeline;
            dc.progression.timeline.spins = lifetimeSpins;
            // A report on level 20 alone compares the climb from 20 to 21. For a range that is
            // just the top level, the start was already moved one level down above.
            dc.progression.toLevel = std::max(config.toLevel, options.level + 1);
            dc.progression.players = config.against->players;
            dc.progression.workers = config.workers;
            DiffReport& compared = results.comparisons.emplace_back(runDiff(
                dc, [&](uint64_t done, uint64_t all) { progress(all ? done * share / all : share); }));
            finished += share;
            for (const std::string& f : compared.failures) {
                err << "slots-sim report: comparison: " << f << '\n';
                failed = true;
            }
        }
    }
    // Reports the end once more in any case, as a skipped comparison leaves the count short of the
    // total.
    if (onProgress) {
        onProgress(total, total);
    }
    return results;
}

// Makes the folder with its parents and proves that it can be written. On failure it returns false
// with the reason in error; a folder that exists already is fine.
bool prepareOutDir(const std::string& dir, std::string& error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // create_directories reports no error for a folder that exists, so both the error and the kind
    // of thing found are checked. The message then tells a file in the way from an error of the
    // system.
    if (ec || !fs::is_directory(dir)) {
        error = "cannot make the folder \"" + dir + "\"" +
                (fs::exists(dir) ? std::string(": it is a file")
                 : ec            ? ": " + ec.message()
                                 : std::string());
        return false;
    }
    // A folder that exists may still refuse the page: try a file in it.
    const std::string probe = dir + "/.slots-sim-write-check";
    {
        std::ofstream test(probe, std::ios::binary);
        // The close is part of the test: the two bytes may only reach the disk then, and a full
        // disk would otherwise go unnoticed.
        if (!test || !(test << "ok") || (test.close(), !test)) {
            error = "cannot write in the folder \"" + dir + "\"";
            fs::remove(probe, ec);
            return false;
        }
    }
    // Removed once the stream is closed. A failure to remove it is ignored, as the folder has
    // already been shown to take files.
    fs::remove(probe, ec);
    return true;
}

// Writes the pages and returns the exit status: 0 when play, files and comparison all went well,
// otherwise 1. It takes its played figures from the results alone, so it serves a run just played
// and one merged from shards alike.
int renderReport(const ReportConfig& config, const ReportResults& results, std::ostream& err) {
    if (std::string error; !prepareOutDir(config.outDir, error)) {
        err << "slots-sim report: error: " << error << '\n';
        return 1;
    }
    PageWriter out(config, err);
    out.findGnuplot();
    std::ostringstream body;

    // The par sheet.
    {
        // Worked out anew and not carried in the results, so a shard's file need not hold it. It
        // is computed exactly and not played.
        const std::vector<TablePar> tables = computePar();
        std::ostringstream csv;
        csv << "table,lineWin5x3,lineWin5x4,lineWin3x3,freeSpin3Plus5x3,bonus3Plus5x3\n";
        body << "<h2 id=\"par\">Par sheet of the eleven reel tables</h2>\n"
             << "<p>Exact expected line win per spin in multiples of the total bet, and the chance per spin "
                "of three or more scatter symbols anywhere on 5 x 3.</p>\n"
             << "<table><tr><th>table</th><th>5x3, 30 lines</th><th>5x4, 50 lines</th><th>3x3, 25 lines</th>"
                "<th>5x3 3+ free spin</th><th>5x3 3+ bonus</th></tr>\n";
        // The CSV keeps ten decimals for reuse, the page rounds to four or five.
        for (const TablePar& t : tables) {
            csv << t.id << ',' << num(t.lineWin5x3, 10) << ',' << num(t.lineWin5x4, 10) << ','
                << num(t.lineWin3x3, 10) << ',' << num(t.freeSpin3Plus5x3, 10) << ','
                << num(t.bonus3Plus5x3, 10) << '\n';
            body << "<tr><td>" << t.id << "</td><td>" << num(t.lineWin5x3) << "</td><td>" << num(t.lineWin5x4)
                 << "</td><td>" << num(t.lineWin3x3) << "</td><td>" << num(t.freeSpin3Plus5x3, 5)
                 << "</td><td>" << num(t.bonus3Plus5x3, 5) << "</td></tr>\n";
        }
        body << "</table>\n";
        out.writeCsv("par", csv.str());
        Figure f{"par",
                 "Expected line win per spin by reel table",
                 {"5x3, 30 lines", "5x4, 50 lines", "3x3, 25 lines"}};
        // The bars of a table come from columns 2, 3 and 4 of its row, with the table's id as
        // label. The axis is logarithmic and starts at 0.01, so a lower value has no visible bar.
        out.plot(
            f,
            "set title 'Expected line win per spin, in total bets'\nset xlabel 'reel table'\n"
            "set ylabel 'line win / total bet (log scale)'\nset logscale y\nset yrange [0.01:*]\n"
            "set style data histograms\nset style histogram clustered\n"
            "set style fill solid 0.8 border -1\nset boxwidth 0.9\n"
            "plot 'par.csv' using 2:xtic(1) skip 1 title '5x3, 30 lines', '' using 3 skip 1 title '5x4, 50 "
            "lines', '' using 4 skip 1 title '3x3, 25 lines'\n");
        body << out.figureHtml(f);
    }

    for (const MachineResults& machineResults : results.machines) {
        const MachineConfig& base = machineResults.machine;
        const std::string s = stem(base);
        body << "<h2 id=\"" << s << "\">" << html(machineLabel(base)) << "</h2>\n";

        const std::vector<LevelRun>& runs = machineResults.runs;
        // RTP by level with its band, split by where the wins come from.
        {
            // Levels of one rule band play the same draws at stakes in the same proportion, so
            // their runs are the same: the figure has one point per distinct run (at its first
            // level, the others listed in sameLevels), the table every level.
            std::vector<size_t> firstOf(runs.size());
            std::vector<std::string> sameLevels(runs.size());
            // Groups equal runs by their first: if levels 2 and 3 repeat level 1, firstOf becomes
            // 0, 0, 0 and sameLevels[0] becomes "2 3". A run is its own first when firstOf[i] is
            // i.
            for (size_t i = 0; i < runs.size(); ++i) {
                firstOf[i] = i;
                const RunStats& a = runs[i].report.total;
                // Compares only with runs that are firsts themselves and stops at the first match.
                // The RTP is compared and not the coins, as equal draws at different stakes give
                // different sums but the same ratio. Exact equality is meant: near misses are
                // different runs.
                for (size_t j = 0; j < i && firstOf[i] == i; ++j) {
                    const RunStats& b = runs[j].report.total;
                    if (firstOf[j] == j && a.paidSpins == b.paidSpins && a.freeSpins == b.freeSpins &&
                        a.rtp() == b.rtp() && a.paidTables == b.paidTables &&
                        a.winHistogram == b.winHistogram) {
                        firstOf[i] = j;
                        sameLevels[j] += (sameLevels[j].empty() ? "" : " ") + std::to_string(runs[i].level);
                    }
                }
            }
            std::ostringstream csv;
            csv << "level,rtp,low99,high99,lineWins,freeSpinSeries,bonusGames,paidSpins,sameLevels\n";
            std::ostringstream table;
            table
                << "<details><summary>RTP by level, as a table</summary><table><tr><th>level</th><th>total "
                   "bet</th><th>paid spins</th><th>RTP</th><th>99 % band</th><th>line wins</th><th>free-spin "
                   "series</th><th>bonus games</th></tr>\n";
            for (const LevelRun& r : runs) {
                const RunStats& st = r.report.total;
                // The position comes from the address of the element, so the loop variable has to
                // stay a reference. A copy would lie outside the vector.
                const size_t index = static_cast<size_t>(&r - runs.data());
                const RatioBand band = st.batches.band();
                const double half = band.halfWidth99;
                // Without a band (fewer than two batches) the CSV leaves its cells empty and
                // the plot leaves the band out at that level.
                const auto bound = [&](double value) {
                    // An empty cell tells a reader of the CSV that there is no band, where NaN
                    // would look like a failed calculation.
                    return band.hasBand() ? num(value * 100, 4) : std::string();
                };
                // Repeated runs are left out of the CSV, and so out of the curve, but each level
                // keeps its row in the page's table.
                if (firstOf[index] == index) {
                    csv << r.level << ',' << num(st.rtp() * 100, 4) << ',' << bound(st.rtp() - half) << ','
                        << bound(st.rtp() + half) << ',' << num(st.lineWinReturn() * 100, 4) << ','
                        << num(st.freeSpinReturn() * 100, 4) << ',' << num(st.bonusReturn() * 100, 4) << ','
                        << st.paidSpins << ',' << sameLevels[index] << '\n';
                }
                // A repeated level names the one it equals, since only that one is in the plot.
                // The stake is taken from the first worker, so a run needs at least one worker
                // report.
                table << "<tr><td>" << r.level
                      << (firstOf[index] == index
                              ? std::string()
                              : " (as level " + std::to_string(runs[firstOf[index]].level) + ")")
                      << "</td><td>" << grouped(r.report.workers.front().stake) << "</td><td>"
                      << grouped(st.paidSpins) << "</td><td>" << percent(st.rtp(), 2) << "</td><td>"
                      << (band.hasBand() ? percent(st.rtp() - half, 1) + " to " + percent(st.rtp() + half, 1)
                                         : std::string("-"))
                      << "</td><td>" << percent(st.lineWinReturn(), 2) << "</td><td>"
                      << percent(st.freeSpinReturn(), 2) << "</td><td>" << percent(st.bonusReturn(), 2)
                      << "</td></tr>\n";
            }
            table << "</table></details>\n";
            out.writeCsv(s + "_rtp", csv.str());
            Figure f{s + "_rtp",
                     "RTP by player level with its 99 % band, split into line wins, free-spin series and "
                     "bonus games",
                     {"99 % band", "RTP", "line wins", "free-spin series", "bonus games", "100 %"}};
            // Columns 3 and 4 are the ends of the band, 2 the RTP and 5 to 7 its parts. The band
            // is drawn first so that the curves lie on top of its fill.
            out.plot(
                f, std::string(
                       "set title 'RTP by player level'\nset xlabel 'player level'\nset ylabel 'RTP, %'\n") +
                       levelRange(config) + "plot '" + s +
                       "_rtp.csv' using 1:3:4 skip 1 with filledcurves lc rgb '#c6dbef' title '99 % band', "
                       "'' using 1:2 skip 1 with linespoints lw 2 pt 7 ps 0.3 lc rgb '#08519c' title 'RTP', "
                       "'' using 1:5 skip 1 with lines lc rgb '#31a354' title 'line wins', "
                       "'' using 1:6 skip 1 with lines lc rgb '#e6550d' title 'free-spin series', "
                       "'' using 1:7 skip 1 with lines lc rgb '#756bb1' title 'bonus games', "
                       "100 with lines dt 2 lw 2 lc rgb '#000000' title '100 %'\n");
            body
                << "<h3>RTP by player level</h3>\n"
                << "<p>" << grouped(static_cast<uint64_t>(config.spins)) << " paid spins per level on "
                << std::min<int64_t>(config.workers, config.spins)
                << " independent players each, balance topped up when it no longer covers the stake, the "
                   "bonus "
                   "games played as the machine's scene opens them. The band is the 99 % interval from batch "
                   "means: each player's paid spins in batches of "
                << grouped(kBatchSpins)
                << " (a player with fewer is one batch), Student's t over the batches, as the spins of one "
                   "player are not independent of each other. Levels of one rule band play the same draws at "
                   "stakes in the same proportion and give the same run: the figure has one point per "
                   "distinct run, at its first level (the CSV's sameLevels lists the others).</p>\n"
                << out.figureHtml(f) << table.str();
        }

        // The volatility figures of each level's run.
        {
            std::ostringstream csv;
            csv << "level,hitFrequency,sdPerSpin,volatilityIndex,largestWin,largestWinCount,freeSpinsOneIn,"
                   "bonusOneIn";
            for (size_t c = 0; c < kWinClasses; ++c) {
                csv << ",\"" << winClassName(c) << '"';
            }
            csv << '\n';
            std::ostringstream table;
            table << "<table><tr><th>level</th><th>hit frequency</th><th>sd per paid spin</th><th>volatility "
                     "index</th><th>largest win</th><th>free spins one in</th><th>bonus one in</th></tr>\n";
            // Sums the runs for the single histogram row over all levels. Levels that repeat
            // another's draws are counted too, each with its own paid spins.
            RunStats all;
            // Something that did not happen has no rate, so the text is empty: the CSV cell stays
            // blank, and the page's table puts a dash for it.
            const auto oneIn = [](const RunStats& st, uint64_t count) {
                return count > 0 ? num(st.oneIn(count), 1) : std::string();
            };
            for (const LevelRun& r : runs) {
                const RunStats& st = r.report.total;
                all.merge(st);
                csv << r.level << ',' << num(st.perPaidSpin(st.hits), 6) << ',' << num(st.returnStdDev(), 6)
                    << ',' << num(kVolatilityZ * st.returnStdDev(), 6) << ',' << num(st.maxReturn, 4) << ','
                    << st.maxReturnCount << ',' << oneIn(st, st.freeSpinTriggers) << ','
                    << oneIn(st, st.bonusTriggers);
                // The counts follow in the order of the win classes, the same order as the
                // headings written above. Both have to change together.
                for (uint64_t n : st.winHistogram) {
                    csv << ',' << n;
                }
                csv << '\n';
                const std::string freeOneIn = oneIn(st, st.freeSpinTriggers);
                const std::string bonusOneIn = oneIn(st, st.bonusTriggers);
                table << "<tr><td>" << r.level << "</td><td>" << num(st.perPaidSpin(st.hits) * 100, 2)
                      << " %</td><td>" << num(st.returnStdDev(), 3) << "</td><td>"
                      << num(kVolatilityZ * st.returnStdDev(), 3) << "</td><td>" << num(st.maxReturn, 2)
                      << " x (" << grouped(st.maxReturnCount) << ")</td><td>"
                      << (freeOneIn.empty() ? "-" : freeOneIn) << "</td><td>"
                      << (bonusOneIn.empty() ? "-" : bonusOneIn) << "</td></tr>\n";
            }
            table << "</table>\n<table><tr><th>return, total bets</th>";
            for (size_t c = 0; c < kWinClasses; ++c) {
                table << "<th>" << winClassName(c) << "</th>";
            }
            table << "</tr>\n<tr><td>paid spins, all levels</td>";
            // Shares of all paid spins and not of the wins: 50 spins of a class among 1,000 paid
            // spins show as 5.000 %.
            for (uint64_t n : all.winHistogram) {
                table << "<td>" << num(all.perPaidSpin(n) * 100, 3) << " %</td>";
            }
            table << "</tr></table>\n";
            out.writeCsv(s + "_volatility", csv.str());
            body
                << "<h3>Volatility</h3>\n<p>Of each level's run: a paid spin's whole return (its lines, its "
                   "free-spin series, its bonus game) in total bets. The hit frequency counts the paid spins "
                   "whose own lines won; the volatility index is 1.645 x the sd; the largest win is shown "
                   "with "
                   "how many paid spins reached it. CSV: "
                << s << "_volatility.csv.</p>\n"
                << "<details><summary>Volatility by level, and the win histogram</summary>" << table.str()
                << "</details>\n";
        }

        // Table ids by level band.
        {
            std::ostringstream csv;
            csv << "band";
            for (int id = 0; id < reel_tables::kTableCount; ++id) {
                csv << ",table" << id;
            }
            csv << '\n';
            std::ostringstream table;
            table << "<table><tr><th>levels</th>";
            for (int id = 0; id < reel_tables::kTableCount; ++id) {
                table << "<th>" << id << "</th>";
            }
            table << "</tr>\n";
            for (const LevelBand& band : levelBands()) {
                // Starts at zero for each band. The counts of the levels in the band are added up
                // before the shares are formed, so a level weighs by its paid spins.
                std::array<uint64_t, reel_tables::kTableCount> counts{};
                uint64_t sum = 0;
                for (const LevelRun& r : runs) {
                    if (r.level >= band.from && r.level <= band.to) {
                        for (size_t id = 0; id < counts.size(); ++id) {
                            counts[id] += r.report.total.paidTables[id];
                            sum += r.report.total.paidTables[id];
                        }
                    }
                }
                // Bands outside the report's levels have no spins. They get no row, which also
                // keeps the division below from having 0 as its divisor.
                if (sum == 0) {
                    continue;
                }
                const std::string name = band.from == band.to
                                             ? std::to_string(band.from)
                                             : std::to_string(band.from) + "-" + std::to_string(band.to);
                csv << name;
                table << "<tr><td>" << name << "</td>";
                for (uint64_t n : counts) {
                    // The share of one table among the band's paid spins: 30 of 200 give 15 %. A
                    // band's shares add up to 100, which fills the stacked bar.
                    const double share = static_cast<double>(n) / static_cast<double>(sum);
                    csv << ',' << num(share * 100, 4);
                    table << "<td>" << num(share * 100, 1) << "</td>";
                }
                csv << '\n';
                table << "</tr>\n";
            }
            table << "</table>\n";
            out.writeCsv(s + "_tables", csv.str());
            Figure f{s + "_tables", "Reel table of the paid spins by level band, share in %", {}};
            std::string plot =
                "set title 'Reel table of the paid spins by level band'\nset xlabel 'levels'\n"
                "set ylabel 'share of paid spins, %'\nset yrange [0:100]\nset style data histograms\n"
                "set style histogram rowstacked\nset style fill solid 0.9 border -1\nset boxwidth 0.8\n"
                "set xtics rotate by -45\nplot ";
            // One colour per table: gnuplot's default cycle repeats after eight.
            static const char* const kTableColours[reel_tables::kTableCount] = {
                "#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd", "#8c564b",
                "#e377c2", "#7f7f7f", "#bcbd22", "#17becf", "#000000"};
            // Column 1 is the band, so table id stands in column id + 2. Only the first part names
            // the file and sets the labels; the empty name in the later parts means the same file
            // again. A further table needs its own colour above, as an entry left out would be a
            // null pointer.
            for (int id = 0; id < reel_tables::kTableCount; ++id) {
                f.series.push_back("table " + std::to_string(id));
                plot += (id == 0 ? "'" + s + "_tables.csv'" : std::string("''")) + " using " +
                        std::to_string(id + 2) + (id == 0 ? ":xtic(1)" : "") + " skip 1 lc rgb '" +
                        kTableColours[id] + "' title 'table " + std::to_string(id) + "'" +
                        (id + 1 < reel_tables::kTableCount ? ", " : "\n");
            }
            out.plot(f, plot);
            body << "<h3>Reel table by level band</h3>\n" << out.figureHtml(f) << table.str();
        }

        // The pool rate over time at the pool-steered levels (at most six, spread over the range).
        {
            // Pointers into the machine's runs, which do not change while the page is written.
            std::vector<const LevelRun*> steered;
            for (const LevelRun& r : runs) {
                if (poolSteered(r.level)) {
                    steered.push_back(&r);
                }
            }
            constexpr size_t kMostLevels = 6;
            if (steered.size() > kMostLevels) {
                std::vector<const LevelRun*> picked;
                for (size_t i = 0; i < kMostLevels; ++i) {
                    // Picks evenly and keeps both ends: of 12 levels the positions 0, 2, 4, 6, 8
                    // and 11 are drawn.
                    picked.push_back(steered[i * (steered.size() - 1) / (kMostLevels - 1)]);
                }
                steered = picked;
            }
            body << "<h3>Pool rate over time</h3>\n";
            if (steered.empty()) {
                body
                    << "<p>No level of the range chooses its reel table by the pool rate (from level 10, the "
                       "levels ending in 0, 1, 7 or 8).</p>\n";
            } else {
                std::ostringstream csv;
                csv << "paidSpins";
                // Ends as the length of the shortest curve among all workers of the levels drawn,
                // so the sample index below is valid for each of them. A worker that stopped early
                // shortens the figure for all.
                size_t samples = SIZE_MAX;
                for (const LevelRun* r : steered) {
                    csv << ",level" << r->level;
                    for (const WorkerReport& w : r->report.workers) {
                        samples = std::min(samples, w.poolRates.size());
                    }
                }
                csv << '\n';
                // One step serves all levels: playReport derives it from the spins and the
                // workers, which are the same for each level of a report.
                const uint64_t every = steered.front()->report.config.sampleEvery;
                std::vector<std::vector<double>> medians(steered.size());
                for (size_t i = 0; i < samples; ++i) {
                    // The first sample lies after one full step, not at the start: with a step of
                    // 2,500 the rows are 2,500, 5,000 and so on.
                    csv << (i + 1) * every;
                    for (size_t k = 0; k < steered.size(); ++k) {
                        std::vector<double> rates;
                        for (const WorkerReport& w : steered[k]->report.workers) {
                            rates.push_back(w.poolRates[i]);
                        }
                        // The rates are gathered anew for each sample, so the sorting inside
                        // quantile does not disturb a worker's curve. With an even number of
                        // workers the lower of the two middle values is taken.
                        medians[k].push_back(quantile(rates, 0.5));
                        csv << ',' << num(medians[k].back(), 1);
                    }
                    csv << '\n';
                }
                // A level whose curve is another's (the same rule band plays the same draws) is
                // named beside it instead of drawn over it.
                std::vector<size_t> drawn;
                std::string same;
                // Each curve is compared whole and exactly with those already chosen, and the
                // first equal one is kept. The first level has nothing to equal, so at least one
                // curve is drawn and the plot command is not empty.
                for (size_t k = 0; k < steered.size(); ++k) {
                    size_t like = k;
                    for (const size_t d : drawn) {
                        like = like == k && medians[d] == medians[k] ? d : like;
                    }
                    if (like == k) {
                        drawn.push_back(k);
                    } else {
                        same += (same.empty() ? "" : ", ") + std::string("level ") +
                                std::to_string(steered[k]->level) + " as level " +
                                std::to_string(steered[like]->level);
                    }
                }
                // The file holds all the levels picked, also those not drawn because they equal
                // another.
                out.writeCsv(s + "_pool", csv.str());
                Figure f{s + "_pool", "Pool rate over a player's paid spins (median over the players)", {}};
                std::string plot =
                    "set title 'Pool rate over time (median over the players)'\n"
                    "set xlabel 'paid spins of one player'\nset ylabel 'pool rate'\nplot ";
                for (size_t n = 0; n < drawn.size(); ++n) {
                    // n counts the curves drawn, i is the level's place in the CSV. The column
                    // must come from i: if the second level is left out, the second curve drawn is
                    // read from column 4.
                    const size_t i = drawn[n];
                    const std::string title = "level " + std::to_string(steered[i]->level);
                    f.series.push_back(title);
                    plot += (n == 0 ? "'" + s + "_pool.csv'" : std::string("''")) +
                            " using 1:" + std::to_string(i + 2) + " skip 1 with lines lw 2 title '" + title +
                            "'" + (n + 1 < drawn.size() ? ", " : "\n");
                }
                out.plot(f, plot);
                // Where the rate itself picks the table: the levels of the rate rule.
                std::string rateLevels;
                const PoolRules& pool = math_tables::current().pool;
                for (int level = config.fromLevel; level <= config.toLevel; ++level) {
                    // The leading colons choose the game's own band type over the report's type of
                    // the same name. A level may have no band, so the pointer is tested before
                    // use.
                    const ::LevelBand* band = pool.bandOf(level);
                    if (band && band->rule == BandRule::Rate) {
                        rateLevels += (rateLevels.empty() ? "" : ", ") + std::to_string(level);
                    }
                }
                // The list covers the whole range of levels and not just those drawn. A comma in
                // it means more than one level and so chooses the plural.
                body << "<p>The pool rate is pool / benchmark x 100. It picks the reel table itself only "
                     << (rateLevels.empty()
                             ? std::string("at no level of this range")
                             : "at level" +
                                   std::string(rateLevels.find(',') == std::string::npos ? " " : "s ") +
                                   rateLevels)
                     << " (the rate rule: up to its limit the table of the rate, below 20 table 0, 20 to 199 "
                        "rate / 20, from 200 table 10); at the other levels drawn it steers the h/X/Z steps "
                        "of "
                        "the table choice."
                     << (same.empty() ? std::string()
                                      : " Curves equal to another are not drawn: " + same + ".")
                     << "</p>\n"
                     << out.figureHtml(f);
            }
        }

        // The streak lock.
        {
            std::ostringstream csv;
            csv << "level";
            for (int streak : kStreakHolds) {
                csv << ",meanHold" << streak << ",longest" << streak << ",holds" << streak;
            }
            csv << '\n';
            std::ostringstream table;
            table << "<table><tr><th>level</th>";
            for (int streak : kStreakHolds) {
                table << "<th>streak " << streak << ": holds</th><th>mean</th><th>longest</th>";
            }
            table << "</tr>\n";
            bool any = false;
            for (const LevelRun& r : runs) {
                // Zeroed for each level, then added up over the workers. The places follow
                // kStreakHolds, which also sets the order of the headings and columns.
                std::array<StreakHold, std::size(kStreakHolds)> holds{};
                for (const WorkerReport& w : r.report.workers) {
                    for (size_t i = 0; i < holds.size(); ++i) {
                        holds[i].merge(w.streakHolds[i]);
                    }
                }
                csv << r.level;
                table << "<tr><td>" << r.level << "</td>";
                for (const StreakHold& h : holds) {
                    // The mean length of a hold: 12 paid spins in 3 holds give 4. Without a hold
                    // there is no mean, and the CSV gets NaN so that the point is left out.
                    const double mean =
                        h.holds ? static_cast<double>(h.spins) / static_cast<double>(h.holds) : NAN;
                    csv << ',' << num(mean, 3) << ',' << h.longest << ',' << h.holds;
                    table << "<td>" << h.holds << "</td><td>" << (h.holds ? num(mean, 2) : "-") << "</td><td>"
                          << h.longest << "</td>";
                    any = any || h.holds > 0;
                }
                csv << '\n';
                table << "</tr>\n";
            }
            table << "</table>\n";
            out.writeCsv(s + "_streak", csv.str());
            Figure f{
                s + "_streak", "Paid spins a low-table streak of 10, 30 or 50 holds the table choice", {}};
            std::string plot =
                "set title 'How long a streak holds the table choice'\nset xlabel 'player level'\n"
                "set ylabel 'paid spins held (mean)'\nset logscale y\n" +
                levelRange(config) + "plot ";
            for (size_t i = 0; i < std::size(kStreakHolds); ++i) {
                const std::string title = "streak " + std::to_string(kStreakHolds[i]);
                f.series.push_back(title);
                // Each streak takes three columns, the mean first, so the means stand in columns
                // 2, 5 and 8.
                plot += (i == 0 ? "'" + s + "_streak.csv'" : std::string("''")) +
                        " using 1:" + std::to_string(2 + 3 * i) +
                        " skip 1 with linespoints pt 7 ps 0.6 title '" + title + "'" +
                        (i + 1 < std::size(kStreakHolds) ? ", " : "\n");
            }
            body
                << "<h3>The streak lock</h3>\n"
                << "<p>At the levels whose band checks the low-table streak, a streak of exactly 10, 30 or "
                   "50 "
                   "draws from the higher tables and, when that table is above 4, leaves the streak where it "
                   "was: the next paid spin meets the same rule. A hold is a run of consecutive paid spins "
                   "that "
                   "met the same streak length.</p>\n";
            if (any) {
                // Plotted only when there was a hold: otherwise the curves would have no points,
                // and the figure would be listed among the missing plots. The CSV and the table
                // are written either way.
                out.plot(f, plot);
                body << out.figureHtml(f);
            } else {
                body << "<p>No streak of 10, 30 or 50 was met in these runs.</p>\n";
            }
            body << "<details><summary>Streak holds by level, as a table</summary>" << table.str()
                 << "</details>\n";
        }
        // Lifetimes: players from level 1 on this machine, without top-ups.
        {
            // The settings come from the lifetimes' own config and not from the report's, as the
            // spin limit and the goal were adjusted for them when they were played.
            const ProgressionReport& report = machineResults.lifetimes;
            const ProgressionConfig& pc = report.config;
            const int64_t lifetimeSpins = pc.timeline.spins;
            body
                << "<h3>Player lifetimes</h3>\n<p>" << report.players.size()
                << " players from level 1 with the first-start balance, at most "
                << grouped(static_cast<uint64_t>(lifetimeSpins)) << " paid spins each, until level "
                << pc.toLevel
                << " or until the coins no longer cover the stake (no top-ups). Experience raises the level, "
                   "the bet moves to the new level's top.</p>\n";
            uint64_t broke = 0;
            uint64_t reached = 0;
            for (const PlayerReport& p : report.players) {
                broke += p.stop == PlayerStop::OutOfCoins ? 1 : 0;
                reached += p.stop == PlayerStop::ReachedLevel ? 1 : 0;
            }
            body << "<p>" << reached << " reached level " << pc.toLevel << ", " << broke
                 << " ran out of coins, " << report.players.size() - reached - broke
                 << " stopped at the spin limit.</p>\n";

            // Balance against paid spins.
            std::ostringstream csv;
            csv << "paidSpins,median,p10,p90,players,coinCap\n";
            // The row of the start: the players all begin with the same coins, so the median and
            // both quantiles are equal.
            csv << "0," << pc.machine.coins << ',' << pc.machine.coins << ',' << pc.machine.coins << ','
                << report.players.size() << ',' << num(kCoinCap, 0) << '\n';
            // Has no fixed end: players stop at different times, so the loop runs until no player
            // has a sample at this index.
            for (size_t i = 0;; ++i) {
                std::vector<double> balances;
                for (const PlayerReport& p : report.players) {
                    // A player who has stopped has a shorter list and drops out. Later rows
                    // describe only those still playing, and the players column tells how many: 4
                    // left of 10 give quantiles over 4 values.
                    if (i < p.balances.size()) {
                        balances.push_back(p.balances[i]);
                    }
                }
                if (balances.empty()) {
                    break;
                }
                const size_t n = balances.size();
                // Turns the sample's index back into paid spins, as the samples are dense at first
                // and sparse later. It needs the same sampleEvery the players were played with, or
                // the curve is stretched.
                csv << balanceSampleSpin(i, pc.sampleEvery) << ',' << num(quantile(balances, 0.5), 0) << ','
                    << num(quantile(balances, 0.1), 0) << ',' << num(quantile(balances, 0.9), 0) << ',' << n
                    << ',' << num(kCoinCap, 0) << '\n';
            }
            out.writeCsv(s + "_balance", csv.str());
            Figure bal{s + "_balance",
                       "Balance against paid spins: median and 10-90 % of the players still playing",
                       {"10-90 %", "median", "coin cap"}};
            // Columns 3 and 4 bound the filled band, 2 is the median and 6 the coin cap, repeated
            // in each row so that it can be drawn as a line.
            out.plot(
                bal,
                "set title 'Balance against paid spins'\nset xlabel 'paid spins'\nset ylabel 'coins'\n"
                "set logscale xy\nset format y '%.0e'\nplot '" +
                    s +
                    "_balance.csv' using 1:3:4 skip 1 with filledcurves lc rgb '#fdd0a2' title '10-90 %', "
                    "'' using 1:2 skip 1 with lines lw 2 lc rgb '#a63603' title 'median', "
                    "'' using 1:6 skip 1 with lines dt 2 lw 2 lc rgb '#000000' title 'coin cap'\n");
            body << out.figureHtml(bal);

            // Bankroll survival: the share of the players still able to stake.
            {
                const Survival survival = report.survival();
                std::ostringstream surv;
                surv << "paidSpins,stillStaking\n";
                // The share is worked out at chosen points and not for each spin, which keeps the
                // file short however long the longest life was.
                for (const uint64_t n : survivalPoints(survival.longest)) {
                    surv << n << ',' << num(survivalShare(survival.brokeAfter, survival.players, n) * 100, 4)
                         << '\n';
                }
                out.writeCsv(s + "_survival", surv.str());
                Figure sf{s + "_survival",
                          "Bankroll survival: the players still able to stake after N paid spins",
                          {"still staking"}};
                out.plot(sf,
                         "set title 'Bankroll survival'\nset xlabel 'paid spins'\nset ylabel 'players still "
                         "able to stake, %'\nset logscale x\nset yrange [0:105]\nplot '" +
                             s +
                             "_survival.csv' using 1:2 skip 1 with steps lw 2 lc rgb '#a63603' title 'still "
                             "staking'\n");
                // The median is read from the middle of brokeAfter, which takes that list to be in
                // ascending order. With 4 players it is index 2, the third. The empty list is
                // handled first, as it has no middle.
                body << "<p>Sampled on every paid spin up to 100, then at 200, 500, 1,000 ...: "
                     << (survival.brokeAfter.empty()
                             ? std::string("no player went broke.")
                             : grouped(survival.brokeAfter.size()) + " of " + grouped(survival.players) +
                                   " players went broke, after a median of " +
                                   grouped(survival.brokeAfter[survival.brokeAfter.size() / 2]) +
                                   " paid spins.")
                     << "</p>\n"
                     << out.figureHtml(sf);
            }

            // Paid spins to reach each level.
            std::ostringstream reach;
            reach << "level,median,p10,p90,players\n";
            std::ostringstream reachTable;
            reachTable
                << "<details><summary>Paid spins to reach each level, level-up rewards and stakes, as a "
                   "table</summary><table><tr><th>level</th><th>players</th><th>paid spins to reach "
                   "(median)</th><th>10 %</th><th>90 %</th><th>total bet</th><th>reward for leaving "
                   "(mean)</th><th>reward in stakes</th></tr>\n";
            std::ostringstream rewards;
            rewards << "level,totalBet,meanReward,rewardInStakes\n";
            // Starts at 2 because the players begin at level 1, and reachedAt records only the
            // levels above the start: level 2 is at index 0, level 5 at index 3.
            for (int level = 2; level <= pc.toLevel; ++level) {
                std::vector<double> spins;
                for (const PlayerReport& p : report.players) {
                    const size_t i = static_cast<size_t>(level - 2);
                    // Players who did not get that far are left out, so the quantiles describe
                    // only those who arrived. At high levels these can be few; the players column
                    // says how many.
                    if (i < p.reachedAt.size()) {
                        spins.push_back(static_cast<double>(p.reachedAt[i]));
                    }
                }
                const size_t n = spins.size();
                const double median = quantile(spins, 0.5);
                const double p10 = quantile(spins, 0.1);
                const double p90 = quantile(spins, 0.9);
                // The quantiles of an empty set are NaN. The check keeps such rows out of the
                // file, and the same test guards the casts to whole numbers in the table below.
                if (n > 0) {
                    reach << level << ',' << num(median, 0) << ',' << num(p10, 0) << ',' << num(p90, 0) << ','
                          << n << '\n';
                }
                // One row joins two levels: the spins to arrive at this level and the reward paid
                // for leaving the one before it.
                const LevelFigures& left = report.levels[static_cast<size_t>(level - 1)];
                // With 3,000 coins for 4 level-ups the mean is 750, and at a total bet of 300 that
                // is 2.5 stakes. Without level-ups the mean is NaN, and so is the figure in
                // stakes.
                const double meanReward =
                    left.levelUps ? static_cast<double>(left.rewards) / static_cast<double>(left.levelUps)
                                  : NAN;
                const double inStakes = left.totalBet ? meanReward / left.totalBet : NAN;
                if (left.levelUps > 0) {
                    // Filed under the level that was left, whereas the reach file goes by the
                    // level arrived at. The same pass of the loop therefore writes two different
                    // level numbers.
                    rewards << level - 1 << ',' << left.totalBet << ',' << num(meanReward, 1) << ','
                            << num(inStakes, 3) << '\n';
                }
                if (n > 0 || left.levelUps > 0) {
                    reachTable << "<tr><td>" << level << "</td><td>" << n << "</td><td>"
                               << (n ? grouped(static_cast<uint64_t>(median)) : "-") << "</td><td>"
                               << (n ? grouped(static_cast<uint64_t>(p10)) : "-") << "</td><td>"
                               << (n ? grouped(static_cast<uint64_t>(p90)) : "-") << "</td><td>"
                               << grouped(left.totalBet) << "</td><td>"
                               << (left.levelUps ? grouped(static_cast<uint64_t>(meanReward)) : "-")
                               << "</td><td>" << (left.levelUps ? num(inStakes, 2) : "-") << "</td></tr>\n";
                }
            }
            reachTable << "</table></details>\n";
            out.writeCsv(s + "_reach", reach.str());
            out.writeCsv(s + "_rewards", rewards.str());
            Figure rf{s + "_reach",
                      "Paid spins from level 1 to reach each level: median and 10-90 %",
                      {"10-90 %", "median"}};
            out.plot(rf,
                     "set title 'Paid spins to reach each level'\nset xlabel 'level'\n"
                     "set ylabel 'paid spins from level 1'\nset logscale y\nplot '" +
                         s +
                         "_reach.csv' using 1:3:4 skip 1 with filledcurves lc rgb '#c7e9c0' title '10-90 %', "
                         "'' using 1:2 skip 1 with lines lw 2 lc rgb '#006d2c' title 'median'\n");
            body << out.figureHtml(rf);
            Figure wf{s + "_rewards",
                      "Level-up reward against the stake of the level left",
                      {"total bet", "mean level-up reward"}};
            out.plot(wf,
                     "set title 'Level-up rewards against stakes'\nset xlabel 'level left'\n"
                     "set ylabel 'coins'\nset logscale y\nplot '" +
                         s +
                         "_rewards.csv' using 1:2 skip 1 with lines lw 2 title 'total bet', "
                         "'' using 1:3 skip 1 with linespoints pt 7 ps 0.5 title 'mean level-up reward'\n");
            body << out.figureHtml(wf) << reachTable.str();
        }
    }

    // The other games' figures, as their own commands write them; a command this build does
    // not have is labelled as not available.
    body << "<h2 id=\"more\">Bonus games, double-up, video poker and rewards</h2>\n";
    // Each entry is a command line of the simulator without the program name. Its words are kept
    // as strings that outlive the call, because argv only points into them.
    const struct {
        const char* title;
        std::vector<std::string> args;
    } games[] = {
        {"Bonus games", {"bonus"}},
        {"Double-up", {"gamble"}},
        {"Video poker", {"poker", "return"}},
        {"Rewards", {"rewards"}},
    };
    for (const auto& game : games) {
        std::string command = "slots-sim";
        std::vector<const char*> argv{"slots-sim"};
        for (const std::string& a : game.args) {
            argv.push_back(a.c_str());
            command += " " + a;
        }
        // The figures and the messages of a command are caught apart. Only the figures can reach
        // the page; the messages are dropped.
        std::ostringstream text;
        std::ostringstream notes;
        // Each command starts from the draw state of a fresh program, as on its own command
        // line: a draw before its first reseed must not follow what this thread drew before.
        engine::rand48().setState(0);
        // The command runs inside this process through the program's own entry point, so the page
        // shows what the command line would print.
        const int status = simMain(static_cast<int>(argv.size()), argv.data(), text, notes, false);
        body << "<h3>" << game.title << "</h3>\n";
        // A command that fails or prints nothing leaves a notice on the page and does not change
        // the report's exit status.
        if (status == 0 && !text.str().empty()) {
            // The time a command took is left out: the same report writes the same page.
            static const std::regex timing(", [0-9.]+ s on [0-9]+ workers?");
            // The pattern takes out a part such as ", 1.25 s on 4 workers", which changes from run
            // to run. The rest of the text is escaped and shown as it was printed.
            body << "<p>As <code>" << html(command) << "</code> writes it.</p>\n<pre>"
                 << html(std::regex_replace(text.str(), timing, "")) << "</pre>\n";
        } else {
            body << "<p class=\"missing\">" << game.title << ": not available in this build (<code>"
                 << html(command) << "</code> gave no figures).</p>\n";
        }
    }

    // The page.
    const std::string missing = out.missingFigures();
    // Opened after all sections are built, because the head of the page names the missing
    // pictures, which are known only then.
    std::ofstream page(config.outDir + "/index.html", std::ios::binary);
    page << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n<title>slots-sim "
            "report</title>\n"
            "<style>"
         << kPageStyle << "</style>\n</head><body>\n"
         << "<h1>slots-sim report</h1>\n<p>Levels " << config.fromLevel << " to " << config.toLevel << ", "
         << grouped(static_cast<uint64_t>(config.spins)) << " paid spins per machine and level, "
         << config.players << " lifetimes per machine; " << timelineText(config.timeline)
         << ". Every figure's series are in the CSV file named under it.</p>\n";
    // A page of what-if tables says so; the game's own (or an unchanged export) say nothing.
    if (const std::string tables = tablesFingerprint(math_tables::current());
        tables != tablesFingerprint(math_tables::builtin())) {
        // The tables are compared by fingerprint and not by name, so a file that holds the
        // built-in tables unchanged brings no notice.
        page << "<p class=\"missing\">Played with math tables other than the game's own ("
             << (config.tablesName.empty() ? std::string("slots-sim --tables") : html(config.tablesName))
             << ", fingerprint " << tables << ").</p>\n";
    }
    // Tells a gnuplot that failed on some pictures from one that was not found at all, where the
    // list holds all the page's figures.
    if (!missing.empty()) {
        page << "<p class=\"missing\">Plots missing: "
             << (out.hasGnuplot() ? "gnuplot failed on " : "gnuplot was not found, so these are not drawn: ")
             << html(missing) << ". The tables and the CSV files hold the same figures.</p>\n";
    }
    page << "<ul><li><a href=\"#par\">Par sheet</a></li>";
    for (const MachineResults& r : results.machines) {
        const MachineConfig& m = r.machine;
        page << "<li><a href=\"#" << stem(m) << "\">" << html(machineLabel(m)) << "</a></li>";
    }
    page << "<li><a href=\"#more\">Bonus games, double-up, video poker and rewards</a></li>";
    // The link is written before the comparison page exists; that page follows below, once this
    // one is closed.
    if (!results.comparisons.empty()) {
        page << "<li><a href=\"compare.html\">" << html(comparisonTitle(results.comparisons.front()))
             << "</a></li>";
    }
    page << "</ul>\n" << body.str() << "</body></html>\n";
    page.close();
    // Without the main page the report has failed, and the comparison page, which links back to
    // it, is not attempted.
    if (!page) {
        err << "slots-sim report: error: cannot write " << config.outDir << "/index.html\n";
        return 1;
    }
    const bool compared = results.comparisons.empty() || renderComparison(config, results, err);
    // A failure during play also ends in 1 although the pages were written, so a script notices
    // that figures are incomplete.
    return results.failed || out.failed() || !compared ? 1 : 0;
}

// The play comes first, being an argument of the rendering call, and its results are rendered in
// the same process.
int writeReport(const ReportConfig& config, std::ostream& err,
                const std::function<void(uint64_t, uint64_t)>& onProgress) {
    return renderReport(config, playReport(config, Shard{}, err, onProgress), err);
}

namespace {

// Writes the settings that mergeReport reads back by the same names, so a setting added on one
// side is needed on the other. The output folder is left out: the merge is given its own.
void writeReportConfig(ReportWriter& w, const ReportConfig& c) {
    w.Key("config");
    w.StartObject();
    writeUint(w, "fromLevel", static_cast<uint64_t>(c.fromLevel));
    writeUint(w, "toLevel", static_cast<uint64_t>(c.toLevel));
    writeUint(w, "spins", static_cast<uint64_t>(c.spins));
    writeUint(w, "players", static_cast<uint64_t>(c.players));
    // Written as given, with 0 still standing for the default; the limit really played is in the
    // config of the lifetimes.
    writeUint(w, "lifetimeSpins", static_cast<uint64_t>(c.lifetimeSpins));
    writeUint(w, "workers", static_cast<uint64_t>(c.workers));
    w.Key("start");
    w.Int64(c.timeline.start);
    w.Key("step");
    w.Int64(c.timeline.step);
    writeTimelinePace(w, c.timeline);
    w.Key("machines");
    w.StartArray();
    for (const MachineConfig& m : c.machines) {
        w.Int(m.levelId);
    }
    w.EndArray();
    w.EndObject();
}

// Reads a whole number from 0 to most, and throws a message naming the member otherwise: a text,
// 1.5 or -5 are all refused. The default limit lets callers cast the result to int without
// overflow; the spin counts pass a wider one.
int64_t configUint(const rapidjson::Value& c, const char* name, int64_t most = INT32_MAX) {
    // Checked first because looking up a member in a value that is no object breaks a precondition
    // of the JSON library.
    if (!c.IsObject()) {
        throw std::runtime_error(std::string("an object was expected around \"") + name + "\"");
    }
    const auto it = c.FindMember(name);
    if (it == c.MemberEnd() || !it->value.IsUint64() || it->value.GetUint64() > static_cast<uint64_t>(most)) {
        throw std::runtime_error(std::string("the report's \"") + name +
                                 "\" is missing or not a whole number up to " + std::to_string(most));
    }
    return static_cast<int64_t>(it->value.GetUint64());
}

}  // namespace

// Stores one shard's results as JSON for mergeReport. Comparisons are not written, and playReport
// does not play them for a shard.
void writeReportPartial(std::ostream& out, const ReportConfig& config, const ReportResults& results,
                        const Shard& shard) {
    rapidjson::OStreamWrapper stream(out);
    ReportWriter w(stream);
    // Leaves the outer object open: the members below go into it, and it is closed just before the
    // final line break.
    startPartial(w, "report", shard);
    writeReportConfig(w, config);
    w.Key("machines");
    w.StartArray();
    for (const MachineResults& m : results.machines) {
        w.StartObject();
        w.Key("runs");
        w.StartArray();
        // The runs keep the order in which they were played, since the merge matches the runs of
        // different shards by position.
        for (const LevelRun& r : m.runs) {
            w.StartObject();
            writeUint(w, "level", static_cast<uint64_t>(r.level));
            writeRunBody(w, r.report);
            w.EndObject();
        }
        w.EndArray();
        w.Key("lifetimes");
        w.StartObject();
        writeLevelsBody(w, m.lifetimes);
        w.EndObject();
        w.EndObject();
    }
    w.EndArray();
    // Goes along with the figures so that a failure in one shard still fails the merged report.
    writeBool(w, "failed", results.failed);
    w.EndObject();
    out << '\n';
}

// Rebuilds a report from the shards' files and renders it. There must be at least one piece, and
// the documents the pieces point into must stay alive until the end. Input that does not fit
// throws; otherwise the exit status of the rendering is returned.
int mergeReport(const std::vector<Piece>& pieces, const std::string& outDir, std::ostream& err) {
    // The shards share one config (the merge has checked it), so the first one's is the report's.
    const rapidjson::Value& first = *pieces.front().value;
    const auto configIt = first.FindMember("config");
    if (configIt == first.MemberEnd() || !configIt->value.IsObject()) {
        throw std::runtime_error("the report's \"config\" is not an object");
    }
    const rapidjson::Value& c = configIt->value;
    ReportConfig config;
    config.fromLevel = static_cast<int>(configUint(c, "fromLevel"));
    config.toLevel = static_cast<int>(configUint(c, "toLevel"));
    config.spins = configUint(c, "spins", INT64_MAX);
    config.players = static_cast<int>(configUint(c, "players"));
    config.lifetimeSpins = configUint(c, "lifetimeSpins", INT64_MAX);
    config.workers = static_cast<int>(configUint(c, "workers"));
    // The file may have been edited or damaged, so the ranges are checked before the levels drive
    // loops and the counts are used.
    if (config.fromLevel < 1 || config.toLevel > kMaxLevel || config.fromLevel > config.toLevel ||
        config.spins < 1 || config.players < 1 || config.players > kMaxPlayers || config.workers < 1 ||
        config.workers > kMaxWorkers) {
        throw std::runtime_error("the report's settings are out of range");
    }
    // These two may be negative, so they are read as signed numbers and cannot go through
    // configUint.
    if (!c.HasMember("start") || !c["start"].IsInt64() || !c.HasMember("step") || !c["step"].IsInt64()) {
        throw std::runtime_error("the report's \"start\" or \"step\" is missing");
    }
    config.timeline.start = c.FindMember("start")->value.GetInt64();
    config.timeline.step = c.FindMember("step")->value.GetInt64();
    readTimelinePace(c, config.timeline);
    config.outDir = outDir;
    // Returns a member that is known to be an array. The test comes before the indexing, as the
    // JSON library does not allow indexing by a name that is not there. The reference points into
    // the piece's document.
    const auto list = [](const rapidjson::Value& o, const char* name) -> const rapidjson::Value& {
        if (!o.IsObject() || !o.HasMember(name) || !o[name].IsArray()) {
            throw std::runtime_error(std::string("the report's \"") + name + "\" is missing");
        }
        return o[name];
    };
    ReportResults results;
    // The first piece sets the number of machines and of runs; each piece is then held to these
    // numbers before anything is taken from it.
    const rapidjson::SizeType machines = list(first, "machines").Size();
    for (rapidjson::SizeType m = 0; m < machines; ++m) {
        MachineResults& merged = results.machines.emplace_back();
        const rapidjson::SizeType runs = list(list(first, "machines")[m], "runs").Size();
        for (rapidjson::SizeType r = 0; r < runs; ++r) {
            std::vector<Piece> parts;
            for (const Piece& piece : pieces) {
                const rapidjson::Value& all = list(*piece.value, "machines");
                // The number of machines is compared first, so the machine at m is looked up only
                // when the piece has it.
                if (all.Size() != machines || list(all[m], "runs").Size() != runs) {
                    throw std::runtime_error(piece.file + ": its machines or levels are not the others'");
                }
                // Refers to the same run in this shard's document without copying it. The shard
                // and the file name go along with it.
                parts.push_back(Piece{&list(all[m], "runs")[r], piece.shard, piece.file});
            }
            LevelRun& run = merged.runs.emplace_back();
            // The level is read from the first shard only, the runs having been matched by
            // position. It is checked against the range because the figures by level rely on it.
            run.level = static_cast<int>(configUint(*parts.front().value, "level"));
            if (run.level < config.fromLevel || run.level > config.toLevel) {
                throw std::runtime_error("a run of the report is at level " + std::to_string(run.level) +
                                         ", outside its levels");
            }
            run.report = mergeRunPieces(parts);
        }
        // The lifetimes are joined in the same way, one part per shard, after the machine's runs.
        std::vector<Piece> parts;
        for (const Piece& piece : pieces) {
            const rapidjson::Value& machine = list(*piece.value, "machines")[m];
            // Looked up with FindMember and compared with the end, so that a missing member gives
            // a message with the file's name.
            const auto lifetimes = machine.FindMember("lifetimes");
            if (lifetimes == machine.MemberEnd()) {
                throw std::runtime_error(piece.file + ": a machine's \"lifetimes\" is missing");
            }
            parts.push_back(Piece{&lifetimes->value, piece.shard, piece.file});
        }
        merged.lifetimes = mergeLevelsPieces(parts);
        // The machine's description comes from the merged lifetimes, as the report's own config
        // holds only the ids. The page needs it for its headings and file names.
        merged.machine = merged.lifetimes.config.machine;
        config.machines.push_back(merged.machine);
        for (const Piece& piece : pieces) {
            const auto it = piece.value->FindMember("failed");
            // One failed shard is enough, and the flag is not cleared by a later one. A file
            // without the member counts as not failed.
            results.failed = results.failed ||
                             (it != piece.value->MemberEnd() && it->value.IsBool() && it->value.GetBool());
        }
    }
    // There are no comparisons in the merged results, so only the main page is written.
    return renderReport(config, results, err);
}

}  // namespace sim
