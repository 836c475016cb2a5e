#pragma once
// The errata letter of a fiscal note as its printed lines.
#include <QDate>
#include <QStringList>

namespace stock::internal {

struct ErrataLetter {
    QString city;      // the place of the date line
    QDate today;       // the date line's day (the workstation's when invalid)
    QString party;     // the document's customer or supplier (trade name)
    // The addressee's register row (blank when it was not found).
    QString name, tradeName, address, district, zip, town, state, taxId, stateRegistration;
    QString nf, date;  // the note number and the document's date as text
    QString corrections;
};

// The letter's lines in print order; the corrections keep their own line
// breaks.
QStringList errataLetter(const ErrataLetter& letter);

} // namespace stock::internal
