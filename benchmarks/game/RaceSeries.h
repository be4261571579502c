#pragma once

namespace bench {

/// Plays `races` league races in one game as a player does: the main screen's race button, the car selection,
/// the race driven by the autodrive, the result and whatever popups lie between it and the next race button.
/// Prints the resident memory after the first, 10th, 50th and 100th race and its growth from the 10th to the
/// last; each race's reading goes to standard error.
int PrintSeriesFigures(int races);

} // namespace bench
