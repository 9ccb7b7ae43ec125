#pragma once

class MatchFixture;

// Readies a game on the first map in which side A's knight goes f7e5 and back and side B's
// c8d6 and back, over and over, without a single question: matches as long as a test needs.
// Both programs play the move that follows the step in the working file, for `moves` moves.
void startShuttleGame(MatchFixture& fixture, int moves);
