#pragma once

// The private server of a test binary that has one to itself (built with OUTAGE): stopped and
// started again as it was (same port, data and password), or frozen and thawed as a hung server
// would be.
namespace ServerControl {

void down();
void up();
// Returns once every thread of the server has stopped.
void freeze();
void thaw();
// Running and answering, whatever a test left behind.
void restore();

} // namespace ServerControl
