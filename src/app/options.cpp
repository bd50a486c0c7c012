/*
 * Turns the command line into an Options and holds the help table. parseOptions walks the
 * arguments once, left to right: a flag sets a bool, and an option with a value takes the next
 * argument, checks it and stores it. The small helpers do the checking of numbers and the
 * splitting of lists such as W,H. The first bad argument stops the walk with a message in error,
 * and by then the options before it have already been stored.
 */
#include "app/options.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/value_reader.h"

namespace dig {

const char* helpText() {
  return "usage: dig-and-build [options]\n"
         "\n"
         "  (none)                 open the game in a window at the first scene, with sound\n"
         "  --headless             no window and no audio; a simulated clock in frames of 1/60 s\n"
         "  --play FILE            run the commands of FILE, then exit 0\n"
         "  --trace FILE           write every observable event to FILE as JSON lines (- is stdout)\n"
         "  --prefs FILE           use FILE as the preference store\n"
         "  --start SCENE          start in SCENE instead of the first scene of the build list\n"
         "  --select H:S           start as if house H (1 to 4) and sub-level S had been picked\n"
         "  --seed N               seed of every random choice (headless default 1)\n"
         "  --ads fill|nofill      the stand-in advertising shows its placeholder, or has nothing\n"
         "  --safe-area X,Y,W,H    the safe area the platform reports, in pixels, origin bottom-left\n"
         "  --screen W,H           screen size in pixels (headless default 1920,1080)\n"
         "  --max-seconds S        end the run, exit 0, after S seconds of game time\n"
         "  --speed X              in a window, game time runs X times faster\n"
         "  --windowed             never switch to full screen\n"
         "  --autoplay             the game plays itself through the finger's path and builds every house;\n"
         "                         headless it exits 0 when all are built (no time limit unless\n"
         "                         --max-seconds), 4 with a line naming what it waited for when\n"
         "                         nothing moved on for 120 s\n"
         "  --frame-log FILE       in a window, write one JSON line per presented frame to FILE: its game\n"
         "                         time t, work_ms from its events to its present, gap_ms since the\n"
         "                         previous present\n"
         "  --verbose              also write every debug message to standard error\n"
         "  --help                 print this table\n";
}

namespace {
// Drops the reason readNumber gives, since the callers word their own message around the whole
// value, as in "--screen expects W,H".
bool number(const std::string& s, const NumberRange& range, double& out) {
  return readNumber(s, range, out).empty();
}
bool integer(const std::string& s, long long& out) {
  // Whole numbers up to 9e15 lie below 2^53 (about 9.007e15), so a double holds them exactly and
  // the cast below loses nothing. Callers narrow the range further before casting to int or
  // unsigned.
  static constexpr NumberRange any{-9e15, 9e15, true, "a whole number"};
  double d = 0;
  if (!number(s, any, d)) return false;
  out = static_cast<long long>(d);
  return true;
}
// Keeps empty parts, which is what lets callers reject stray separators by count or by content:
// "1280," gives "1280" and "", and "1,2,3" gives three parts. An empty string gives one empty
// part, so the result has at least one entry.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t p = s.find(sep, start);
    out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) break;
    start = p + 1;
  }
  return out;
}
}  // namespace

bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument as this option's value and moves i past it, so the loop doesn't read
    // it again as an option. It doesn't look at what it takes: after "--play --headless" the file
    // is named "--headless". At the end of the line it sets error and returns false.
    auto value = [&](std::string& v) {
      if (i + 1 >= argc) {
        error = a + " needs a value (see --help)";
        return false;
      }
      v = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--windowed") {
      o.windowed = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--help") {
      // Only sets the flag; parsing goes on, so a bad option after --help is still reported as an
      // error.
      o.help = true;
    } else if (a == "--play" || a == "--trace" || a == "--prefs" || a == "--start" || a == "--frame-log") {
      // The options whose value is a name share these checks, and the conditional chain at the end
      // picks the field to store into. An option given twice keeps its last value.
      if (!value(v)) return false;
      // The comma operator sets the message first and then yields false as the return value; the
      // other checks here use the same form.
      if (v.empty()) return error = a + " needs a non-empty value", false;
      if (std::string why = checkName(v, 4096); !why.empty()) return error = a + ": the value " + why, false;
      // A file's name, never a folder's: "prefs.json/" would have the store made as a folder.
      if (a != "--start" && v != "-" && v.back() == '/')
        return error = a + " expects a file, not a folder (\"" + printable(v) + "\" ends in /)", false;
      (a == "--play"    ? o.play
       : a == "--trace" ? o.trace
       : a == "--prefs" ? o.prefs
       : a == "--start" ? o.start
                        : o.frameLog) = v;
    } else if (a == "--select") {
      if (!value(v)) return false;
      auto parts = split(v, ':');
      long long h, s;
      // The order matters: the part count is tested before parts[1] is read, and h and s hold
      // nothing until integer() has succeeded. "2:5" stores {2, 5}; "5:1" fails on the house and
      // "2" on the count.
      if (parts.size() != 2 || !integer(parts[0], h) || !integer(parts[1], s) || h < 1 || h > 4 || s < 1 ||
          s > 11)
        return error =
                   "--select expects H:S with H from 1 to 4 and S from 1 to 11, not \"" + printable(v) + "\"",
               false;
      o.select = {static_cast<int>(h), static_cast<int>(s)};
    } else if (a == "--seed") {
      if (!value(v)) return false;
      long long n;
      // The top value is 2^32 - 1, the largest a 32-bit unsigned holds, so the cast below can't
      // wrap.
      if (!integer(v, n) || n < 0 || n > 4294967295LL)
        return error = "--seed expects a whole number from 0 to 4294967295, not \"" + printable(v) + "\"",
               false;
      o.seed = static_cast<unsigned>(n);
    } else if (a == "--ads") {
      if (!value(v)) return false;
      if (v != "fill" && v != "nofill")
        return error = "--ads expects fill or nofill, not \"" + printable(v) + "\"", false;
      o.adsFill = v == "fill";
    } else if (a == "--safe-area") {
      if (!value(v)) return false;
      auto parts = split(v, ',');
      double n[4];
      // A wrong count leaves ok false, so the loop never indexes a missing part, and it stops at
      // the first bad number. The first two parts are checked as positions, the last two as sizes.
      bool ok = parts.size() == 4;
      for (size_t k = 0; ok && k < 4; ++k)
        ok = number(parts[k], k < 2 ? ranges::pixels : ranges::pixelSize, n[k]);
      if (!ok) return error = "--safe-area expects X,Y,W,H in pixels, not \"" + printable(v) + "\"", false;
      o.safeArea = Rect{float(n[0]), float(n[1]), float(n[2]), float(n[3])};
    } else if (a == "--screen") {
      if (!value(v)) return false;
      auto parts = split(v, ',');
      long long w, h;
      // Both sides are limited before the cast, so they fit an int: "1280,720" is stored as {1280,
      // 720}, while "8,720" is refused because 8 is below 16.
      if (parts.size() != 2 || !integer(parts[0], w) || !integer(parts[1], h) || w < 16 || h < 16 ||
          w > 16384 || h > 16384)
        return error = "--screen expects W,H in pixels (16 to 16384), not \"" + printable(v) + "\"", false;
      o.screen = {static_cast<int>(w), static_cast<int>(h)};
    } else if (a == "--max-seconds") {
      if (!value(v)) return false;
      double s;
      if (!number(v, {0, 1e9, false, ""}, s))
        return error = "--max-seconds expects a number of seconds, not \"" + printable(v) + "\"", false;
      o.maxSeconds = s;
    } else if (a == "--speed") {
      if (!value(v)) return false;
      double s;
      // The range starts at 0, so zero itself needs the separate test: the speed must be above 0
      // and at most 1000.
      if (!number(v, {0, 1000, false, ""}, s) || s <= 0)
        return error = "--speed expects a number above 0, not \"" + printable(v) + "\"", false;
      o.speed = s;
    } else {
      // Anything unmatched ends here, including a bare word without dashes.
      error = "unknown option " + printable(a) + " (see --help)";
      return false;
    }
  }
  return true;
}

}  // namespace dig
