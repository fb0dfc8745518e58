#pragma once
// How many threads a sub-command that reads catalogs side by side may use.

namespace cli {

// The processors this process may run on (at least 1).
int Processors();

}  // namespace cli
