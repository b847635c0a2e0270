// The name other computers reach this one by, for a printer application that listens on every
// address: its host name when that resolves, else its first address that is not the loopback
// one, else "localhost". (PAPPL would name it HOST.local, which resolves only where mDNS does.)
#pragma once

#include <string>

std::string ReachableHostName();
