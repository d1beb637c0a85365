#pragma once
// A write to a peer that has gone (the display's socket as the X server
// ends, a session manager's, a pipe nobody reads) fails with EPIPE, for its
// caller to handle, instead of ending the program there with SIGPIPE: the
// program ends in order, its settings written. A handler the process set
// itself is kept.

namespace tarvel {

void IgnoreBrokenPipes();

}  // namespace tarvel
