#pragma once

#include "sys/AnsiText.h"

#include <cstdint>
#include <optional>

// One medium of the sample catalogue, as the seed writes it. Lookup keys count from 1 in the
// order of the catalogue's lookup names.
struct SeedMedium {
    AnsiString titel;
    std::optional<AnsiString> autor;
    int32_t standort = 0;
    int32_t typ = 0;
    int32_t kategorie = 0;
    std::optional<AnsiString> beschreibung;
    std::optional<AnsiString> jahr;
    std::optional<AnsiString> isbn;
    // Set for a lent medium, with the day it went out ("yyyy-MM-dd") and the days it may stay.
    std::optional<AnsiString> ausgeliehen;
    AnsiString datum;
    int32_t tage = 0;
    // Distinct within the medium.
    AnsiStringList stichworte;
};

// A deterministic sample catalogue of a German household: the same seed always gives the same
// Windows-1252 bytes, on every machine.
class Catalogue {
public:
    explicit Catalogue(uint64_t seed);

    const AnsiStringList& typen() const { return typen_; }
    const AnsiStringList& kategorien() const { return kategorien_; }
    const AnsiStringList& standorte() const { return standorte_; }

    SeedMedium next();

private:
    // splitmix64: fixed arithmetic, unlike the standard distributions.
    uint64_t random();
    size_t below(size_t bound) { return static_cast<size_t>(random() % bound); }
    bool percent(unsigned share) { return below(100) < share; }
    const AnsiString& pick(const AnsiStringList& words) { return words[below(words.size())]; }

    AnsiString titel();
    AnsiString person();
    std::optional<AnsiString> autor();
    std::optional<AnsiString> beschreibung();
    AnsiString isbn();
    AnsiStringList stichworte();

    uint64_t state_;
    AnsiStringList typen_;
    AnsiStringList kategorien_;
    AnsiStringList standorte_;
    AnsiStringList subjekte_;
    AnsiStringList ergaenzungen_;
    AnsiStringList mehrzahl_;
    AnsiStringList werke_;
    AnsiStringList tonarten_;
    AnsiStringList ratgeber_;
    AnsiStringList vornamen_;
    AnsiStringList nachnamen_;
    AnsiStringList ensembles_;
    AnsiStringList saetze_;
    AnsiStringList woerter_;
};
