#pragma once

// The client library's non-blocking calls say what they wait for as MYSQL_WAIT_* bits; these
// translate them to poll(2) and back.

// The events to poll a link's socket for while the library waits for `status`.
short pollEventsFor(int status);

// What the library waited for (`status`) and may now go on with, given what poll reported. A link
// that failed counts as ready for everything, so the library reads the failure.
int readyEventsOf(short revents, int status);
