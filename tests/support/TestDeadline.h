#pragma once

// Keeps every test within a time of its own, well before CTest's limit, and leaves no modal window
// open behind a test:
// - once a test has run for `softLimit`, it fails, naming the modal windows still open, and they
//   are closed, so that a test waiting in a loop of their own goes on to its end; the event loop
//   runs while a test waits, so this works wherever a test waits;
// - a test still running at `hardLimit` (stuck outside any event loop, or opening windows anew)
//   ends the program with a message that names it and the windows that were last open;
// - a modal window still open when a test ends fails the test, named, and is closed.
namespace TestDeadline {

inline constexpr int softLimit = 60;  // seconds
inline constexpr int hardLimit = 90;

// Watches each test from now on.
void install();

} // namespace TestDeadline
