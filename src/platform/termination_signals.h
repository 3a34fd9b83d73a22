#pragma once

namespace quarn {

// A logout (SIGHUP), a shutdown or `kill` (SIGTERM) or Ctrl+C in the terminal (SIGINT) ends
// the program as it would end anyway, but without leaving this copy's lock and work folder
// behind: the run in progress stops, the folder goes with its work files, and the program
// ends by the same signal, without a question (unsaved input is the user's to save; nothing
// is written over a file of theirs). Called once the application exists; the signal is
// taken up by its event loop, which a run lets in after every record. A write past the
// limit on the size of files fails with its reason instead of ending the program.
void EndCleanlyOnTerminationSignals();

}  // namespace quarn
