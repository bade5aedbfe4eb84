#pragma once

#include "Medium_unt.h"
#include "db/Link.h"
#include "sys/AnsiText.h"
#include "sys/DateTime.h"
#include "sys/Exception.h"

#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class HeadStart;

// The failure of a step on a medium that is no longer stored: another PC deleted it.
Exception mediumGone(int32_t key);

// A change of a stored medium that finds, in a field it writes, a value that another PC stored
// after the change's base was read, and that is not the value the change writes: nothing of the
// change is stored. It names those fields and holds the medium as stored now.
class ChangedElsewhere : public Exception {
public:
    ChangedElsewhere(MediumRecord stored, MediumFields fields);
    const MediumRecord& stored() const { return stored_; }
    MediumFields fields() const { return fields_; }

private:
    MediumRecord stored_;
    MediumFields fields_;
};

// The gateway from the windows to the database. It keeps no state: every method works on the
// data module `dat_medium`, so any number of instances act alike. Every method reports a
// failure as an Exception whose message is the cause followed by the method's fixed suffix.
class Daten {
public:
    // Connection
    bool db_open(AnsiString user, AnsiString password, AnsiString server, AnsiString schema);
    bool db_close();
    void db_stop();
    void db_start();

    // The connection as it stands, and the way back to it: open again with its settings, or
    // closed with them.
    struct ConnectionState {
        bool connected = false;
        AnsiString user;
        AnsiString password;
        AnsiString server;
        AnsiString schema;
        bool operator==(const ConnectionState&) const = default;
    };
    ConnectionState connection_state();
    void restore_connection(const ConnectionState& state);

    // Runs the steps as one change: all of them are stored, or none when one fails. A change that
    // the server undid whole to end a deadlock with another PC runs once more: nothing of it was
    // stored, and the other PC's change has gone through meanwhile.
    void in_transaction(const std::function<void()>& steps);

    // Schema
    bool schema_exist(AnsiString schema);
    void db_create(AnsiString schema);
    QStringList get_system();

    // Lookup lists: names in name order; one key per name appended to the caller's list.
    AnsiStringList get_typ(std::vector<int32_t>& keys);
    AnsiStringList get_kategorie(std::vector<int32_t>& keys);
    AnsiStringList get_standort(std::vector<int32_t>& keys);
    int32_t standort_in(AnsiString ort);
    int32_t typ_in(AnsiString typ);
    int32_t kategorie_in(AnsiString name);

    // Lookup tables for the editors
    void kategorie_open();
    void kategorie_close();
    void typ_open();
    void typ_close();
    void standort_open();
    void standort_close();

    // One medium
    AnsiStringList text_zerlegen(AnsiString text);
    void medium_in(const MediumRecord& medium);
    // The key the server gave the medium that medium_in inserted last.
    int32_t get_maxpk();
    // Inside a change the medium's row is held until the change ends: no other PC deletes it
    // meanwhile.
    bool medium_exists(int32_t key);
    // A change of a stored medium (in_transaction): its row is held before the steps touch
    // anything, its keywords above all, so that two PCs changing one medium take their locks in
    // one order and wait for each other instead of deadlocking. A medium no longer stored fails
    // as mediumGone before any step.
    void in_medium_change(int32_t key, const std::function<void()>& steps);
    // A change of a stored medium read as `base` that writes the fields of `fields` as `wanted`
    // holds them (the keywords as one field). Inside the change, under its locks, the medium is
    // read as stored now: when another PC has stored in one of these fields a value other than
    // base and wanted hold, the steps do not run and ChangedElsewhere ends the change.
    void in_medium_change(const MediumRecord& base, const MediumRecord& wanted, MediumFields fields,
                          const std::function<void()>& steps);
    // A medium that is not stored (another PC deleted it) fails as mediumGone, here and in
    // every write of one medium.
    MediumRecord get_medium(int32_t key);
    // Write the given fields of the record and leave the others as stored.
    void up_medium(int32_t key, const MediumRecord& medium, MediumFields fields = mediumData);
    void up_leihe(int32_t key, const MediumRecord& medium, MediumFields fields = lendingData | MediumField::Tage);
    void up_leihe(int32_t key, AnsiString name, DateTime datum, int32_t tage);
    void stichwort_in(const MediumRecord& medium);
    AnsiStringList get_stichwort(int32_t key);
    void del_stichwort(int32_t key);
    void del_medium(int32_t key);

    // Media lists: six columns (IDs, titles, authors, locations, types, categories), appended to
    // as the rows arrive from the server. `answered` runs once the server has accepted the
    // statement, before the first row is read: the caller lets go there of what the new rows
    // replace, so that old and new rows never fill the memory together.
    using Answered = std::function<void()>;
    void get_mediumListe(QStringList& ids, QStringList& titel, QStringList& autor,
                         QStringList& standort, QStringList& typ, QStringList& kategorie,
                         const Answered& answered = {});
    void liste_open();
    // Opens a link with the settings and sends the list's statement on it, before the window is
    // built (see HeadStart); settings the connection refuses fail, and nothing is opened. Needs no
    // data module yet. take_list_ahead hands it to the connection as its first attempt (nothing
    // when none went ahead).
    std::unique_ptr<HeadStart> send_list_ahead(LinkSettings settings);
    void take_list_ahead(std::unique_ptr<HeadStart> headStart);
    // Whether the list's statement went to the server ahead of the window, its answer still to read.
    bool list_ahead();
    void liste_close();
    void medlist_sort(QStringList& ids, QStringList& titel, QStringList& autor,
                      QStringList& standort, QStringList& typ, QStringList& kategorie,
                      AnsiString column, bool descending, const Answered& answered = {});
    void med_such(QStringList& ids, QStringList& titel, QStringList& autor,
                  QStringList& standort, QStringList& typ, QStringList& kategorie, AnsiString such,
                  const Answered& answered = {});
    void stichwort_such(QStringList& ids, QStringList& titel, QStringList& autor,
                        QStringList& standort, QStringList& typ, QStringList& kategorie,
                        AnsiString such, const Answered& answered = {});

    // Reports
    void infentar_print(bool pdf);
    void quitung_print(int32_t key);
};
