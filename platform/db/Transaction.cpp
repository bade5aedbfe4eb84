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
        // Without its link the server rolls the transaction back: the link must not live on with
        // the transaction open, and the failure that ended the transaction is the one to report.
        connection_.close();
    }
}

void Transaction::commit()
{
    guarded(QStringLiteral(". Die Änderung kann nicht abgeschlossen werden"), [this] { connection_.commit(); });
    done_ = true;
}
