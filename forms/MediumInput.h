#pragma once

#include "Medium_unt.h"
#include "sys/AnsiText.h"
#include "sys/Exception.h"

#include <cstdint>
#include <functional>

class QWidget;
class Tfrm_medium;

// A value that the record or the database would not take, with the control that shows it.
class FieldRefusal : public Exception {
public:
    FieldRefusal(QWidget* field, const QString& message) : Exception(message), field_(field) {}
    QWidget* field() const { return field_; }

private:
    QWidget* field_;
};

// Runs one step of reading a field; any refusal in it becomes the field's.
void onField(QWidget* field, const std::function<void()>& step);

// The medium editor's controls read into a record. Every reader refuses, with a FieldRefusal
// naming the control, a value that the record or the database would not take, so that the
// editor can check before it closes exactly what its creator will store.

// Everything of a new medium: texts, description, the three keys and the keywords.
MediumRecord newMedium(const Tfrm_medium& editor);

// The fields that the user changed, applied to a medium read from the database, and which they
// are; the keyword list is one field. Only they are read and so checked: a value the user left
// alone is neither checked nor written again, however another client stored it.
MediumFields changeMedium(const Tfrm_medium& editor, MediumRecord& medium);

// The control that shows a field of a stored medium.
QWidget* fieldControl(const Tfrm_medium& editor, MediumField field);

// The borrower and the lending date shown.
void readLending(const Tfrm_medium& editor, MediumRecord& medium);

// The lending period shown: a whole number of days, not negative.
int32_t lendingPeriod(const Tfrm_medium& editor);

// The keyword memo, one keyword per line, each without the blanks around it: blank lines are
// skipped, and a word that repeats an earlier one (letter case aside) is kept once. Two words that differ for a
// reader but that the keyword table's key takes for one ("Über" and "Yber", "Café" and "Cafe")
// are refused, as the database would refuse the second.
AnsiStringList keywords(const Tfrm_medium& editor);

// Whether OK may close the editor: what its creator will read after OK refuses nothing.
void checkInput(const Tfrm_medium& editor);
