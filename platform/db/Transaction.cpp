#include "Transaction.h"

#include "Connection.h"
#include "sys/Exception.h"
#include "sys/Failure.h"

Transaction::Transaction(Connection& connection, Kind kind) : connection_(connection)
{
    if (kind == Kind::Snapshot) {
        connection_.startSnapshot();
        return;
    }
    guarded(QStringLiteral(". Die Änderung kann nicht begonnen werden"), [this] { connection_.startTransaction(); });
}

Transaction::~Transaction()
{
    if (done_)
        return;
    try {
        connection_.rollback();
    } catch (const Exception&) {
        // A link that broke has rolled back on the server already.
    }
}

void Transaction::commit()
{
    connection_.commit();
    done_ = true;
}
