#include <gtest/gtest.h>

#include "cli/chain_plot.h"
