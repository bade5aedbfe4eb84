#include "Daten_unt.h"

#include "Medium_db.h"
#include "db/Params.h"
#include "sys/Exception.h"
#include "sys/Failure.h"

#include <array>
#include <map>

namespace {

// The six columns of the media list, in the order the lists are passed.
const std::array<QString, 6> listColumns = {
    QStringLiteral("id"),  QStringLiteral("titel"), QStringLiteral("autor"),
    QStringLiteral("standort"), QStringLiteral("typ"), QStringLiteral("kategorie")};

// The columns from here on hold lookup names: location, type, category.
constexpr size_t firstNameColumn = 3;

// Locations, types and categories repeat a few dozen names over the whole catalogue: equal
// names share one string, so the lists hold each name once instead of once per row.
class SharedNames {
public:
    QString operator()(const Field& field)
    {
        const std::string_view bytes = field.bytes();
        auto found = names_.find(bytes);
        if (found == names_.end())
            found = names_.emplace(bytes, fromAnsi(bytes)).first;
        return found->second;
    }

private:
    std::map<std::string, QString, std::less<>> names_;
};

// The one reading loop of every media list, reading each row as it arrives. The row is read
// before the end is tested, so an empty result appends one row of six empty strings: the grid
// relies on it to blank itself.
void readList(Query& query, const std::array<QStringList*, 6>& lists, const Daten::Answered& answered)
{
    std::array<int, 6> fields{};
    for (size_t i = 0; i < fields.size(); ++i)
        fields[i] = query.fieldIndex(listColumns[i]);
    if (answered)
        answered();
    std::array<SharedNames, listColumns.size() - firstNameColumn> names;
    do {
        for (size_t i = 0; i < fields.size(); ++i) {
            const Field field = query.field(fields[i]);
            lists[i]->append(i < firstNameColumn ? field.asString() : names[i - firstNameColumn](field));
        }
        query.next();
    } while (!query.eof());
    query.close();
    // The lists grew as the rows came, without knowing their number: the room to spare goes back.
    for (QStringList* list : lists)
        list->squeeze();
}

void fillList(Query& query, const std::array<QStringList*, 6>& lists, const QString& suffix,
              const Daten::Answered& answered, const std::function<void()>& run)
{
    guarded(suffix, [&] {
        run();
        readList(query, lists, answered);
    }, [&] { query.close(); });
}

// The sort key is one of the list's own columns, written as that column's name (caller text never
// reaches the SQL); a text column in German order, the key as a number.
QString sortKey(const AnsiString& column)
{
    const QString wanted = fromAnsi(column);
    for (const QString& name : listColumns)
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return name == listColumns[0] ? name : germanCollated(name);
    throw Exception(QStringLiteral("Nach der Spalte '%1' kann nicht sortiert werden").arg(wanted));
}

// The server's LIKE reads a backslash as its escape character; in a search pattern it is a
// character like any other, while % and _ keep their meaning. The word is taken as keywords are
// stored: without blanks around it.
AnsiString likePattern(const AnsiString& such)
{
    const AnsiString word = stichwortText(such);
    AnsiString pattern;
    pattern.reserve(word.size());
    for (char c : word) {
        if (c == '\\')
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}

} // namespace

void Daten::get_mediumListe(QStringList& ids, QStringList& titel, QStringList& autor,
                            QStringList& standort, QStringList& typ, QStringList& kategorie,
                            const Answered& answered)
{
    Query& q = *dat_medium->qry_get_mediumListe;
    fillList(q, {&ids, &titel, &autor, &standort, &typ, &kategorie},
             QStringLiteral(". Medium kann nicht gelesen werden"), answered, [&] { q.open(); });
}

void Daten::liste_open()
{
    Query& q = *dat_medium->qry_get_mediumListe;
    guarded(QStringLiteral(". Liste kann nicht geöffnet werden"), [&] { q.open(); }, [&] { q.close(); });
}

bool Daten::list_ahead()
{
    return dat_medium->myc_medium->hasHeadStart(sqlBytes(dat_medium->qry_get_mediumListe->sql()));
}

void Daten::liste_close()
{
    Query& q = *dat_medium->qry_get_mediumListe;
    guarded(QStringLiteral(". Liste kann nicht geschlossen werden"), [&] { q.close(); }, [&] { q.close(); });
}

void Daten::medlist_sort(QStringList& ids, QStringList& titel, QStringList& autor,
                         QStringList& standort, QStringList& typ, QStringList& kategorie,
                         AnsiString column, bool descending, const Answered& answered)
{
    Query& q = *dat_medium->qry_medlist_sort;
    fillList(q, {&ids, &titel, &autor, &standort, &typ, &kategorie},
             QStringLiteral(". Medien können nicht sortiert werden."), answered, [&] {
                 const QString direction = descending ? QStringLiteral(" desc") : QStringLiteral(" asc");
                 q.setSqlLine(8, QStringLiteral("order by ") + sortKey(column) + direction);
                 q.open();
             });
}

void Daten::med_such(QStringList& ids, QStringList& titel, QStringList& autor,
                     QStringList& standort, QStringList& typ, QStringList& kategorie, AnsiString such,
                     const Answered& answered)
{
    Query& q = *dat_medium->qry_med_such;
    fillList(q, {&ids, &titel, &autor, &standort, &typ, &kategorie},
             QStringLiteral(". Medien können nicht sortiert werden."), answered, [&] {
                 q.paramByName(QStringLiteral("such")).setAsAnsiString(likePattern(such));
                 q.execSql();
             });
}

void Daten::stichwort_such(QStringList& ids, QStringList& titel, QStringList& autor,
                           QStringList& standort, QStringList& typ, QStringList& kategorie,
                           AnsiString such, const Answered& answered)
{
    Query& q = *dat_medium->qry_stichwort_such;
    fillList(q, {&ids, &titel, &autor, &standort, &typ, &kategorie},
             QStringLiteral(". Es wurde kein Suchergebnis gefunden."), answered, [&] {
                 q.paramByName(QStringLiteral("such")).setAsAnsiString(likePattern(such));
                 q.execSql();
             });
}
