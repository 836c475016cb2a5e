#pragma once
// A coupon the printer did not open or close, told once: what stopped, the
// printer's own answer, what the cashier does next and what became of the
// card charged for the sale. Every counter that stops a sale at its coupon
// shows this one text in one box.
#include <QString>
#include <QStringList>

namespace fiscal {

class FiscalDriver;

struct CouponStop {
    QString stopped;                            // "não foi possível Abrir Cupom"
    QString answer;                             // the printer's answer as its driver read it
    QString again = QStringLiteral("tecle F2"); // how the cashier tries again
    QString card;                               // the card's fate; empty when none was charged
    // The day ("dd/mm/yyyy") this workstation's Z reduction closed on the
    // printer, when it refused the opening: no coupon until the next day.
    QString reduced;
};

// A printer whose day was reduced (after the nickname and its comma, with no
// end): "a Impressora Fiscal já fez a Redução Z de dd/mm/yyyy: ...".
QString dayReducedText(const QString& day);

// The text after the nickname and its comma, ending " !!!".
QString couponStopText(const CouponStop& stop);

// The printer's answer to the command it refused: the driver's record of it,
// else what the driver's own messages said (held while it ran), without the
// nickname prefix ("ANA, ") they began with.
QString refusalAnswerOf(const FiscalDriver& driver, QStringList said, const QString& nicknamePrefix);

// A text that ends " !!!" with a sentence put in before its end.
QString withSentence(const QString& text, const QString& sentence);

} // namespace fiscal
