#include "Daten_unt.h"

#include "Medium_db.h"
#include "db/HeadStart.h"
#include "db/SqlScan.h"
#include "db/Transaction.h"
#include "sys/Exception.h"
#include "sys/Failure.h"

namespace {

QString schemaIdentifier(const AnsiString& schema)
{
    return fromAnsi(quotedIdentifier(schema));
}

void applySettings(Connection& c, const AnsiString& user, const AnsiString& password, const AnsiString& server,
                   const AnsiString& schema)
{
    c.setUsername(user);
    c.setPassword(password);
    c.setServer(server);
    c.setDatabase(schema);
}

// Reads the current row before testing for the end, so an empty table gives one entry:
// key 0 and the empty name.
AnsiStringList readLookup(Query& query, const QString& keyField, const QString& nameField,
                          std::vector<int32_t>& keys, const QString& suffix)
{
    return guarded(suffix, [&] {
        AnsiStringList names;
        query.open();
        do {
            keys.push_back(query.fieldByName(keyField).asInteger());
            names.push_back(query.fieldByName(nameField).asAnsiString());
            query.next();
        } while (!query.eof());
        query.close();
        return names;
    }, [&] { query.close(); });
}

int32_t insertLookup(Command& insert, const QString& param, const AnsiString& text, const QString& suffix)
{
    return guarded(suffix, [&] {
        insert.paramByName(param).setAsAnsiString(text);
        insert.execute();
        return insert.insertedKey();
    });
}

void openTable(Table& table, DataSource& source, const QString& suffix)
{
    guarded(suffix, [&] {
        table.open();
        source.setEnabled(true);
    }, [&] { table.close(); });
}

void closeTable(Table& table, DataSource& source, const QString& suffix)
{
    guarded(suffix, [&] {
        table.close();
        source.setEnabled(false);
    }, [&] { table.close(); });
}

} // namespace

bool Daten::db_open(AnsiString user, AnsiString password, AnsiString server, AnsiString schema)
{
    Connection& c = *dat_medium->myc_medium;
    return guarded(QStringLiteral(". Datenbankverbindung kann nicht geöffnet werden"), [&] {
        applySettings(c, user, password, server, schema);
        c.open();
        return true;
    }, [&] { c.close(); });
}

bool Daten::db_close()
{
    Connection& c = *dat_medium->myc_medium;
    return guarded(QStringLiteral(". Datenbankverbindung kann nicht geschlossen werden"), [&] {
        c.close();
        return true;
    }, [&] { c.close(); });
}

void Daten::db_stop()
{
    guarded(QStringLiteral(". DB kann nicht gestoppt werden"), [] { dat_medium->myc_medium->setConnected(false); });
}

void Daten::db_start()
{
    guarded(QStringLiteral(". DB kann nicht gestartet werden"), [] { dat_medium->myc_medium->setConnected(true); });
}

std::unique_ptr<HeadStart> Daten::send_list_ahead(LinkSettings settings)
{
    return guarded(QStringLiteral(". Liste kann nicht vorab angefordert werden"), [&] {
        return std::make_unique<HeadStart>(std::move(settings), sqlBytes(mediumListeSql()));
    });
}

void Daten::take_list_ahead(std::unique_ptr<HeadStart> headStart)
{
    if (headStart != nullptr)
        dat_medium->myc_medium->takeHeadStart(std::move(headStart));
}

Daten::ConnectionState Daten::connection_state()
{
    const Connection& c = *dat_medium->myc_medium;
    return {c.connected(), c.username(), c.password(), c.server(), c.database()};
}

void Daten::restore_connection(const ConnectionState& state)
{
    guarded(QStringLiteral(". Die vorige Datenbankverbindung kann nicht wiederhergestellt werden"), [&] {
        if (connection_state() == state)
            return;
        db_stop();
        if (state.connected)
            db_open(state.user, state.password, state.server, state.schema);
        else
            applySettings(*dat_medium->myc_medium, state.user, state.password, state.server, state.schema);
    });
}

// The steps bring their own suffixes; beginning and ending the change bring theirs.
void Daten::in_transaction(const std::function<void()>& steps)
{
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction change(*dat_medium->myc_medium);
            steps();
            change.commit();
            return;
        } catch (const Exception& failure) {
            if (failure.cause() != Exception::Cause::Deadlock || attempt == 2)
                throw;
        }
    }
}

bool Daten::schema_exist(AnsiString schema)
{
    Query& q = *dat_medium->qry_schema;
    return guarded(QStringLiteral(". Schema kann nicht ermittelt werden."), [&] {
        q.paramByName(QStringLiteral("db")).setAsAnsiString(schema);
        q.execSql();
        const int32_t exists = q.fieldByName(QStringLiteral("exist")).asInteger();
        q.close();
        return exists != 0;
    }, [&] { q.close(); });
}

void Daten::db_create(AnsiString schema)
{
    guarded(QStringLiteral(". DB kann nicht angelegt werden."), [&] {
        Script& create = *dat_medium->scr_create_schema;
        create.text().clear();
        create.text() << QStringLiteral("CREATE DATABASE  IF NOT EXISTS ") + schemaIdentifier(schema) + QLatin1Char(';');
        create.text() << QStringLiteral("USE ") + schemaIdentifier(schema) + QLatin1Char(';');
        // Without the schema, the table script would run wherever the connection happens to be.
        create.execute(Script::OnFailure::Raise);
        Query& objects = *dat_medium->qry_schema_objects;
        objects.paramByName(QStringLiteral("db")).setAsAnsiString(schema);
        objects.open();
        const int32_t count = objects.fieldByName(QStringLiteral("anzahl")).asInteger();
        objects.close();
        if (count != 0)
            throw Exception(QStringLiteral("Das Schema %1 enthält bereits Tabellen des Katalogs")
                                .arg(fromAnsi(schema)));
        dat_medium->scr_create_db->execute();
    });
}

QStringList Daten::get_system()
{
    QStringList lines;
    Query& q = *dat_medium->qry_system;
    guarded(QStringLiteral(". Systemdaten können nicht ausgelesen werden."), [&] {
        static const std::pair<const char*, const char*> labels[] = {
            {"Version: ", "version"},       {"Aktuelle Zeit: ", "zeit"},
            {"Benutzer: ", "benutzer"},     {"Aktueller Benutzer: ", "angemeldet"},
            {"Nutzer: ", "session"},        {"Systemnutzer: ", "system"},
            {"Schema: ", "schema"}};
        q.open();
        for (const auto& [label, column] : labels)
            lines << fromAnsi(label + q.fieldByName(QString::fromLatin1(column)).asAnsiString());
        q.close();
    }, [&] { q.close(); });
    return lines;
}

AnsiStringList Daten::get_typ(std::vector<int32_t>& keys)
{
    return readLookup(*dat_medium->qry_typ, QStringLiteral("mediumtyp_pk"), QStringLiteral("typ"), keys,
                      QStringLiteral(". Type Daten können nicht gelesen werden"));
}

AnsiStringList Daten::get_kategorie(std::vector<int32_t>& keys)
{
    return readLookup(*dat_medium->qry_kategorie, QStringLiteral("kategorie_pk"), QStringLiteral("name"), keys,
                      QStringLiteral(". Kategorie Daten können nicht gelesen werden"));
}

AnsiStringList Daten::get_standort(std::vector<int32_t>& keys)
{
    return readLookup(*dat_medium->qry_standort, QStringLiteral("standort_pk"), QStringLiteral("ort"), keys,
                      QStringLiteral(". Standort Daten können nicht gelesen werden"));
}

int32_t Daten::standort_in(AnsiString ort)
{
    return insertLookup(*dat_medium->myco_ortin, QStringLiteral("ort"), ort,
                        QStringLiteral(". Neuer Standort kann nicht in die DB geschrieben werden"));
}

int32_t Daten::typ_in(AnsiString typ)
{
    return insertLookup(*dat_medium->myco_typin, QStringLiteral("typ"), typ,
                        QStringLiteral(". Neuer Typ kann nicht in die DB geschrieben werden"));
}

int32_t Daten::kategorie_in(AnsiString name)
{
    return insertLookup(*dat_medium->myco_katin, QStringLiteral("name"), name,
                        QStringLiteral(". Neue Kategorie kann nicht in die DB geschrieben werden"));
}

void Daten::kategorie_open()
{
    openTable(*dat_medium->myt_kategorie, *dat_medium->myds_kategorie,
              QStringLiteral(" .Tabelle Kategorie kann nicht geöffnet werden"));
}

void Daten::kategorie_close()
{
    closeTable(*dat_medium->myt_kategorie, *dat_medium->myds_kategorie,
               QStringLiteral(" .Tabelle Kategorie kann nicht geschlossen werden"));
}

void Daten::typ_open()
{
    openTable(*dat_medium->myt_typ, *dat_medium->myds_typ, QStringLiteral(" .Tabelle Typ kann nicht geöffnet werden"));
}

void Daten::typ_close()
{
    closeTable(*dat_medium->myt_typ, *dat_medium->myds_typ, QStringLiteral(" .Tabelle Typ kann nicht geschlossen werden"));
}

void Daten::standort_open()
{
    openTable(*dat_medium->myt_standort, *dat_medium->myds_standort,
              QStringLiteral(" .Tabelle Ort kann nicht geöffnet werden"));
}

void Daten::standort_close()
{
    closeTable(*dat_medium->myt_standort, *dat_medium->myds_standort,
               QStringLiteral(" .Tabelle Ort kann nicht geschlossen werden"));
}
