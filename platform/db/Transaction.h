#pragma once

class Connection;

// Binds the statements of one multi-step change together on the connection: begun when
// made, committed when told, rolled back when it goes out of scope uncommitted.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Connection& connection_;
    bool done_ = false;
};
