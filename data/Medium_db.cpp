#include "Medium_db.h"

#include "db/Latin1Collation.h"

Tdat_medium* dat_medium = nullptr;

namespace {

// Where the connection points before any settings were applied.
const char* const designServer = "localhost";
const char* const designDatabase = "archivina";

} // namespace

QStringList schemaScript()
{
    return {
        QStringLiteral("-- CREATE DATABASE  IF NOT EXISTS `archivina`;"),
        QStringLiteral("-- USE `archivina`;"),
        QString(),
        QString(),
        QStringLiteral("-- Tabelle Kategorie"),
        QStringLiteral("DROP TABLE IF EXISTS `kategorie`;"),
        QStringLiteral("CREATE TABLE `kategorie` ("),
        QStringLiteral("  `kategorie_pk` int(10) unsigned NOT NULL AUTO_INCREMENT,"),
        QStringLiteral("  `name` varchar(100) NOT NULL,"),
        QStringLiteral("  PRIMARY KEY (`kategorie_pk`)"),
        QStringLiteral(") ENGINE=InnoDB AUTO_INCREMENT=1 DEFAULT CHARSET=latin1;"),
        QStringLiteral("-- Tabelle Mediumtyp"),
        QStringLiteral("DROP TABLE IF exists `mediumtyp`;"),
        QStringLiteral("CREATE TABLE `mediumtyp` ("),
        QStringLiteral("  `mediumtyp_pk` int(10) unsigned NOT NULL AUTO_INCREMENT,"),
        QStringLiteral("  `typ` varchar(100) DEFAULT NULL,"),
        QStringLiteral("  PRIMARY KEY (`mediumtyp_pk`)"),
        QStringLiteral(") ENGINE=InnoDB AUTO_INCREMENT=1 DEFAULT CHARSET=latin1;"),
        QStringLiteral("-- Tabelle standort"),
        QStringLiteral("DROP TABLE IF exists `standort`;"),
        QStringLiteral("CREATE TABLE `standort` ("),
        QStringLiteral("  `standort_pk` int(10) unsigned NOT NULL AUTO_INCREMENT,"),
        QStringLiteral("  `ort` varchar(150) DEFAULT NULL,"),
        QStringLiteral("  PRIMARY KEY (`standort_pk`)"),
        QStringLiteral(") ENGINE=InnoDB AUTO_INCREMENT=1 DEFAULT CHARSET=latin1 COMMENT='Liste der Standorte';"),
        QStringLiteral("-- Tabelle medium"),
        QStringLiteral("DROP TABLE IF exists `medium`;"),
        QStringLiteral("CREATE TABLE `medium` ("),
        QStringLiteral("  `medium_pk` int(10) unsigned NOT NULL AUTO_INCREMENT,"),
        QStringLiteral("  `titel` varchar(200) NOT NULL,"),
        QStringLiteral("  `autor` varchar(100) DEFAULT NULL,"),
        QStringLiteral("  `ort_fk` int(10) unsigned DEFAULT NULL,"),
        QStringLiteral("  `beschreibung` text,"),
        QStringLiteral("  `jahr` varchar(30) DEFAULT NULL,"),
        QStringLiteral("  `typ_fk` int(10) unsigned NOT NULL,"),
        QStringLiteral("  `kategorie_fk` int(10) unsigned NOT NULL,"),
        QStringLiteral("  `ausgeliehen` varchar(150) DEFAULT NULL,"),
        QStringLiteral("  `datum` datetime DEFAULT NULL,"),
        QStringLiteral("  `isbn` varchar(50) DEFAULT NULL,"),
        QStringLiteral("  `tage` int(4) DEFAULT NULL,"),
        QStringLiteral("  PRIMARY KEY (`medium_pk`),"),
        QStringLiteral("  KEY `typ_fk` (`typ_fk`),"),
        QStringLiteral("  KEY `kategorie_fk` (`kategorie_fk`),"),
        QStringLiteral("  KEY `ort_fk` (`ort_fk`),"),
        QStringLiteral("  CONSTRAINT `kategorie_fk` FOREIGN KEY (`kategorie_fk`) REFERENCES `kategorie` (`kategorie_pk`),"),
        QStringLiteral("  CONSTRAINT `ort_fk` FOREIGN KEY (`ort_fk`) REFERENCES `standort` (`standort_pk`),"),
        QStringLiteral("  CONSTRAINT `typ_fk` FOREIGN KEY (`typ_fk`) REFERENCES `mediumtyp` (`mediumtyp_pk`)"),
        QStringLiteral(") ENGINE=InnoDB AUTO_INCREMENT=1 DEFAULT CHARSET=latin1;"),
        QStringLiteral("-- Tabelle stichwort"),
        QStringLiteral("DROP TABLE IF exists `stichwort`;"),
        QStringLiteral("CREATE TABLE `stichwort` ("),
        QStringLiteral("  `medium_fk` int(10) unsigned NOT NULL,"),
        QStringLiteral("  `wort` varchar(50) NOT NULL,"),
        QStringLiteral("  PRIMARY KEY (`medium_fk`,`wort`) USING BTREE,"),
        QStringLiteral("  KEY `medium_fk` (`medium_fk`),"),
        QStringLiteral("  CONSTRAINT `medium_fk` FOREIGN KEY (`medium_fk`) REFERENCES `medium` (`medium_pk`)"),
        QStringLiteral(") ENGINE=InnoDB DEFAULT CHARSET=latin1;"),
        QStringLiteral("-- View erstellen"),
        QStringLiteral("CREATE VIEW `medlist` "),
        QStringLiteral("AS select"),
        QStringLiteral("  a.medium_pk as id,"),
        QStringLiteral("  a.titel as titel,"),
        QStringLiteral("  a.autor as autor,"),
        QStringLiteral("  b.ort as standort,"),
        QStringLiteral("  c.typ as typ,"),
        QStringLiteral("  d.name as kategorie"),
        QStringLiteral("from medium a"),
        QStringLiteral("  join standort b on b.standort_pk = a.ort_fk"),
        QStringLiteral("  join mediumtyp c on c.mediumtyp_pk = a.typ_fk"),
        QStringLiteral("  join kategorie d on d.kategorie_pk = a.kategorie_fk;"),
        QStringLiteral("create view infentar"),
        QStringLiteral("as select"),
        QStringLiteral("  a.titel as titel,"),
        QStringLiteral("  a.autor as autor,"),
        QStringLiteral("  b.ort as ort,"),
        QStringLiteral("  a.beschreibung as beschreibung,"),
        QStringLiteral("  a.jahr as jahr,"),
        QStringLiteral("  a.ausgeliehen as ausgeliehen,"),
        QStringLiteral(" date_format(COALESCE(a.datum, '2018-01-06'), '%d.%m.%Y') as datum,"),
        QStringLiteral("  c.typ as typ,"),
        QStringLiteral("  d.name as kategorie,"),
        QStringLiteral("  a.tage as ausleifrist,"),
        QStringLiteral(" date_format(DATE_ADD(a.datum, interval a.tage day), '%d.%m.%Y') as rückgabe"),
        QStringLiteral("from medium a"),
        QStringLiteral("  join standort b on b.standort_pk = a.ort_fk"),
        QStringLiteral("  join mediumtyp c on c.mediumtyp_pk = a.typ_fk"),
        QStringLiteral("  join kategorie d on d.kategorie_pk = a.kategorie_fk;"),
    };
}

AnsiString stichwortKey(const AnsiString& wort)
{
    return latin1SwedishKey(wort);
}

// The server's latin1 collations put umlauts after Z and take "\" for Ä (swedish), take ß for s
// (german1) or Ä for AE (german2); the Unicode collation orders and matches as a German reader does.
QString germanCollated(const QString& column)
{
    return QStringLiteral("convert(%1 using utf8mb4) collate utf8mb4_unicode_ci").arg(column);
}

namespace {

struct MediumColumn {
    MediumField field;
    const char* column;
    const char* param;
};

// The columns of medium that a change writes, in the order of the statement.
const MediumColumn mediumColumns[] = {
    {MediumField::Titel, "titel", "titel"},
    {MediumField::Autor, "autor", "autor"},
    {MediumField::Ort, "ort_fk", "ort"},
    {MediumField::Beschreibung, "beschreibung", "beschrieb"},
    {MediumField::Jahr, "jahr", "jahr"},
    {MediumField::Typ, "typ_fk", "typ"},
    {MediumField::Kategorie, "kategorie_fk", "kat"},
    {MediumField::Isbn, "isbn", "isbn"},
    {MediumField::Tage, "tage", "tage"},
    {MediumField::Ausgeliehen, "ausgeliehen", "name"},
    {MediumField::Datum, "datum", "dat"},
};

} // namespace

QStringList mediumUpdateSql(MediumFields fields)
{
    QStringList assignments;
    for (const MediumColumn& c : mediumColumns)
        if (fields.testFlag(c.field))
            assignments << QStringLiteral(" %1 = :%2").arg(QLatin1String(c.column), QLatin1String(c.param));
    QStringList sql{QStringLiteral("update medium")};
    for (qsizetype i = 0; i < assignments.size(); ++i)
        sql << (i == 0 ? QStringLiteral(" set") : QString()) + assignments[i]
                   + (i + 1 < assignments.size() ? QStringLiteral(",") : QString());
    sql << QStringLiteral("where medium_pk = :key");
    return sql;
}

QString mediumParam(MediumField field)
{
    for (const MediumColumn& c : mediumColumns)
        if (c.field == field)
            return QLatin1String(c.param);
    return {};
}

namespace {

QString orderBy(const QString& column)
{
    return QStringLiteral("order by ") + germanCollated(column);
}

// The search pattern matches in the German way the lists are ordered: letter case and accents aside
// (Ü finds ü and u, never Y), "\" only itself.
QString germanLike(const QString& column)
{
    return germanCollated(column) + QStringLiteral(" like :such");
}

// The select column "rückgabe": the return date, empty for a medium whose borrower was cleared.
// Such a medium is back home: the lending date and period stay stored, but there is no return date
// to print. The condition is isLent's: the column's collation ignores trailing blanks, so a
// borrower of blanks alone compares equal to ''.
QString returnDateColumn(const QString& borrower, const QString& returnDate)
{
    return QStringLiteral("  case when %1 <> '' then %2 end as rückgabe").arg(borrower, returnDate);
}

// The report layouts, object by object; lengths in millimetres.
const ReportFont arial9{QStringLiteral("Arial"), 9, false};
const ReportFont arial10{QStringLiteral("Arial"), 10, false};
const ReportFont arial10Bold{QStringLiteral("Arial"), 10, true};
const ReportFont arial12Bold{QStringLiteral("Arial"), 12, true};

ReportObject memo(const char* name, const char* text, double left, double top, double width, double height,
                  const ReportFont& font = arial10, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop)
{
    return {QString::fromUtf8(name), ReportObject::Kind::Text, QString::fromUtf8(text),
            left, top, width, height, font, alignment};
}

ReportObject line(const char* name, double left, double top, double width)
{
    ReportObject object;
    object.name = QString::fromUtf8(name);
    object.kind = ReportObject::Kind::Line;
    object.left = left;
    object.top = top;
    object.width = width;
    return object;
}

ReportDefinition infentarReport()
{
    ReportDefinition report;
    report.dataSet = QStringLiteral("frxDBDataset1");
    report.page.name = QStringLiteral("Infentar");
    report.page.bands = {
        {QStringLiteral("InfentarTitel"), ReportBand::Kind::ReportTitle, 6, {
            memo("Memo1", "Infentarliste", 0, 0, 60, 5, arial12Bold),
            memo("Memo10", "Druckdatum:", 135, 0, 25, 5),
            memo("Date", "[Date]", 163, 0, 26, 5),
        }},
        {QStringLiteral("Header1"), ReportBand::Kind::Header, 14, {
            memo("Memo2", "Typ", 1, 0, 19, 5),
            memo("Memo3", "Titel", 22, 0, 84, 5, arial10Bold),
            memo("Memo4", "Standort", 108, 0, 44, 5),
            memo("Memo5", "Kategorie", 154, 0, 34, 5),
            memo("Memo6", "Rückgabe", 1, 5, 19, 5),
            memo("Memo7", "Ausgeliehen", 22, 5, 84, 5),
            memo("Memo8", "Autor", 108, 5, 60, 5),
            memo("Memo9", "Jahr", 170, 5, 18, 5),
            line("Line1", 1, 13, 188),
        }},
        {QStringLiteral("MasterDataInfentar"), ReportBand::Kind::MasterData, 12, {
            memo("frxDBDataset1typ", R"([frxDBDataset1."typ"])", 0, 0, 21, 5),
            memo("frxDBDataset1titel", R"([frxDBDataset1."titel"])", 22, 0, 84, 5, arial10Bold),
            memo("frxDBDataset1ort", R"([frxDBDataset1."ort"])", 107, 0, 45, 5),
            memo("frxDBDataset1kategorie", R"([frxDBDataset1."kategorie"])", 153, 0, 35, 5),
            memo("frxDBDataset1rckgabe", R"([frxDBDataset1."rückgabe"])", 0, 5, 21, 5),
            memo("frxDBDataset1ausgeliehen", R"([frxDBDataset1."ausgeliehen"])", 22, 5, 84, 5),
            memo("frxDBDataset1autor", R"([frxDBDataset1."autor"])", 107, 5, 62, 5),
            memo("frxDBDataset1jahr", R"([frxDBDataset1."jahr"])", 170, 5, 18, 5),
        }},
        {QStringLiteral("PageFooterInfentar"), ReportBand::Kind::PageFooter, 6, {
            memo("Page1", "[Page#]", 74, 0, 11, 5, arial10, Qt::AlignRight | Qt::AlignTop),
            memo("Memo11", "/", 86, 0, 2, 5),
            memo("TotalPages", "[TotalPages#]", 88, 0, 11, 5),
        }},
    };
    return report;
}

// One page per row of its data set.
ReportDefinition quitungReport()
{
    ReportDefinition report;
    report.dataSet = QStringLiteral("frxDBDataset1");
    report.pagePerRow = true;
    report.page.name = QStringLiteral("Page1");
    report.page.bands = {
        {QStringLiteral("ReportTitle1"), ReportBand::Kind::ReportTitle, 8, {
            memo("Memo1", "Ausleihquittung", 2, 0, 39, 7, arial12Bold),
            memo("Memo2", "Druckdatum:", 143, 0, 23, 5),
            memo("Date", "[Date]", 168, 0, 21, 5),
        }},
    };
    report.page.objects = {
        // As wide as the code: 67 modules of 1/96 inch.
        {QStringLiteral("BarCode1"), ReportObject::Kind::BarCode, QStringLiteral(R"(<frxDBDataset1."medium_pk">)"),
         2, 14, 0, 11, arial9},
        memo("Memo3", "Titel:", 2, 26, 25, 5),
        memo("frxDBDataset1titel", R"([frxDBDataset1."titel"])", 34, 26, 154, 5),
        memo("Memo4", "ISBN:", 2, 33, 25, 5),
        memo("frxDBDataset1isbn", R"([frxDBDataset1."isbn"])", 34, 33, 154, 5),
        memo("Memo5", "Ausleihperson:", 2, 39, 25, 5),
        memo("frxDBDataset1ausgeliehen", R"([frxDBDataset1."ausgeliehen"])", 34, 39, 154, 5, arial10Bold),
        memo("Memo6", "Ausleihdatum:", 2, 46, 25, 5),
        memo("frxDBDataset1datum", R"([frxDBDataset1."datum"])", 34, 46, 154, 5),
        memo("Memo7", "Ausleihfrist:", 2, 53, 25, 5),
        memo("frxDBDataset1tage", R"([frxDBDataset1."tage"] Tage)", 34, 53, 154, 5),
        memo("Memo8", "Rückgabedatum:", 2, 60, 30, 5),
        memo("frxDBDataset1rckgabe", R"([frxDBDataset1."rückgabe"])", 34, 61, 154, 5, arial10Bold),
    };
    return report;
}

} // namespace

QStringList mediumListeSql()
{
    return {QStringLiteral("select"), QStringLiteral(" id,"), QStringLiteral(" titel,"),
            QStringLiteral(" autor,"), QStringLiteral(" standort,"), QStringLiteral(" typ,"),
            QStringLiteral(" kategorie"), QStringLiteral("from medlist"), orderBy(QStringLiteral("titel"))};
}

DataModuleConnection::DataModuleConnection(AnsiString server, AnsiString database)
    : myc_medium(std::make_unique<Connection>(std::move(server), std::move(database)))
{
}

Tdat_medium::Tdat_medium() : DataModuleConnection(designServer, designDatabase)
{
    Connection& c = *myc_medium;

    myt_typ = std::make_unique<Table>(c, QStringLiteral("mediumtyp"));
    myt_kategorie = std::make_unique<Table>(c, QStringLiteral("kategorie"));
    myds_typ = std::make_unique<DataSource>(*myt_typ);
    myds_kategorie = std::make_unique<DataSource>(*myt_kategorie);
    myco_mediumIn = std::make_unique<Command>(c, QStringList{
        QStringLiteral("insert into medium"),
        QStringLiteral("(titel, autor, ort_fk, beschreibung, jahr, typ_fk, kategorie_fk, isbn)"),
        QStringLiteral("values"),
        QStringLiteral("(:titel, :autor, :standort, :beschrieb, :jahr, :typ, :kat, :isbn)")});
    qry_typ = std::make_unique<Query>(c, QStringList{
        QStringLiteral("select mediumtyp_pk, typ"), QStringLiteral("from mediumtyp"),
        orderBy(QStringLiteral("typ"))});
    qry_kategorie = std::make_unique<Query>(c, QStringList{
        QStringLiteral("select kategorie_pk, name"), QStringLiteral("from kategorie"),
        orderBy(QStringLiteral("name"))});
    myco_stichwortIn = std::make_unique<Command>(c, QStringList{
        QStringLiteral("insert into stichwort"), QStringLiteral("(medium_fk, wort)"),
        QStringLiteral("values"), QStringLiteral("(:pk, :text)")});
    qry_get_medium = std::make_unique<Query>(c, QStringList{
        QStringLiteral("select"),
        QStringLiteral(" a.titel,"),
        QStringLiteral(" a.autor,"),
        QStringLiteral(" a.ort_fk,"),
        QStringLiteral(" b.ort,"),
        QStringLiteral(" a.beschreibung,"),
        QStringLiteral(" a.jahr,"),
        QStringLiteral(" a.ausgeliehen,"),
        QStringLiteral(" date_format(COALESCE(a.datum, '2018-01-06'), '%d.%m.%Y') as datum,"),
        QStringLiteral(" a.typ_fk,"),
        QStringLiteral(" c.typ,"),
        QStringLiteral(" a.kategorie_fk,"),
        QStringLiteral(" d.name,"),
        QStringLiteral(" a.isbn,"),
        QStringLiteral(" a.tage"),
        QStringLiteral("from medium a"),
        QStringLiteral(" join standort b on b.standort_pk = a.ort_fk"),
        QStringLiteral(" join mediumtyp c on c.mediumtyp_pk = a.typ_fk"),
        QStringLiteral(" join kategorie d on d.kategorie_pk = a.kategorie_fk"),
        QStringLiteral("where a.medium_pk = :pk")});
    // Without an order the keywords would come in the order of the table's key: umlauts after Z.
    qry_get_stichwort = std::make_unique<Query>(c, QStringList{
        QStringLiteral("SELECT wort"), QStringLiteral("FROM stichwort"),
        QStringLiteral("where medium_fk = :pk"), orderBy(QStringLiteral("wort"))});
    qry_held_stichwort = std::make_unique<Query>(c, qry_get_stichwort->sql() + QStringList{QStringLiteral("for update")});
    // Their texts name the columns of a change: these are those of a whole one.
    myco_upmedium = std::make_unique<Command>(c, mediumUpdateSql(mediumData));
    myco_upleihe = std::make_unique<Command>(c, mediumUpdateSql(lendingData | MediumField::Tage));
    myco_delstichwort = std::make_unique<Command>(c, QStringList{
        QStringLiteral("delete from stichwort"), QStringLiteral("where medium_fk = :key")});
    myt_standort = std::make_unique<Table>(c, QStringLiteral("standort"));
    myds_standort = std::make_unique<DataSource>(*myt_standort);
    qry_standort = std::make_unique<Query>(c, QStringList{
        QStringLiteral("select standort_pk, ort"), QStringLiteral("from standort"),
        orderBy(QStringLiteral("ort"))});
    myco_delmedia = std::make_unique<Command>(c, QStringList{
        QStringLiteral("delete from medium"), QStringLiteral("where medium_pk = :pk")});
    myco_ortin = std::make_unique<Command>(c, QStringList{
        QStringLiteral("insert into standort"), QStringLiteral("(ort)"), QStringLiteral("value"),
        QStringLiteral("(:ort)")});
    myco_typin = std::make_unique<Command>(c, QStringList{
        QStringLiteral("insert into mediumtyp"), QStringLiteral("(typ)"), QStringLiteral("value"),
        QStringLiteral("(:typ)")});
    myco_katin = std::make_unique<Command>(c, QStringList{
        QStringLiteral("insert into kategorie"), QStringLiteral("(name)"), QStringLiteral("value"),
        QStringLiteral("(:name)")});
    qry_system = std::make_unique<Query>(c, QStringList{
        QStringLiteral("select "),
        QStringLiteral("  VERSION() as version, "),
        QStringLiteral("  now() as zeit, "),
        QStringLiteral("  user() as benutzer, "),
        QStringLiteral("  CURRENT_USER() as angemeldet, "),
        QStringLiteral("  SESSION_USER() as 'session', "),
        QStringLiteral("  SYSTEM_USER() as system,"),
        QStringLiteral("  DATABASE() as 'schema';")});
    qry_schema = std::make_unique<Query>(c, QStringList{
        QStringLiteral("select if(SCHEMA_NAME = :db, true, false) as exist"),
        QStringLiteral("from INFORMATION_SCHEMA.SCHEMATA"),
        QStringLiteral("where SCHEMA_NAME = :db ")});
    scr_create_schema = std::make_unique<Script>(c);
    scr_create_db = std::make_unique<Script>(c, schemaScript());
    qry_medlist_sort = std::make_unique<Query>(c, QStringList{
        QStringLiteral("select"), QStringLiteral(" id,"), QStringLiteral(" titel,"),
        QStringLiteral(" autor,"), QStringLiteral(" standort,"), QStringLiteral(" typ,"),
        QStringLiteral(" kategorie"), QStringLiteral("from medlist"), QStringLiteral("order by id")});
    qry_med_such = std::make_unique<Query>(c, QStringList{
        QStringLiteral("select"), QStringLiteral(" id,"), QStringLiteral(" titel,"),
        QStringLiteral(" autor,"), QStringLiteral(" standort,"), QStringLiteral(" typ,"),
        QStringLiteral(" kategorie"), QStringLiteral("from medlist"),
        QStringLiteral("where ") + germanLike(QStringLiteral("titel"))});
    qry_stichwort_such = std::make_unique<Query>(c, QStringList{
        QStringLiteral("select"), QStringLiteral(" id,"), QStringLiteral(" titel,"),
        QStringLiteral(" autor,"), QStringLiteral(" standort,"), QStringLiteral(" typ,"),
        QStringLiteral(" kategorie"), QStringLiteral("from medlist"),
        QStringLiteral("where id in (select medium_fk from stichwort"),
        QStringLiteral("\t\t\twhere ") + germanLike(QStringLiteral("wort")) + QLatin1Char(')')});
    qry_infentar = std::make_unique<Query>(c, QStringList{
        QStringLiteral("select "), QStringLiteral("  titel,"), QStringLiteral("  autor,"),
        QStringLiteral("  ort,"), QStringLiteral("  beschreibung,"), QStringLiteral("  jahr,"),
        QStringLiteral("  datum,"), QStringLiteral("  ausgeliehen,"), QStringLiteral("  typ,"),
        QStringLiteral("  kategorie,"), QStringLiteral("  ausleifrist,"),
        returnDateColumn(QStringLiteral("ausgeliehen"), QStringLiteral("rückgabe")), QStringLiteral("from infentar"),
        orderBy(QStringLiteral("titel"))});
    // The whole catalogue with its descriptions: streamed, so printing never holds it in memory.
    qry_infentar->setStreaming(true);
    qry_get_mediumListe = std::make_unique<Query>(c, mediumListeSql());
    // The lists read their rows as they arrive: no copy of the result is kept beside them.
    for (Query* list : {qry_get_mediumListe.get(), qry_medlist_sort.get(), qry_med_such.get(), qry_stichwort_such.get()})
        list->setStreaming(true);
    qry_quitung = std::make_unique<Query>(c, QStringList{
        QStringLiteral("select"),
        QStringLiteral("  a.medium_pk,"),
        QStringLiteral("  a.titel,"),
        QStringLiteral("  a.isbn,"),
        QStringLiteral("  a.ausgeliehen,"),
        QStringLiteral("  date_format(COALESCE(a.datum, '2018-01-06'), '%d.%m.%Y') as datum,"),
        QStringLiteral("  a.tage,"),
        returnDateColumn(QStringLiteral("a.ausgeliehen"),
                           QStringLiteral("date_format(DATE_ADD(a.datum, interval a.tage day), '%d.%m.%Y')")),
        QStringLiteral("from medium a"),
        QStringLiteral("where medium_pk = :pk")});
    frdb_infentar = std::make_unique<ReportDataSet>(*qry_infentar, QStringLiteral("frxDBDataset1"));
    frp_infentar = std::make_unique<Report>(infentarReport(), std::vector<ReportData*>{frdb_infentar.get()});
    pdf_infentar = std::make_unique<PdfExport>();
    frdb_quitung = std::make_unique<ReportDataSet>(*qry_quitung, QStringLiteral("frxDBDataset1"));
    frxBarCodeObject1 = std::make_unique<BarCodeObject>();
    frp_quitung = std::make_unique<Report>(quitungReport(), std::vector<ReportData*>{frdb_quitung.get()},
                                           frxBarCodeObject1.get());
    qry_schema_objects = std::make_unique<Query>(c, QStringList{
        QStringLiteral("select count(*) as anzahl"),
        QStringLiteral("from INFORMATION_SCHEMA.TABLES"),
        QStringLiteral("where TABLE_SCHEMA = :db"),
        QStringLiteral("and TABLE_NAME in ('kategorie', 'mediumtyp', 'standort', 'medium', 'stichwort',"),
        QStringLiteral("                   'medlist', 'infentar')")});
    qry_medium_exists = std::make_unique<Query>(c, QStringList{
        QStringLiteral("select count(*) as anzahl"), QStringLiteral("from medium"),
        QStringLiteral("where medium_pk = :pk"), QStringLiteral("for update")});
}
