#include "Daten_unt.h"

#include "Medium_db.h"
#include "report/ReportOutput.h"
#include "sys/Exception.h"
#include "sys/Failure.h"

void Daten::infentar_print(bool pdf)
{
    Tdat_medium& dm = *dat_medium;
    guarded(QStringLiteral(". Infentar kann nicht gedruckt werden"), [&] {
        dm.frp_infentar->setName(QStringLiteral("Infentar"));
        // The dialogs come first: no statement runs and no result waits while the user decides,
        // however long that takes. The inventory is read once, after them.
        const std::unique_ptr<ReportOutput> output =
            pdf ? dm.pdf_infentar->chooseFile(*dm.frp_infentar) : dm.frp_infentar->choosePrinter();
        if (output)
            dm.frp_infentar->produce(*output, [&] {
                dm.frdb_infentar->open();
                dm.frp_infentar->prepare();
            });
        dm.frdb_infentar->close();
        dm.qry_infentar->close();
    }, [&] {
        dm.frdb_infentar->close();
        dm.qry_infentar->close();
    });
}

void Daten::quitung_print(int32_t key)
{
    Tdat_medium& dm = *dat_medium;
    guarded(QStringLiteral(". Quitung kann nicht gedruckt werden"), [&] {
        dm.qry_quitung->paramByName(QStringLiteral("pk")).setAsInteger(key);
        dm.qry_quitung->open();
        // A receipt without its medium would print nothing, and the user would not know why.
        if (dm.qry_quitung->eof())
            throw mediumGone(key);
        dm.frdb_quitung->open();
        dm.frp_quitung->setName(QStringLiteral("Quitung"));
        dm.frp_quitung->prepare();
        dm.frp_quitung->print();
        dm.frdb_quitung->close();
        dm.qry_quitung->close();
    }, [&] {
        dm.frdb_quitung->close();
        dm.qry_quitung->close();
    });
}
