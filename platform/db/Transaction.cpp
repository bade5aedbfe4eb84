#include "Transaction.h"

#include "Connection.h"
#include "sys/Exception.h"
#include "sys/Failure.h"

Transaction::Transaction(Connection& connection) : connection_(connection)
{
    guarded(QStringLiteral(". Die Änderung kann nicht begonnen werden"),
            [this] { connection_.execute("START TRANSACTION"); });
}

Transaction::~Transaction()
{
    if (done_ || !connection_.connected())
        return;
    try {
        connection_.execute("ROLLBACK");
    } catch (const Exception&) {
        // A link that broke has rolled back on the server already.
    }
}

void Transaction::commit()
{
    connection_.execute("COMMIT");
    done_ = true;
}
