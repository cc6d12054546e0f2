// The viewer program in a real terminal: opens it, runs the viewer, restores it on every way out.
#pragma once

// Returns the process exit status: the viewer's, or 2 when there is no usable terminal.
struct ViewerSetup;
int RunViewerInTerminal(const ViewerSetup& setup);
