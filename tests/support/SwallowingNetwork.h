#pragma once

#include <string>

// The network of a test program that CTest starts through tests/support/swallowing-network: a
// namespace of its own where packets to 10.9.9.0/24 are swallowed, except to 10.9.9.7, this
// machine. What the program changes there (files bound over /etc, its server) is gone with it.
namespace SwallowingNetwork {

// Readies the network for a test: names looked up in the hosts file, then by DNS, which no name
// server answers; the resolver's standard address order; the program's own MariaDB server on port
// 3306 of 10.9.9.7 and 127.0.0.1, which takes any login with all rights and is the tests'
// TestServer. Returns why the program does not run in such a network, and then readies nothing.
std::string prepare();

// The hosts file: localhost, and these lines.
void names(const std::string& lines);
// The resolver's order of a name's addresses (/etc/gai.conf): its standard one, and these lines.
void addressOrder(const std::string& lines);
// Binds a file of this content over the system's file at `path` (/etc/resolv.conf,
// /etc/nsswitch.conf), which the C library's resolver reads anew.
void replaceFile(const std::string& path, const std::string& content);

} // namespace SwallowingNetwork
