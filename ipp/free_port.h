// A TCP port that nothing listens on now, as the kernel chooses one.
#pragma once

// A port the kernel gives to a socket bound to port 0 on every IPv4 address; 0 when it gives none.
// Another program may take it before the caller listens there: the caller tries again.
int FreePort();
