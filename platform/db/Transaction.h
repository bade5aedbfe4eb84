#pragma once

class Connection;

// Binds the statements of one multi-step change together on the connection: begun when
// made, committed when told, rolled back when it goes out of scope uncommitted. A snapshot reads
// only: every statement in it sees the database as it stood when the snapshot began.
class Transaction {
public:
    enum class Kind { Change, Snapshot };
    explicit Transaction(Connection& connection, Kind kind = Kind::Change);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Connection& connection_;
    bool done_ = false;
};
