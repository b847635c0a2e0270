// The machine the fuzz entries that need one work on: a fresh Windows XP machine in a
// temporary folder, made on first use, current from then on, removed at the end.
#pragma once

namespace fuzz {

// Makes the machine current (creating it the first time).
void UseFuzzMachine();

}  // namespace fuzz
