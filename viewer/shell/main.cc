#include <cstdio>
#include <string>

#include "viewer/shell/terminal_main.h"

int main() { return RunViewerInTerminal(); }
