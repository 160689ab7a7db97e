/*
 * Tests the window state machine against a table of expected transitions. The helpers fields,
 * stateOf and make translate between a named State and a real WindowPresentation, apply runs one
 * operation, and transition says what should follow. One test checks every cell of the table from
 * a freshly made window, and another walks all operation sequences up to length six. The
 * enumerator order ties the tables together, since states and operations are cast to array
 * indexes.
 */
#include "quiv/WindowPresentation.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace quiv {
namespace {

using Mode = WindowPresentationMode;

// The order is the row index in name, fields and transition, so a new state must take the same
// place in all of them. Of the eight combinations of mode, hidden and expanded, the three left out
// are the two hidden expanded ones and the visible pinned collapsed one.
enum class State { pinnedOpen, orbOpen, orb, hiddenPinned, hiddenOrb };
constexpr std::array allStates = {State::pinnedOpen, State::orbOpen, State::orb, State::hiddenPinned,
                                  State::hiddenOrb};
const char* name(State state) {
  constexpr const char* names[] = {"pinned open", "orb open", "orb", "hidden pinned", "hidden orb"};
  return names[static_cast<int>(state)];
}

struct Fields {
  Mode mode;
  bool isHidden;
  bool isExpanded;
};
constexpr Fields fields(State state) {
  constexpr Fields table[] = {
      {Mode::fixed, false, true}, {Mode::orb, false, true}, {Mode::orb, false, false},
      {Mode::fixed, true, false}, {Mode::orb, true, false},
  };
  return table[static_cast<int>(state)];
}

std::optional<State> stateOf(const WindowPresentation& window) {
  for (State state : allStates) {
    auto [mode, isHidden, isExpanded] = fields(state);
    if (window.mode() == mode && window.isHidden() == isHidden && window.isExpanded() == isExpanded) return state;
  }
  // The window is in one of the three combinations without a name; comparing this empty result
  // with a State then fails the test.
  return std::nullopt;
}

WindowPresentation make(State state) {
  auto [mode, isHidden, isExpanded] = fields(state);
  // The constructor cannot express an open orb, so expand is called to reach it. For a pinned open
  // window expand is called too, but has nothing left to change.
  WindowPresentation window(mode, isHidden);
  if (isExpanded) window.expand();
  return window;
}

enum class Operation { expand, togglePin, collapseExplicitly, collapseAutomatically, hide, restore, toggleShortcut };
constexpr std::array allOperations = {Operation::expand,  Operation::togglePin, Operation::collapseExplicitly,
                                      Operation::collapseAutomatically, Operation::hide, Operation::restore,
                                      Operation::toggleShortcut};
const char* name(Operation operation) {
  constexpr const char* names[] = {"expand", "togglePin", "collapseExplicitly", "collapseAutomatically",
                                   "hide",   "restore",   "toggleShortcut"};
  return names[static_cast<int>(operation)];
}

// Applies the operation; the result of toggleShortcut, nothing for the others.
std::optional<bool> apply(WindowPresentation& window, Operation operation) {
  switch (operation) {
    case Operation::expand: window.expand(); return std::nullopt;
    case Operation::togglePin: window.togglePin(); return std::nullopt;
    case Operation::collapseExplicitly: window.collapseExplicitly(); return std::nullopt;
    case Operation::collapseAutomatically: window.collapseAutomatically(); return std::nullopt;
    case Operation::hide: window.hide(); return std::nullopt;
    case Operation::restore: window.restore(); return std::nullopt;
    case Operation::toggleShortcut: return window.toggleShortcut();
  }
  return std::nullopt;
}

struct Outcome {
  State to;
  // Empty by default, so a table entry such as {orb} also says that the operation returns nothing.
  std::optional<bool> result = std::nullopt;
};

// The transition table, one row per state, one column per operation in allOperations' order.
Outcome transition(State from, Operation operation) {
  using enum State;
  // The result of toggleShortcut says whether the window ends up open. An automatic collapse
  // leaves a pinned window open, while an explicit one turns it into an orb. Hiding forgets that
  // an orb was open: orb open, then hide, then restore ends at orb.
  static const Outcome table[5][7] = {
      /* pinned open */ {{pinnedOpen}, {orbOpen}, {orb}, {pinnedOpen}, {hiddenPinned}, {pinnedOpen}, {orb, false}},
      /* orb open */ {{orbOpen}, {pinnedOpen}, {orb}, {orb}, {hiddenOrb}, {orb}, {orb, false}},
      /* orb */ {{orbOpen}, {orb}, {orb}, {orb}, {hiddenOrb}, {orb}, {orbOpen, true}},
      /* hidden pinned */
      {{pinnedOpen}, {hiddenPinned}, {hiddenPinned}, {hiddenPinned}, {hiddenPinned}, {pinnedOpen}, {pinnedOpen, true}},
      /* hidden orb */ {{orbOpen}, {hiddenOrb}, {hiddenOrb}, {hiddenOrb}, {hiddenOrb}, {orb}, {orbOpen, true}},
  };
  return table[static_cast<int>(from)][static_cast<int>(operation)];
}

TEST(WindowPresentationTest, ModesReadFromTheirExactRawValues) {
  EXPECT_EQ(rawValue(Mode::fixed), "fixed");
  EXPECT_EQ(rawValue(Mode::orb), "orb");
  EXPECT_EQ(fromRawValue<Mode>("fixed"), Mode::fixed);
  EXPECT_EQ(fromRawValue<Mode>("orb"), Mode::orb);
  for (const char* text : {"", "Fixed", "ORB", " orb", "orb ", "pinned"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(fromRawValue<Mode>(text));
  }
}

TEST(WindowPresentationTest, StartsInOneOfFourStates) {
  struct Case {
    Mode mode;
    bool isHidden;
    State state;
  };
  for (auto [mode, isHidden, state] : {Case{Mode::fixed, false, State::pinnedOpen}, Case{Mode::fixed, true, State::hiddenPinned},
                                       Case{Mode::orb, false, State::orb}, Case{Mode::orb, true, State::hiddenOrb}}) {
    SCOPED_TRACE(name(state));
    WindowPresentation window(mode, isHidden);
    EXPECT_EQ(stateOf(window), state);
    EXPECT_EQ(window.isPinned(), mode == Mode::fixed);
  }
}

TEST(WindowPresentationTest, EveryOperationFollowsTheTransitionTable) {
  for (State from : allStates) {
    for (Operation operation : allOperations) {
      SCOPED_TRACE(std::string(name(from)) + " " + name(operation));
      WindowPresentation window = make(from);
      // Stops here if make did not build the starting state, since the row looked up below would
      // then be the wrong one.
      ASSERT_EQ(stateOf(window), from);
      auto result = apply(window, operation);
      auto expected = transition(from, operation);
      EXPECT_EQ(stateOf(window), expected.to);
      EXPECT_EQ(result, expected.result);
      EXPECT_EQ(window.isPinned(), window.mode() == Mode::fixed);
    }
  }
}

TEST(WindowPresentationTest, EqualityComparesAllThreeFields) {
  for (State a : allStates) {
    // Any two states differ in at least one field, so two windows are equal just when their states
    // are.
    for (State b : allStates) EXPECT_EQ(make(a) == make(b), a == b) << name(a) << " vs " << name(b);
  }
}

TEST(WindowPresentationTest, TheShortcutUnpinsForGood) {
  WindowPresentation window(Mode::fixed, false);
  EXPECT_FALSE(window.toggleShortcut());
  EXPECT_EQ(stateOf(window), State::orb);
  // The second press opens the orb instead of returning to the pinned window.
  EXPECT_TRUE(window.toggleShortcut());
  EXPECT_EQ(stateOf(window), State::orbOpen);
  EXPECT_FALSE(window.isPinned());
}

// Walks every sequence of up to `depth` operations from window, checking each step
// against the table and the two invariants; counts the steps that broke either.
void walk(const WindowPresentation& window, int depth, long& steps, long& violations) {
  if (depth == 0) return;
  for (Operation operation : allOperations) {
    // Works on a copy, so the next operation in the loop starts from the same window.
    WindowPresentation next = window;
    auto result = apply(next, operation);
    ++steps;
    // value() cannot throw in the recursion, as a step is followed only once its state matched a
    // table entry.
    auto expected = transition(stateOf(window).value(), operation);
    bool hiddenAndExpanded = next.isHidden() && next.isExpanded();
    bool visiblePinnedCollapsed = !next.isHidden() && next.isPinned() && !next.isExpanded();
    if (hiddenAndExpanded || visiblePinnedCollapsed || stateOf(next) != expected.to || result != expected.result) {
      ++violations;
      // Leaves the broken branch: its state may have no row to look up.
      continue;
    }
    walk(next, depth - 1, steps, violations);
  }
}

TEST(WindowPresentationTest, NoSequenceOfUpToSixOperationsBreaksTheInvariants) {
  for (auto [mode, isHidden] : {std::pair{Mode::fixed, false}, std::pair{Mode::fixed, true},
                                std::pair{Mode::orb, false}, std::pair{Mode::orb, true}}) {
    SCOPED_TRACE(std::string(rawValue(mode)) + (isHidden ? " hidden" : " visible"));
    long steps = 0, violations = 0;
    walk(WindowPresentation(mode, isHidden), 6, steps, violations);
    // Powers of seven, one per depth from 1 to 6, 137256 in all. A branch cut short before depth
    // six would also lower this count.
    EXPECT_EQ(steps, 7 + 49 + 343 + 2401 + 16807 + 117649);
    EXPECT_EQ(violations, 0);
  }
}

}  // namespace
}  // namespace quiv
