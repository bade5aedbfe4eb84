#pragma once

#include "Medium_unt.h"
#include "db/Command.h"
#include "db/Connection.h"
#include "db/DataSource.h"
#include "db/Query.h"
#include "db/Script.h"
#include "db/Table.h"
#include "report/BarCode.h"
#include "report/PdfExport.h"
#include "report/Report.h"
#include "report/ReportDataSet.h"

#include <memory>

// The data module's one connection. Every component works on it until its own destructor has
// run, and C++ destroys a base only after all members of the class derived from it: held here,
// the connection goes last whatever the order in which the module declares its components.
class DataModuleConnection {
public:
    const std::unique_ptr<Connection> myc_medium;

protected:
    DataModuleConnection(AnsiString server, AnsiString database);
    ~DataModuleConnection() = default;
};

// The data module: the one connection and every database component of the program, each with
// its stored settings and SQL text. It holds no logic; the data-access class works on it.
class Tdat_medium : public DataModuleConnection {
public:
    Tdat_medium();
    Tdat_medium(const Tdat_medium&) = delete;
    Tdat_medium& operator=(const Tdat_medium&) = delete;

    std::unique_ptr<Table> myt_typ;
    std::unique_ptr<Table> myt_kategorie;
    std::unique_ptr<DataSource> myds_typ;
    std::unique_ptr<DataSource> myds_kategorie;
    std::unique_ptr<Command> myco_mediumIn;
    std::unique_ptr<Query> qry_typ;
    std::unique_ptr<Query> qry_kategorie;
    std::unique_ptr<Command> myco_stichwortIn;
    std::unique_ptr<Query> qry_get_medium;
    std::unique_ptr<Query> qry_get_stichwort;
    // The keywords of a medium inside a change of it, held until the change ends.
    std::unique_ptr<Query> qry_held_stichwort;
    std::unique_ptr<Command> myco_upmedium;
    std::unique_ptr<Command> myco_upleihe;
    std::unique_ptr<Command> myco_delstichwort;
    std::unique_ptr<Table> myt_standort;
    std::unique_ptr<DataSource> myds_standort;
    std::unique_ptr<Query> qry_standort;
    std::unique_ptr<Command> myco_delmedia;
    std::unique_ptr<Command> myco_ortin;
    std::unique_ptr<Command> myco_typin;
    std::unique_ptr<Command> myco_katin;
    std::unique_ptr<Query> qry_system;
    std::unique_ptr<Query> qry_schema;
    std::unique_ptr<Script> scr_create_schema;
    std::unique_ptr<Script> scr_create_db;
    std::unique_ptr<Query> qry_medlist_sort;
    std::unique_ptr<Query> qry_med_such;
    std::unique_ptr<Query> qry_stichwort_such;
    std::unique_ptr<Query> qry_infentar;
    std::unique_ptr<Report> frp_infentar;
    std::unique_ptr<Query> qry_get_mediumListe;
    std::unique_ptr<ReportDataSet> frdb_infentar;
    std::unique_ptr<Query> qry_quitung;
    std::unique_ptr<ReportDataSet> frdb_quitung;
    std::unique_ptr<Report> frp_quitung;
    std::unique_ptr<BarCodeObject> frxBarCodeObject1;
    std::unique_ptr<PdfExport> pdf_infentar;
    // Whether a schema already holds tables or views of the catalogue.
    std::unique_ptr<Query> qry_schema_objects;
    // Whether a medium is stored; inside a change it holds the row until the change ends.
    std::unique_ptr<Query> qry_medium_exists;
};

// The one instance, made at start-up before the main window and alive until the program ends.
extern Tdat_medium* dat_medium;

// The statement of the whole catalogue in title order, as the list query sends it.
QStringList mediumListeSql();

// The statements that create the tables and views in the current schema.
QStringList schemaScript();

// A keyword as the key of the stichwort table compares it (its latin1 column's collation): of two
// keywords of one medium with the same form, the table refuses the second.
AnsiString stichwortKey(const AnsiString& wort);

// A text column in the collation in which a German reader compares it, for ORDER BY and LIKE: Ä
// with A, Ö with O, Ü with U, ß with ss, letter case aside. Only the order and the search change;
// the tables compare values for their keys and uniqueness as before.
QString germanCollated(const QString& column);

// The statement that sets the given columns of the medium with the parameter `key`, each column
// from the parameter mediumParam names.
QStringList mediumUpdateSql(MediumFields fields);
QString mediumParam(MediumField field);
