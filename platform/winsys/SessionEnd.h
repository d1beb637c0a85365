#pragma once
// The end of the session without asking: nobody is left to answer (the
// display is gone) or the session manager has had its last word.

namespace tarvel {

// Queued for the GUI thread; the windows are told even while an earlier
// request is still asking them (a close query's box open).
void QueueSessionEndNow();
// Tells every top-level and message-only window that the session ends;
// GUI thread only.
void EndDesktopSessionNow();

}  // namespace tarvel
