#include <gtest/gtest.h>

#include "cli/chain_graph.h"
