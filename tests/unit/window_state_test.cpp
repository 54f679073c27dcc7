// What a window starts with, from the state file's text and what the screen offers: the saved
// size, maximised and zoom where they are sound, the builder's defaults otherwise.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/window_state.hpp"

namespace {

using shell::core::format_window_state;
using shell::core::parse_window_state;
using shell::core::restore_window;
using shell::core::RestoredWindow;
using shell::core::SavedWindowState;
using shell::core::ScreenOffer;
using shell::core::ScreenRect;
using shell::core::WindowDefaults;

// Takes the state file's text through its whole round. Most rows parse a text, pass the result to
// restore_window with the defaults and a screen, and compare the window that comes out; the last
// tests write text with format_window_state and parse it again. These defaults are shared by the
// table, and min_size is the floor that both saved sides have to reach.
const WindowDefaults kDefaults{.width = 1320.0, .height = 860.0, .min_size = {{1040.0, 680.0}}};
// Builds an expected window. Arguments left out mean not maximised, zoom 1.0 and no rectangle, so
// a row names only what differs from that.
RestoredWindow restored(double width, double height, bool maximized = false, double zoom = 1.0,
                        std::optional<ScreenRect> normal_rect = std::nullopt) {
  RestoredWindow r;
  r.width = width;
  r.height = height;
  r.maximized = maximized;
  r.zoom = zoom;
  r.normal_rect = normal_rect;
  return r;
}

const RestoredWindow kDefault = restored(1320.0, 860.0);

// Two monitors side by side, as a desktop that gives positions (X11 without GTK's limits,
// Windows) reports them.
const std::vector<ScreenRect> kMonitors = {{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}};

// The entry is pasted in as it stands, so a row can pass a field of the wrong type or an unusable
// value inside an otherwise valid file. Another version number tests the refusal of a whole file.
std::string file_with(const std::string& main_entry, int version = 1) {
  return R"({"version": )" + std::to_string(version) + R"(, "windows": {"main": )" + main_entry +
         "}}";
}

// The name also becomes the test's name through the generator at the end of the table, so it has
// to be unique and made of letters, digits or underscores.
struct Row {
  std::string name;
  std::string text;  // the state file's text; empty: no file
  bool positions;
  RestoredWindow expected;
};

class RestoreTable : public testing::TestWithParam<Row> {};

// A text that cannot be used parses to no state at all, and restore_window turns that into the
// defaults. The rows therefore cover both functions together.
TEST_P(RestoreTable, StartsWithWhatIsSoundOfTheSavedState) {
  const auto& row = GetParam();
  // The monitors are given even when positions is false, so that flag alone decides whether a
  // saved rectangle counts.
  const ScreenOffer screen{.positions = row.positions, .monitors = kMonitors};
  EXPECT_EQ(restore_window(parse_window_state(row.text, "main"), kDefaults, screen), row.expected);
}

// Differs from the defaults in both sides, so a row shows whether the saved size was taken.
const std::string kNormal = R"({"width": 1500, "height": 900, "maximized": false, "zoom": 1.0})";

// Size, maximised and rectangle stand or fall together, while zoom is judged alone. 1040 by 680
// passes, as the minimum is inclusive; at 1039 the maximised flag is lost too. Rectangles are
// left, top, right, bottom: one from -1400 to 100 still overlaps the first monitor, but one
// starting at 3840 only touches the second's right edge, so size and maximised fall back and zoom
// 1.25 stays. Zooms of 40 and 0 become 1.0 with the size kept. A wrong type or an empty rectangle
// discards the whole entry.
INSTANTIATE_TEST_SUITE_P(
    Rows, RestoreTable,
    testing::Values(
        Row{"FirstStartHasNoFile", "", false, kDefault},
        Row{"UnreadableText", "{\"version\": 1, \"windows\": {\"main\": {\"wid", false, kDefault},
        Row{"NotJsonAtAll", "\x01\xff garbage", false, kDefault},
        Row{"AnotherVersion", file_with(kNormal, 2), false, kDefault},
        Row{"NoEntryForTheLabel", R"({"version": 1, "windows": {"other": )" + kNormal + "}}", false,
            kDefault},
        Row{"AFieldOfTheWrongType",
            file_with(R"({"width": "1500", "height": 900, "maximized": false, "zoom": 1})"), false,
            kDefault},
        Row{"ASavedSize", file_with(kNormal), false, restored(1500.0, 900.0)},
        Row{"MaximisedKeepsItsNormalSize",
            file_with(R"({"width": 1400, "height": 800, "maximized": true, "zoom": 1})"), false,
            restored(1400.0, 800.0, true)},
        Row{"ExactlyTheMinimum",
            file_with(R"({"width": 1040, "height": 680, "maximized": false, "zoom": 1})"), false,
            restored(1040.0, 680.0)},
        Row{"NarrowerThanTheMinimum",
            file_with(R"({"width": 1039, "height": 900, "maximized": true, "zoom": 1})"), false,
            kDefault},
        Row{"LowerThanTheMinimum",
            file_with(R"({"width": 1500, "height": 679.5, "maximized": false, "zoom": 1})"), false,
            kDefault},
        Row{"NegativeSize",
            file_with(R"({"width": -1500, "height": -900, "maximized": false, "zoom": 1})"), false,
            kDefault},
        // Wayland gives no position: the size and maximised only.
        Row{"NoPositionsKeepSizeAndMaximised",
            file_with(R"({"width": 1500, "height": 900, "maximized": true, "zoom": 1,
                          "normal_rect": [5000, 5000, 6500, 5900]})"),
            false, restored(1500.0, 900.0, true)},
        Row{"OnTheSecondMonitor",
            file_with(R"({"width": 1500, "height": 900, "maximized": false, "zoom": 1,
                          "normal_rect": [2000, 100, 3500, 1000]})"),
            true, restored(1500.0, 900.0, false, 1.0, ScreenRect{2000, 100, 3500, 1000})},
        Row{"PartlyOnAMonitor",
            file_with(R"({"width": 1500, "height": 900, "maximized": false, "zoom": 1,
                          "normal_rect": [-1400, 100, 100, 1000]})"),
            true, restored(1500.0, 900.0, false, 1.0, ScreenRect{-1400, 100, 100, 1000})},
        // The monitor it stood on is gone.
        Row{"OnNoMonitor",
            file_with(R"({"width": 1500, "height": 900, "maximized": true, "zoom": 1.25,
                          "normal_rect": [3840, 0, 5340, 900]})"),
            true, restored(1320.0, 860.0, false, 1.25)},
        Row{"AnEmptyRectIsUnreadable",
            file_with(R"({"width": 1500, "height": 900, "maximized": false, "zoom": 1,
                          "normal_rect": [100, 100, 100, 900]})"),
            true, kDefault},
        Row{"FullScreenIsNeverRestored",
            file_with(R"({"width": 1500, "height": 900, "maximized": false, "zoom": 1,
                          "full_screen": true})"),
            false, restored(1500.0, 900.0)},
        Row{"ZoomKept",
            file_with(R"({"width": 1500, "height": 900, "maximized": false, "zoom": 1.25})"), false,
            restored(1500.0, 900.0, false, 1.25)},
        Row{"ZoomKeptWithATooSmallSize",
            file_with(R"({"width": 200, "height": 100, "maximized": false, "zoom": 0.8})"), false,
            restored(1320.0, 860.0, false, 0.8)},
        Row{"ZoomPastTheStepsIsReset",
            file_with(R"({"width": 1500, "height": 900, "maximized": false, "zoom": 40})"), false,
            restored(1500.0, 900.0)},
        Row{"ZoomOfNothingIsReset",
            file_with(R"({"width": 1500, "height": 900, "maximized": false, "zoom": 0})"), false,
            restored(1500.0, 900.0)}),
    [](const testing::TestParamInfo<Row>& row) { return row.param.name; });

// The fraction and the negative coordinate must survive being written as text. Full screen is
// stored and read back too, although restoring a window ignores it.
TEST(WindowStateFile, ReadsBackWhatItWrote) {
  const SavedWindowState state{.width = 1500.5,
                               .height = 900.0,
                               .maximized = true,
                               .full_screen = true,
                               .normal_rect = ScreenRect{-10, 20, 1490, 920},
                               .zoom = 1.25};
  // The empty first argument means there is no earlier file to merge with.
  EXPECT_EQ(parse_window_state(format_window_state("", "main", state), "main"), state);
}

// The three states differ in size, so a mixed-up entry cannot pass unnoticed.
TEST(WindowStateFile, KeepsOtherWindowsAndReplacesOnlyItsOwn) {
  SavedWindowState first, second, again;
  first.width = 1100.0;
  first.height = 700.0;
  second.width = 1200.0;
  second.height = 800.0;
  second.zoom = 2.0;
  again.width = 1300.0;
  again.height = 900.0;
  again.maximized = true;
  // Each call receives the previous result as the existing text, as successive saves would. The
  // second write to "main" has to replace 1100 by 700 with 1300 by 900 and leave "tools" with its
  // zoom of 2.0.
  auto text = format_window_state("", "main", first);
  text = format_window_state(text, "tools", second);
  text = format_window_state(text, "main", again);
  EXPECT_EQ(parse_window_state(text, "main"), again);
  EXPECT_EQ(parse_window_state(text, "tools"), second);
}

// Covers text that is not JSON, an object with another version, and valid JSON that is not an
// object. In each case the new state must be readable afterwards, so a bad file does not block
// saving.
TEST(WindowStateFile, AnUnreadableOrOlderFileIsReplacedWhole) {
  SavedWindowState state;
  state.width = 1100.0;
  state.height = 700.0;
  for (const std::string old : {"not json", R"({"version": 0, "windows": {"x": {}}})", "[]"}) {
    const auto text = format_window_state(old, "main", state);
    EXPECT_EQ(parse_window_state(text, "main"), state) << old;
    EXPECT_EQ(parse_window_state(text, "x"), std::nullopt) << old;
  }
}

}  // namespace
