#pragma once
// The errata letter of a fiscal note: its printed lines, and the panel
// where the corrections are typed and the letter printed.
#include "stock/movement/screen/documentcontext.h"
#include <QDate>
#include <QStringList>

class QFrame;
class QPlainTextEdit;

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

// The panel "Descrição da Errata da Nota Fiscal": the corrections typed,
// then the letter of the current document printed (or previewed) to its
// customer, or to the supplier of an internal entry.
class ErrataLetterPanel : public DocumentFeature {
public:
    static constexpr const char* kName = "errata";
    explicit ErrataLetterPanel(DocumentContext& screen);

    // The panel shown over the print panel, the corrections kept.
    void open();
    // "Siga": the letter printed as the print panel's mode says.
    void print();
    // "Esc": the panel left, the list takes the focus.
    void leave();

    QPlainTextEdit& corrections() const { return *corrections_; }
    // The lines of the last letter printed.
    const QStringList& lastLetter() const { return lastLetter_; }
    void forgetLastLetter() { lastLetter_.clear(); }

private:
    DocumentContext& screen_;
    QFrame* panel_ = nullptr;
    QPlainTextEdit* corrections_ = nullptr;
    QStringList lastLetter_;
};

} // namespace stock::internal
